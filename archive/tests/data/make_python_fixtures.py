"""Archives written by Python's zipfile (called by make_fixtures.sh, from src/)."""
import io
import sys
import zipfile

out = sys.argv[1]
agenda = open("AgendaBuffer.txt", "rb").read()
notas = open("notas.txt", "rb").read()
picture = open("pics/lua.bmp", "rb").read()
STAMP = (2024, 3, 1, 12, 30, 0)


class Pipe(io.RawIOBase):
    """An output that cannot seek, so zipfile defers the sizes to data descriptors."""

    def __init__(self):
        self.data = bytearray()

    def writable(self):
        return True

    def write(self, b):
        self.data += b
        return len(b)


def info(name, method):
    i = zipfile.ZipInfo(name, STAMP)
    i.compress_type = method
    return i


# Streamed: deflated zip64 entry with a descriptor, a folder, a stored entry with a descriptor.
pipe = Pipe()
with zipfile.ZipFile(pipe, "w") as z:
    with z.open(info("AgendaBuffer.txt", zipfile.ZIP_DEFLATED), "w", force_zip64=True) as f:
        f.write(agenda)
    z.writestr(info("pics/", zipfile.ZIP_STORED), b"")
    with z.open(info("pics/lua.bmp", zipfile.ZIP_STORED), "w") as f:
        f.write(picture)
    z.comment = b"python stream"
open(f"{out}/python_stream.zip", "wb").write(bytes(pipe.data))

# Seekable: stored entries, one with an extra field of an unknown kind, one forced to zip64.
with zipfile.ZipFile(f"{out}/python_stored.zip", "w") as z:
    i = info("notas.txt", zipfile.ZIP_STORED)
    i.extra = b"\x34\x12\x04\x00abcd"
    z.writestr(i, notas)
    with z.open(info("AgendaBuffer.txt", zipfile.ZIP_STORED), "w", force_zip64=True) as f:
        f.write(agenda)
    z.comment = b"stored by python"
