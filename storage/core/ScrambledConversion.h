#pragma once

#include <filesystem>
#include <string_view>

#include "storage/core/BufferArchive.h"

namespace storage {

// Converts a scrambled file of the first generation: every line unscrambled, the first one
// compared whole with `header`, the lines written to `buffer` as they are (CR LF ends) and the
// buffer packed with CompactaTXT into the file beside `input` whose extension is
// `outputExtension` (through a link to the file it names, under that file's lock; a file the user
// may not write is refused as a BufferError). Nothing is written unless the whole input is
// valid, and no buffer is left behind on any outcome. The agenda and the catalog share it; each has its header and buffer.
// Gives the converted file. Errors: ReadFailed (the system's file error), InvalidFormat ("Formato
// do arquivo inválido.": a wrong header, or a line too long with the detail in the message),
// BufferUnwritable (the system's file error) and CompactaTXT's.
common::Result<std::filesystem::path> convertScrambledFile(const std::filesystem::path& input, std::string_view header,
                                                           const std::filesystem::path& buffer,
                                                           std::string_view outputExtension, const PackFunction& pack);

}  // namespace storage
