#include "catalog/core/AceImport.h"

#include <cstdio>
#include <string>

#include "archive/core/Archive.h"
#include "catalog/core/CatalogBuffer.h"

namespace catalog {

namespace {

std::string portugueseDetail(const std::string& detail) {
    if (detail == "the first line is not the header") return {};
    // "line N holds M characters (at most 500)"
    unsigned line = 0, length = 0, most = 0;
    if (std::sscanf(detail.c_str(), "line %u holds %u characters (at most %u)", &line, &length, &most) == 3)
        return "(a linha " + std::to_string(line) + " tem " + std::to_string(length) + " caracteres; o máximo é " +
               std::to_string(most) + ")";
    return {};
}

}  // namespace

ImportOutcome importAce(const std::filesystem::path& input, const std::filesystem::path& workDir) {
    return importAce(input, workDir, archive::Pack);
}

ImportOutcome importAce(const std::filesystem::path& input, const std::filesystem::path& workDir,
                        const agenda::PackFunction& pack) {
    // The buffer carries the member's spelling, as a save makes it.
    ImportOutcome outcome = agenda::convertScrambledFile(input, kShortHeader, workDir / kBufferMemberName, "zc", pack);
    // The shared conversion names what was wrong in English; the user reads Portuguese, and the
    // header's case is what "Formato do arquivo inválido." already says.
    if (outcome.kind == ImportOutcome::Kind::InvalidFormat) outcome.message = portugueseDetail(outcome.message);
    return outcome;
}

}  // namespace catalog
