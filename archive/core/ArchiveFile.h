#pragma once

#include <zip.h>

#include <filesystem>
#include <string>

namespace archive {

// Opens an archive through a libzip source of our own, so that the file is opened the way every
// outside file is (never waiting on a FIFO or a device, nothing but a regular file) and so that
// a change is written the way a document must be: into a temporary file beside the archive,
// "NAME.gravando-XXXXXXXXXX", locked while it is written, flushed to the disk, renamed over the archive and
// the folder flushed after the rename. A power loss then leaves the old or the new archive,
// never an empty one. `flags` are zip_open's; a missing file with ZIP_CREATE starts an empty
// archive. Returns nullptr with `error` set (the text names the file) on failure.
zip_t* openArchive(const std::filesystem::path& archive, int flags, std::string& error);

}  // namespace archive
