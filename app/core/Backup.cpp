#include "app/core/Backup.h"

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <unistd.h>

namespace app {
namespace fs = std::filesystem;

namespace {

std::string reason(const std::error_code& ec) {
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted) return "permissão negada";
    if (ec == std::errc::no_such_file_or_directory) return "o arquivo ou o diretório não existe";
    if (ec == std::errc::not_a_directory) return "o destino não é um diretório";
    if (ec == std::errc::no_space_on_device) return "não há espaço no disco";
    if (ec == std::errc::read_only_file_system) return "o disco é somente para leitura";
    if (ec == std::errc::is_a_directory) return "já existe um diretório com esse nome";
    if (ec == std::errc::device_or_resource_busy || ec == std::errc::text_file_busy) return "o arquivo está em uso";
    return ec.message();
}

}  // namespace

std::string dayStamp(common::Moment today) {
    const common::CivilDate d = common::decodeDate(today);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d%02d%04d", d.day % 100, d.month % 100, d.year % 10000);
    return buf;
}

fs::path backupDestination(const fs::path& directory, const fs::path& file, const std::string& stamp) {
    // Joining with the path operator gives one separator whether or not the directory ends
    // with one (the root "/" too).
    return directory / (stamp + "_" + file.filename().string());
}

common::Result<void> copyReplacing(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::is_directory(to.parent_path(), ec))
        return common::Error{"o diretório de destino " + to.parent_path().string() + " não existe"};
    const fs::path temporary = to.parent_path() / ("." + to.filename().string() + "." +
                                                    std::to_string(::getpid()) + ".parcial");
    if (!fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, ec)) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return common::Error{reason(ec)};
    }
    fs::rename(temporary, to, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return common::Error{reason(ec)};
    }
    return {};
}

BackupOutcome GeraBackup(const fs::path& agendaFile, const fs::path& catalogFile, const fs::path& directory,
                         common::Moment today) {
    BackupOutcome out;
    std::error_code ec;
    const bool agenda = !agendaFile.empty() && fs::is_regular_file(agendaFile, ec);
    const bool catalog = !catalogFile.empty() && fs::is_regular_file(catalogFile, ec);
    if (!agenda && !catalog) {
        out.nothingToCopy = true;
        return out;
    }
    const std::string stamp = dayStamp(today);
    for (const auto& [present, file] : {std::pair{agenda, agendaFile}, std::pair{catalog, catalogFile}}) {
        if (!present) continue;
        BackupCopy c;
        c.source = file;
        c.destination = backupDestination(directory, file, stamp);
        const auto done = copyReplacing(file, c.destination);
        c.ok = done.ok();
        if (!c.ok) c.error = done.error().message;
        out.copies.push_back(std::move(c));
    }
    return out;
}

}  // namespace app
