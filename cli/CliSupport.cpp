#include "cli/CliSupport.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string_view>

#include "common/Cp1252.h"
#include "common/DateText.h"
#include "storage/core/FileIdentity.h"

namespace cli {

namespace fs = std::filesystem;

std::optional<std::string> parseArguments(const std::vector<std::string>& words,
                                          const std::vector<std::string_view>& valued,
                                          const std::vector<std::string_view>& flags, Arguments& out) {
    auto listed = [](const std::vector<std::string_view>& list, const std::string& w) {
        return std::find(list.begin(), list.end(), w) != list.end();
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == "--") {  // what follows is never an option: a file may be named "-x.za"
            out.positional.insert(out.positional.end(), words.begin() + static_cast<std::ptrdiff_t>(i) + 1, words.end());
            break;
        }
        if (w == "--help" || w == "-h") {
            out.help = true;
        } else if (listed(valued, w)) {
            if (i + 1 >= words.size()) return "falta o valor de " + w;
            out.values[w] = words[++i];
        } else if (listed(flags, w)) {
            if (w == "--json") out.json = true;
            if (w == "--password-stdin") out.passwordStdin = true;
        } else if (w.size() > 1 && w[0] == '-') {
            return "opção desconhecida: " + w;
        } else {
            out.positional.push_back(w);
        }
    }
    return std::nullopt;
}

int fail(const std::string& message, int status) {
    std::cerr << "almanaquia: " << message << '\n';
    return status;
}

int usage(const std::string& message, const std::string& helpCommand) {
    std::cerr << "almanaquia: " << message << "\nUse \"almanaquia " << helpCommand << " --help\".\n";
    return kUsage;
}

fs::path argumentPath(const std::string& name) {
    fs::path p(name);
    if (p.is_absolute()) return p;
    if (const char* caller = std::getenv("ALMANAQUIA_CWD"); caller && *caller) return fs::path(caller) / p;
    std::error_code ec;
    return fs::absolute(p, ec);
}

std::optional<common::Moment> parseDateOption(const Arguments& args, const char* option, std::string* error) {
    auto found = args.values.find(option);
    if (found == args.values.end()) return std::nullopt;
    auto date = common::parseDate(found->second);
    if (!date) *error = std::string("data inválida em ") + option + ": " + found->second + " (use DD/MM/AAAA)";
    return date;
}

common::Moment localNow() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    const auto date = common::encodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday).value_or(0);
    const auto time = common::encodeTime(tm.tm_hour, tm.tm_min, std::min(tm.tm_sec, 59)).value_or(0);
    return common::combine(date, time);
}

