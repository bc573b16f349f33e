#include "app/core/AgendaRecovery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>

#include "common/FileBytes.h"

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

const char* const kLossNoteName = "Almanaquia.perdido";

// The last place tried for a copy: the user's data folder, which takes the buffer too (the
// working directory may be the folder that is full).
template <typename Save>
std::optional<fs::path> saveInDataFolder(const fs::path& file, common::Moment now, const agenda::CopyName& name,
                                         const Save& save) {
    const fs::path data = userDataFolder();
    if (data.empty() || data == file.parent_path()) return std::nullopt;
    std::error_code ec;
    fs::create_directories(data, ec);
    const fs::path target = agenda::conflictCopyPath(data / file.filename(), now, name);
    if (!save(target, data)) return std::nullopt;
    return target;
}

// The places a loss note may go, in order; the temporary folder's is named for this user.
std::vector<fs::path> lossNotePlaces(const fs::path& workDir) {
    std::vector<fs::path> places{workDir / kLossNoteName};
    if (const fs::path data = userDataFolder(); !data.empty() && data != workDir) places.push_back(data / kLossNoteName);
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (!ec) places.push_back(temp / ("almanaquia-" + std::to_string(::geteuid()) + ".perdido"));
    return places;
}

// Opens a note of this user's: never through a link, never another user's file.
common::UniqueFd openOwnNote(const fs::path& note, int flags) {
    common::UniqueFd fd(::open(note.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return {};
    return fd;
}

}  // namespace

std::optional<fs::path> saveRecoveryCopy(const agenda::RoruzaDocument& doc, const fs::path& workDir,
                                         common::Moment now, const std::optional<fs::path>& ownCopy) {
    if (ownCopy && agenda::saveAgendaCopy(doc, *ownCopy, workDir, now).ok()) return ownCopy;
    const auto saved = agenda::saveConflictCopy(doc, workDir, now, {}, kRecoveryName);
    if (saved) return *saved;
    return saveInDataFolder(agenda::resolvedPath(doc, workDir), now, kRecoveryName,
                            [&](const fs::path& target, const fs::path& data) {
                                return agenda::saveAgendaCopy(doc, target, data, now).ok();
                            });
}

std::optional<fs::path> saveCatalogRecoveryCopy(const catalog::CatalogDocument& doc, const fs::path& workDir,
                                                common::Moment now) {
    const auto saved = catalog::saveConflictCopy(doc, workDir, now, {}, kCatalogRecoveryName);
    if (saved) return *saved;
    return saveInDataFolder(catalog::resolvedPath(doc, workDir), now, kCatalogRecoveryName,
                            [&](const fs::path& target, const fs::path& data) {
                                catalog::CatalogDocument copy = doc;
                                copy.fileName = target.string();
                                copy.loadedFile.reset();
                                return catalog::saveCatalog(copy, data, common::datePart(now)).ok();
                            });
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

fs::path userDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "almanaquia";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return fs::path(home) / ".local" / "share" / "almanaquia";
    return {};
}

void leaveLossNote(const fs::path& workDir, const std::string& what) {
    const std::string line = what + "\n";
    for (const fs::path& note : lossNotePlaces(workDir)) {
        const common::UniqueFd fd = openOwnNote(note, O_WRONLY | O_CREAT | O_APPEND);
        if (fd.valid() && common::writeAll(fd.get(), line.data(), line.size()) == 0 && ::fsync(fd.get()) == 0) return;
    }
}

std::vector<std::string> takeLossNotes(const fs::path& workDir) {
    std::vector<std::string> lost;
    for (const fs::path& note : lossNotePlaces(workDir)) {
        const common::UniqueFd fd = openOwnNote(note, O_RDONLY);
        if (!fd.valid()) continue;
        char text[4096];
        const ssize_t n = common::readAt(fd.get(), text, sizeof text, 0);
        ::unlink(note.c_str());
        std::string_view rest(text, n > 0 ? static_cast<std::size_t>(n) : 0);
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            const std::string_view line = rest.substr(0, end);
            if (!line.empty()) lost.emplace_back(line);
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        }
    }
    return lost;
}

std::string lossMessage(const std::string& what) {
    return "O sistema foi encerrado com alterações " + what + " ainda não salvas, e elas não puderam ser "
           "gravadas em lugar nenhum (o disco pode estar cheio). Essas alterações foram perdidas.";
}

}  // namespace recovery
