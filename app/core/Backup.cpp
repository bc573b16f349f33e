#include "app/core/Backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

#include "common/FileBytes.h"
#include "storage/core/SystemErrorText.h"

namespace app {
namespace fs = std::filesystem;

namespace {

// A name beside `to` that no one can foresee, so nothing can be planted under it in advance.
std::string temporaryName(const fs::path& to) {
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
    std::string name = "." + to.filename().string() + ".parcial-";
    for (int i = 0; i < 10; ++i) name += kChars[pick(random)];
    return name;
}

common::Error failure(const fs::path& file, int err) { return common::Error{storage::fileErrorText(file, err)}; }

// The whole of `from` into the new file `out`, flushed to the disk. 0 or the errno.
int copyInto(int in, std::uint64_t size, int out) {
    std::string chunk(256 * 1024, '\0');
    for (std::uint64_t at = 0; at < size;) {
        const ssize_t n = common::readAt(in, chunk.data(), chunk.size(), at);
        if (n < 0) return errno;
        if (n == 0) break;  // cut short while we read: what there was
        if (const int err = common::writeAll(out, chunk.data(), static_cast<std::size_t>(n))) return err;
        at += static_cast<std::uint64_t>(n);
    }
    return ::fsync(out) == 0 ? 0 : errno;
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
    const fs::path folder = to.parent_path();
    if (!fs::is_directory(folder, ec))
        return common::Error{"o diretório de destino " + folder.string() + " não existe"};
    auto source = common::openRegularFile(from);
    if (!source) return source.error();
    struct stat st {};
    const mode_t mode = ::fstat(source->fd.get(), &st) == 0 ? (st.st_mode & 0777) : 0600;
    common::UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) return failure(folder, errno);
    // Created afresh, never through a link planted under the name.
    std::string temporary;
    common::UniqueFd out;
    for (int attempt = 0; attempt < 100 && !out.valid(); ++attempt) {
        temporary = temporaryName(to);
        out = common::UniqueFd(::openat(dir.get(), temporary.c_str(),
                                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.valid() && errno != EEXIST) return failure(to, errno);
    }
    if (!out.valid()) return failure(to, EEXIST);
    int err = ::fchmod(out.get(), mode) == 0 ? 0 : errno;
    if (err == 0) err = copyInto(source->fd.get(), source->size, out.get());
    if (::close(out.release()) != 0 && err == 0) err = errno;
    if (err == 0 && ::renameat(dir.get(), temporary.c_str(), dir.get(), to.filename().c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlinkat(dir.get(), temporary.c_str(), 0);
        return failure(to, err);
    }
    // The rename itself reaches the disk before the backup is reported done.
    ::fsync(dir.get());
    return {};
}

const char* const kNothingToBackUpMessage = "Arquivos não encontrados.";

common::Result<BackupRun> GeraBackup(const fs::path& agendaFile, const fs::path& catalogFile, const fs::path& directory,
                                     common::Moment today) {
    BackupRun out;
    std::error_code ec;
    const bool agenda = !agendaFile.empty() && fs::is_regular_file(agendaFile, ec);
    const bool catalog = !catalogFile.empty() && fs::is_regular_file(catalogFile, ec);
    if (!agenda && !catalog) return common::Error{kNothingToBackUpMessage};
    const std::string stamp = dayStamp(today);
    for (const auto& [present, file] : {std::pair{agenda, agendaFile}, std::pair{catalog, catalogFile}}) {
        if (!present) continue;
        BackupCopy c;
        c.source = file;
        c.destination = backupDestination(directory, file, stamp);
        c.result = copyReplacing(file, c.destination);
        out.copies.push_back(std::move(c));
    }
    return out;
}

}  // namespace app