namespace {

std::string withoutLineEnd(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

// What the windows' password prompt holds for the same keys (its field takes at most 10
// characters, leaves out control characters and what Windows-1252 cannot hold, and turns
// letters into capitals as they are typed), so a password opens a file the same way here.
std::string asTypedInThePrompt(const std::string& utf8) {
    std::string out;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < utf8.size() && kept < 10;) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool wellFormed = i + len <= utf8.size() && (len > 1 || b < 0x80);
        for (std::size_t k = 1; wellFormed && k < len; ++k) {
            const auto c = static_cast<unsigned char>(utf8[i + k]);
            if ((c & 0xC0) != 0x80) wellFormed = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        i += wellFormed ? len : 1;
        if (!wellFormed || cp < 0x20 || cp == 0x7F) continue;
        int code = common::cp1252Code(cp);
        if (code < 0) continue;
        // Capitals where Windows-1252 holds them ("ß" and "µ" have none there).
        if ((code >= 'a' && code <= 'z') || (code >= 0xE0 && code <= 0xFE && code != 0xF7)) code -= 0x20;
        else if (code == 0x9A || code == 0x9C || code == 0x9E) code -= 0x10;
        else if (code == 0xFF) code = 0x9F;
        out += common::cp1252ToUtf8(std::string(1, static_cast<char>(code)));
        ++kept;
    }
    return out;
}

// While the echo is off, an interrupt must give the terminal back as it was.
int g_ttyFd = -1;
termios g_ttySaved{};

// The scratch folder in use, for the signal handler: open, and its path.
volatile sig_atomic_t g_scratchFd = -1;
char g_scratchPath[4096];

constexpr std::string_view kScratchPrefix = "almanaquia-cli-";
constexpr std::size_t kRandomPart = 6;  // mkdtemp's XXXXXX

// The folder's files removed and the folder with them, with calls a signal handler may make
// (the folder holds only files, the buffers of loads and saves).
void removeScratchNow() {
    const int fd = g_scratchFd;
    if (fd < 0) return;
    struct Dirent64 {
        ino64_t ino;
        off64_t off;
        unsigned short reclen;
        unsigned char type;
        char name[1];
    };
    alignas(8) char entries[4096];
    for (int round = 0; round < 64; ++round) {
        ::lseek(fd, 0, SEEK_SET);
        const long n = ::syscall(SYS_getdents64, fd, entries, sizeof entries);
        if (n <= 0) break;
        bool removed = false;
        for (long at = 0; at < n;) {
            const auto* e = reinterpret_cast<const Dirent64*>(entries + at);
            at += e->reclen;
            if (e->name[0] == '.' && (e->name[1] == '\0' || (e->name[1] == '.' && e->name[2] == '\0'))) continue;
            if (::unlinkat(fd, e->name, 0) == 0) removed = true;
        }
        if (!removed) break;
    }
    ::rmdir(g_scratchPath);
}

extern "C" void onFatalSignal(int signal) {
    if (g_ttyFd >= 0) ::tcsetattr(g_ttyFd, TCSAFLUSH, &g_ttySaved);
    removeScratchNow();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Every ending that can be caught goes through onFatalSignal; a signal the caller chose to
// ignore (a closed pipe, often) stays ignored, and the write then fails with EPIPE instead.
void catchFatalSignals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
        struct sigaction old {};
        if (::sigaction(s, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction act {};
        act.sa_handler = onFatalSignal;
        sigemptyset(&act.sa_mask);
        ::sigaction(s, &act, nullptr);
    }
}

// "almanaquia-cli-PID-XXXXXX": the process that made it; 0 for a name of ours made before the
// folders carried it ("almanaquia-cli-XXXXXX"); nothing for any other name.
std::optional<long> scratchOwnerPid(std::string_view name) {
    if (name.substr(0, kScratchPrefix.size()) != kScratchPrefix) return std::nullopt;
    name.remove_prefix(kScratchPrefix.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos) return name.size() == kRandomPart ? std::optional<long>(0) : std::nullopt;
    if (dash == 0 || dash > 10 || name.size() - dash - 1 != kRandomPart) return std::nullopt;
    long pid = 0;
    for (const char c : name.substr(0, dash)) {
        if (c < '0' || c > '9') return std::nullopt;
        pid = pid * 10 + (c - '0');
    }
    return pid > 0 ? std::optional<long>(pid) : std::nullopt;
}

}  // namespace

int removeStaleScratchDirs(const fs::path& tempDir) {
    DIR* dir = ::opendir(tempDir.c_str());
    if (!dir) return 0;
    int removed = 0;
    const int dirFd = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        const auto pid = scratchOwnerPid(e->d_name);
        if (!pid) continue;
        struct stat st {};
        if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        const int fd = ::openat(dirFd, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        // A running command holds its folder locked; one that is only now making its folder has
        // not locked it yet, but is alive. A folder of the older naming is left an hour.
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        const bool ownerAlive = *pid > 0 && (::kill(static_cast<pid_t>(*pid), 0) == 0 || errno == EPERM);
        const bool oldEnough = *pid > 0 || std::time(nullptr) - st.st_mtime > 3600;
        if (free && !ownerAlive && oldEnough) {
            std::error_code ec;
            if (fs::remove_all(tempDir / e->d_name, ec) > 0 && !ec) ++removed;
        }
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

namespace {

// Holds off the endings that catchFatalSignals catches while the folder is being made or
// removed, so that none finds it half known; a signal that came meanwhile is delivered after.
class FatalSignalsHeld {
public:
    FatalSignalsHeld() {
        sigset_t fatal;
        sigemptyset(&fatal);
        for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) sigaddset(&fatal, s);
        ::sigprocmask(SIG_BLOCK, &fatal, &m_before);
    }
    ~FatalSignalsHeld() { ::sigprocmask(SIG_SETMASK, &m_before, nullptr); }
    FatalSignalsHeld(const FatalSignalsHeld&) = delete;
    FatalSignalsHeld& operator=(const FatalSignalsHeld&) = delete;

private:
    sigset_t m_before{};
};

}  // namespace

ScratchDir::ScratchDir() {
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) return;
    removeStaleScratchDirs(temp);
    catchFatalSignals();
    const FatalSignalsHeld held;
    // mkdtemp makes the folder for the user alone (0700).
    std::string tmpl = (temp / (std::string(kScratchPrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (!::mkdtemp(tmpl.data()) || tmpl.size() >= sizeof g_scratchPath) return;
    const int fd = ::open(tmpl.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) {
        if (fd >= 0) ::close(fd);
        ::rmdir(tmpl.c_str());
        return;
    }
    m_path = tmpl;
    m_fd = fd;
    std::copy(tmpl.begin(), tmpl.end(), g_scratchPath);
    g_scratchPath[tmpl.size()] = '\0';
    g_scratchFd = fd;
}

ScratchDir::~ScratchDir() {
    if (m_path.empty()) return;
    const FatalSignalsHeld held;
    g_scratchFd = -1;
    std::error_code ec;
    fs::remove_all(m_path, ec);
    ::close(m_fd);
}

std::optional<storage::FileLock> lockForChange(const fs::path& file) {
    auto lock = storage::FileLock::acquire(storage::resolveLinks(file));
    if (!lock) {
        fail(lock.error().message);
        return std::nullopt;
    }
    return std::move(*lock);
}

namespace {

std::optional<std::string> readFromTerminal(const std::string& fileName) {
    const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    const bool isTerminal = ::tcgetattr(fd, &g_ttySaved) == 0;
    if (isTerminal) {
        g_ttyFd = fd;
        catchFatalSignals();
        termios quiet = g_ttySaved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    // The prompt comes only once the echo is off: the flush above drops what was typed before
    // it, so an answer given as soon as the prompt shows is never lost.
    const std::string prompt = "Senha para o arquivo [" + fileName + "]: ";
    (void)!::write(fd, prompt.data(), prompt.size());
    std::string line;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n') line += c;
    if (isTerminal) {
        ::tcsetattr(fd, TCSAFLUSH, &g_ttySaved);
        g_ttyFd = -1;
    }
    ::close(fd);
    return asTypedInThePrompt(withoutLineEnd(line));
}

}  // namespace

std::optional<std::string> askPassword(const Arguments& args, const std::string& fileName, std::string* error) {
    if (args.passwordStdin) {
        std::string line;
        if (!std::getline(std::cin, line)) {
            *error = "--password-stdin: a entrada padrão não trouxe a senha";
            return std::nullopt;
        }
        return asTypedInThePrompt(withoutLineEnd(line));
    }
    if (auto typed = readFromTerminal(fileName)) return typed;
    *error = "o arquivo [" + fileName + "] é protegido por senha; sem terminal, informe-a com --password-stdin";
    return std::nullopt;
}

int conversionResult(const common::Result<fs::path>& r, const fs::path& input) {
    if (r) {
        std::cout << "Arquivo gerado: " << r->string() << '\n';
        return kOk;
    }
    const std::string& message = r.error().message;
    switch (r.error().code) {
    case common::ErrorCode::InvalidFormat:
        return fail(input.string() + ": " + agenda::kInvalidFormatMessage + (message.empty() ? "" : " " + message));
    case common::ErrorCode::ArchiveRaised:
        return fail(std::string(agenda::kPackFailedMessage) + " " + message);
    default:
        return fail(message);
    }
}

std::string jsonText(std::string_view utf8) {
    std::string out = "\"";
    for (unsigned char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

}  // namespace cli
