#include "storage/core/ScrambledConversion.h"

#include <optional>
#include <system_error>

#include "common/FileBytes.h"
#include "common/ScrambledLines.h"
#include "storage/core/FileIdentity.h"
#include "storage/core/FileLock.h"

namespace storage {

namespace fs = std::filesystem;

common::Result<fs::path> convertScrambledFile(const fs::path& input, std::string_view header, const fs::path& buffer,
                                              std::string_view outputExtension, const PackFunction& pack) {
    using common::ErrorCode;
    const auto bytes = common::readFileBytes(input);
    if (!bytes) return common::Error{bytes.error().message, ErrorCode::ReadFailed};
    const auto lines = common::unscrambleLines(*bytes);
    if (!lines) return common::Error{lines.error().message, ErrorCode::InvalidFormat};
    // The code's own text says it all.
    if (lines->empty() || lines->front() != header) return common::Error{std::string(), ErrorCode::InvalidFormat};

    std::string text;
    for (const std::string& line : *lines) {
        text += line;
        text += "\r\n";
    }
    fs::path output = common::convertedFilePath(input, outputExtension);
    // Written as a save writes: to the file a link names, under its lock, and never over a
    // file the user may not write.
    const fs::path target = resolveLinks(output);
    auto lock = FileLock::acquire(target);
    const common::Status writable = lock ? mayWrite(target) : common::Status(lock.error());
    if (!writable) return common::Error{writable.error().message, ErrorCode::BufferUnwritable};
    if (const common::Status written = common::writeFreshFile(buffer, text); !written) {
        std::error_code ec;
        fs::remove(buffer, ec);
        return common::Error{written.error().message, ErrorCode::BufferUnwritable};
    }
    if (common::Status packed = CompactaTXT(buffer, target, pack); !packed) return packed.error();
    return output;
}

}  // namespace storage
