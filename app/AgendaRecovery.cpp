#include "app/AgendaRecovery.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "agenda/core/RoruzaStorage.h"

namespace fs = std::filesystem;

namespace recovery {

const char* const kNoteFileName = "Roruza.recuperado";

fs::path recoveryPath(const fs::path& agendaFile, common::Moment now) {
    const common::CivilDate d = common::decodeDate(now);
    const common::TimeOfDay t = common::decodeTime(now);
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, " (recuperado %02d-%02d-%04d %02d-%02d-%02d).za", d.day, d.month, d.year,
                  t.hour, t.minute, t.second);
    return agendaFile.parent_path() / (agendaFile.stem().string() + stamp);
}

std::optional<fs::path> saveRecoveryCopy(const agenda::RoruzaDocument& doc, const fs::path& workDir,
                                         common::Moment now) {
    const fs::path beside = recoveryPath(agenda::resolvedPath(doc, workDir), now);
    std::vector<fs::path> candidates{beside};
    const fs::path inWorkDir = workDir / beside.filename();
    if (inWorkDir != beside) candidates.push_back(inWorkDir);
    for (const fs::path& target : candidates) {
        std::error_code ec;
        if (fs::exists(target, ec)) continue;  // never packed into a file that is already there
        agenda::RoruzaDocument copy = doc;
        copy.fileName = target.string();
        if (agenda::saveAgenda(copy, workDir, common::datePart(now)).ok()) return target;
    }
    return std::nullopt;
}

void leaveNote(const fs::path& workDir, const fs::path& copy) {
    std::ofstream out(workDir / kNoteFileName, std::ios::binary | std::ios::trunc);
    out << copy.string();
}

std::optional<fs::path> takeNote(const fs::path& workDir) {
    const fs::path note = workDir / kNoteFileName;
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
