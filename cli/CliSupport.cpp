#include "cli/CliSupport.h"

#include "common/Cp1252.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>

#include "common/DateText.h"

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

ScratchDir::ScratchDir() {
    std::error_code ec;
    std::string tmpl = (fs::temp_directory_path(ec) / "almanaquia-cli-XXXXXX").string();
    if (ec) return;
    if (::mkdtemp(tmpl.data())) m_path = tmpl;
}

ScratchDir::~ScratchDir() {
    if (m_path.empty()) return;
    std::error_code ec;
    fs::remove_all(m_path, ec);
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

extern "C" void restoreTerminal(int signal) {
    if (g_ttyFd >= 0) ::tcsetattr(g_ttyFd, TCSAFLUSH, &g_ttySaved);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

std::optional<std::string> readFromTerminal(const std::string& fileName) {
    const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    const bool isTerminal = ::tcgetattr(fd, &g_ttySaved) == 0;
    if (isTerminal) {
        g_ttyFd = fd;
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(s, restoreTerminal);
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
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(s, SIG_DFL);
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

int conversionResult(const agenda::ImportOutcome& r, const fs::path& input) {
    switch (r.kind) {
    case agenda::ImportOutcome::Kind::Converted:
        std::cout << "Arquivo gerado: " << r.output.string() << '\n';
        return kOk;
    case agenda::ImportOutcome::Kind::InvalidFormat:
        return fail(input.string() + ": " + agenda::kInvalidFormatMessage + (r.message.empty() ? "" : " " + r.message));
    case agenda::ImportOutcome::Kind::PackRaised:
        return fail(std::string(agenda::kPackFailedMessage) + " " + r.message);
    default:
        return fail(r.message);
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
