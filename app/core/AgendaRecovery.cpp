#include "app/core/AgendaRecovery.h"

#include <fstream>
#include <iterator>

#include "agenda/core/ConflictCopy.h"
#include "catalog/core/CatalogConflictCopy.h"

namespace fs = std::filesystem;

namespace recovery {

const char* const kNoteFileName = "Roruza.recuperado";
const char* const kCatalogNoteFileName = "Catalogo.recuperado";

namespace {

// Always an agenda file, whatever the extension of the agenda's own name.
const agenda::CopyName kRecoveryName{"recuperado", ".za"};
const agenda::CopyName kCatalogRecoveryName{"recuperado", ".zc"};

}  // namespace

fs::path recoveryPath(const fs::path& agendaFile, common::Moment now) {
    return agenda::conflictCopyPath(agendaFile, now, kRecoveryName);
}

std::optional<fs::path> saveRecoveryCopy(const agenda::RoruzaDocument& doc, const fs::path& workDir,
                                         common::Moment now, const std::optional<fs::path>& ownCopy) {
    if (ownCopy && agenda::saveAgendaCopy(doc, *ownCopy, workDir, now).ok()) return ownCopy;
    const agenda::ConflictCopyOutcome saved = agenda::saveConflictCopy(doc, workDir, now, {}, kRecoveryName);
    if (!saved.ok) return std::nullopt;
    return saved.path;
}

std::optional<fs::path> saveCatalogRecoveryCopy(const catalog::CatalogDocument& doc, const fs::path& workDir,
                                                common::Moment now) {
    const agenda::ConflictCopyOutcome saved = catalog::saveConflictCopy(doc, workDir, now, {}, kCatalogRecoveryName);
    if (!saved.ok) return std::nullopt;
    return saved.path;
}

void leaveNote(const fs::path& workDir, const fs::path& copy, const char* noteName) {
    std::ofstream out(workDir / noteName, std::ios::binary | std::ios::trunc);
    out << copy.string();
}

std::optional<fs::path> takeNote(const fs::path& workDir, const char* noteName) {
    const fs::path note = workDir / noteName;
    std::error_code ec;
    if (!fs::is_regular_file(note, ec)) return std::nullopt;
    std::string text;
    {
        std::ifstream in(note, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    fs::remove(note, ec);
    if (text.empty() || text.size() > 4096) return std::nullopt;
    return fs::path(text);
}

}  // namespace recovery
