#include "storage/core/ScrambledConversion.h"

#include <optional>
#include <system_error>

#include "common/FileBytes.h"
#include "common/ScrambledLines.h"
#include "storage/core/FileIdentity.h"
#include "storage/core/FileLock.h"

namespace storage {

namespace fs = std::filesystem;

ImportOutcome convertScrambledFile(const fs::path& input, std::string_view header, const fs::path& buffer,
                                   std::string_view outputExtension, const PackFunction& pack) {
    ImportOutcome outcome;
    const auto bytes = common::readFileBytes(input);
    if (!bytes) {
        outcome.kind = ImportOutcome::Kind::ReadError;
        outcome.message = bytes.error().message;
        return outcome;
    }
    const auto lines = common::unscrambleLines(*bytes);
    if (!lines) {
        outcome.kind = ImportOutcome::Kind::InvalidFormat;
        outcome.message = lines.error().message;
        return outcome;
    }
    if (lines->empty() || lines->front() != header) {
        outcome.kind = ImportOutcome::Kind::InvalidFormat;
        outcome.message.clear();  // the kind's own text says it all
        return outcome;
    }

    std::string text;
    for (const std::string& line : *lines) {
        text += line;
        text += "\r\n";
    }
    outcome.output = common::convertedFilePath(input, outputExtension);
    // Written as a save writes: to the file a link names, under its lock, and never over a
    // file the user may not write.
    const fs::path target = resolveLinks(outcome.output);
    auto lock = FileLock::acquire(target);
    std::optional<std::string> refusal = lock ? writeRefusal(target) : lock.error().message;
    if (refusal) {
        outcome.kind = ImportOutcome::Kind::BufferError;
        outcome.message = std::move(*refusal);
        return outcome;
    }
    if (const common::Status written = common::writeFreshFile(buffer, text); !written) {
        std::error_code ec;
        fs::remove(buffer, ec);
        outcome.kind = ImportOutcome::Kind::BufferError;
        outcome.message = written.error().message;
        return outcome;
    }
    const PackOutcome packed = CompactaTXT(buffer, target, pack);
    if (!packed.ok()) {
        outcome.kind = packed.kind == PackOutcome::Kind::Reported ? ImportOutcome::Kind::PackReported
                                                                  : ImportOutcome::Kind::PackRaised;
        outcome.message = packed.message;
    }
    return outcome;
}

}  // namespace storage
