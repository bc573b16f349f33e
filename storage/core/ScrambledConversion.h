#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "storage/core/BufferArchive.h"

namespace storage {

// How the conversion of an older scrambled file ended.
struct ImportOutcome {
    enum class Kind {
        Converted,     // `output` holds the converted buffer
        ReadError,     // the input could not be read: `message` is the system's file error
        InvalidFormat, // "Formato do arquivo inválido.": wrong header or a line too long (detail in `message`)
        BufferError,   // the buffer could not be written: the system's file error
        PackRaised,    // the archive engine failed: "Não foi possível gravar os dados."
        PackReported,  // the archive component's own message, shown as it is
    };
    Kind kind = Kind::Converted;
    std::string message;
    std::filesystem::path output;
    bool ok() const { return kind == Kind::Converted; }
};

// Converts a scrambled file of the first generation: every line unscrambled, the first one
// compared whole with `header`, the lines written to `buffer` as they are (CR LF ends) and the
// buffer packed with CompactaTXT into the file beside `input` whose extension is
// `outputExtension` (through a link to the file it names, under that file's lock; a file the user
// may not write is refused as a BufferError). Nothing is written unless the whole input is
// valid, and no buffer is left behind on any outcome. The agenda and the catalog share it; each has its header and buffer.
ImportOutcome convertScrambledFile(const std::filesystem::path& input, std::string_view header,
                                   const std::filesystem::path& buffer, std::string_view outputExtension,
                                   const PackFunction& pack);

}  // namespace storage
