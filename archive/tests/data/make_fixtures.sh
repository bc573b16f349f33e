#!/bin/sh
# Rebuilds the archives of this folder from src/ with the tools named in README.md.
# Run from this folder: sh make_fixtures.sh (needs zip, 7z and python3).
set -eu
here=$(pwd)
cd src
rm -f "$here"/*.zip
TZ=UTC; export TZ

# Info-ZIP: deflated and stored (-n .bmp) entries, a folder entry, an archive comment.
zip -q -X -9 -n .bmp "$here/infozip.zip" AgendaBuffer.txt notas.txt pics/ pics/lua.bmp
echo "comentario do arquivo" | zip -q -z "$here/infozip.zip"
# Info-ZIP writing to a pipe: local sizes 0xFFFFFFFF, a zip64 extra holding zeros, flag bit 3
# and a zip64 data descriptor; the entry is named "-".
zip -q -X - - < AgendaBuffer.txt | cat > "$here/infozip_stream.zip"
# Info-ZIP forced to zip64 on a seekable file: real sizes in the local zip64 extra.
zip -q -X -fz "$here/infozip_zip64.zip" AgendaBuffer.txt notas.txt

# 7-Zip: deflate at -mx=9 with folders; stored (-mm=Copy); and to a pipe (flag bit 3, sizes 0,
# a data descriptor with its signature).
7z a -tzip -mx=9 "$here/sevenzip.zip" AgendaBuffer.txt notas.txt pics > /dev/null
7z a -tzip -mm=Copy "$here/sevenzip_stored.zip" AgendaBuffer.txt pics/lua.bmp > /dev/null
7z a -tzip -mx=9 -so -siAgendaBuffer.txt unused.zip < AgendaBuffer.txt 2> /dev/null | cat > "$here/sevenzip_stream.zip"

# Python's zipfile: see make_python_fixtures.py.
python3 "$here/make_python_fixtures.py" "$here"
