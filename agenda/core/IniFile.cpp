#include "agenda/core/IniFile.h"
#include "common/AsciiCase.h"
#include "common/FileBytes.h"


#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>

#include "common/Cp1252.h"

namespace agenda {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// A stray CR (a line end of another system left in the text) counts as a blank.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}


bool isValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        char32_t cp = 0;
        if (b < 0x80) { ++i; continue; }
        if ((b & 0xE0) == 0xC0) { extra = 1; cp = b & 0x1Fu; }
        else if ((b & 0xF0) == 0xE0) { extra = 2; cp = b & 0x0Fu; }
        else if ((b & 0xF8) == 0xF0) { extra = 3; cp = b & 0x07u; }
        else return false;
        if (i + extra >= s.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        const char32_t minimum = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

std::string decodeValue(std::string_view raw) {
    if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front())
        raw = raw.substr(1, raw.size() - 2);
    if (isValidUtf8(raw)) return std::string(raw);
    return common::cp1252ToUtf8(raw);
}

// Quotes a value whose ends the reader would otherwise strip (blanks, a pair of quotes).
std::string encodeValue(std::string_view value) {
    const bool blankEnds = !value.empty() && (isBlank(value.front()) || isBlank(value.back()));
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front();
    if (blankEnds || quoted) return "\"" + std::string(value) + "\"";
    return std::string(value);
}

std::optional<int> parseProfileInteger(std::string_view s) {
    s = trimBlanks(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s.front() == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) return std::nullopt;
    long long magnitude = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    if (ec != std::errc() || ptr != s.data() + s.size() || magnitude < 0) return std::nullopt;
    const long long v = negative ? -magnitude : magnitude;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(v);
}

}  // namespace

IniFile::Parsed IniFile::classify(std::string_view line) {
    line = trimBlanks(line);
    Parsed p;
    if (line.empty() || line.front() == ';') return p;
    if (line.front() == '[') {
        std::string_view name = line.substr(1);
        name = name.substr(0, name.find(']'));
        p.kind = Kind::Section;
        p.name = trimBlanks(name);
        return p;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return p;
    p.kind = Kind::Key;
    p.name = trimBlanks(line.substr(0, eq));
    p.value = trimBlanks(line.substr(eq + 1));
    return p;
}

IniFile IniFile::parse(std::string_view bytes) {
    IniFile ini;
    if (bytes.starts_with(kUtf8Bom)) {
        ini.m_bom = kUtf8Bom;
        bytes.remove_prefix(kUtf8Bom.size());
    }
    bool eolChosen = false;
    while (!bytes.empty()) {
        const std::size_t lf = bytes.find('\n');
        Line line;
        if (lf == std::string_view::npos) {
            line.text = bytes;
            bytes = {};
        } else {
            std::string_view text = bytes.substr(0, lf);
            line.eol = "\n";
            if (!text.empty() && text.back() == '\r') {
                text.remove_suffix(1);
                line.eol = "\r\n";
            }
            line.text = text;
            bytes.remove_prefix(lf + 1);
            if (!eolChosen) {
                ini.m_eol = line.eol;
                eolChosen = true;
            }
        }
        ini.m_lines.push_back(std::move(line));
    }
    return ini;
}

std::string IniFile::serialize() const {
    std::string out = m_bom;
    for (const Line& line : m_lines) out.append(line.text).append(line.eol);
    return out;
}

common::Result<IniFile> IniFile::load(const std::filesystem::path& file) {
    auto bytes = common::readFileBytes(file);
    if (!bytes) return bytes.error();
    return parse(*bytes);
}

common::Status IniFile::save(const std::filesystem::path& file) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target = file;
    // A settings file that is a link is written through the link, not replaced by a file.
    if (fs::symlink_status(target, ec).type() == fs::file_type::symlink) {
        target = fs::weakly_canonical(target, ec);
        if (ec) return common::Error{common::fileErrorText(file, ec.value())};
    }

    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return common::Error{common::fileErrorText(file, errno)};

    struct stat old {};
    const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : mode_t{0644};
    const std::string bytes = serialize();
    std::size_t written = 0;
    int err = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    if (err == 0 && ::fchmod(fd, mode) != 0) err = errno;
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && ::rename(tmpl.c_str(), target.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(tmpl.c_str());
        return common::Error{common::fileErrorText(file, err)};
    }
    return {};
}

std::size_t IniFile::findSection(std::string_view section) const {
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const Parsed p = classify(m_lines[i].text);
        if (p.kind == Kind::Section && common::equalsIgnoringAsciiCase(p.name, section)) return i;
    }
    return std::string::npos;
}

std::size_t IniFile::findKey(std::size_t header, std::string_view key) const {
    for (std::size_t i = header + 1; i < m_lines.size(); ++i) {
        const Parsed p = classify(m_lines[i].text);
        if (p.kind == Kind::Section) break;
        if (p.kind == Kind::Key && common::equalsIgnoringAsciiCase(p.name, key)) return i;
    }
    return std::string::npos;
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
    const std::size_t header = findSection(section);
    if (header == std::string::npos) return std::nullopt;
    const std::size_t at = findKey(header, key);
    if (at == std::string::npos) return std::nullopt;
    return decodeValue(classify(m_lines[at].text).value);
}

std::string IniFile::text(std::string_view section, std::string_view key,
                          std::string_view fallback) const {
    auto v = value(section, key);
    return v ? std::move(*v) : std::string(fallback);
}

int IniFile::integer(std::string_view section, std::string_view key, int fallback) const {
    const auto v = value(section, key);
    if (!v) return fallback;
    return parseProfileInteger(*v).value_or(fallback);
}

bool IniFile::boolean(std::string_view section, std::string_view key, bool fallback) const {
    return integer(section, key, fallback ? 1 : 0) != 0;
}

bool IniFile::setValue(std::string_view section, std::string_view key, std::string_view value) {
    if (value.find_first_of("\r\n") != std::string_view::npos) return false;
    const std::string encoded = encodeValue(value);

    std::size_t header = findSection(section);
    if (header == std::string::npos) {
        if (!m_lines.empty() && m_lines.back().eol.empty()) m_lines.back().eol = m_eol;
        m_lines.push_back({"[" + std::string(section) + "]", m_eol});
        m_lines.push_back({std::string(key) + "=" + encoded, m_eol});
        return true;
    }
    const std::size_t at = findKey(header, key);
    if (at != std::string::npos) {
        // Keep the key as the file spells it.
        const std::string_view name = classify(m_lines[at].text).name;
        m_lines[at].text = std::string(name) + "=" + encoded;
        return true;
    }
    std::size_t last = header;
    for (std::size_t i = header + 1; i < m_lines.size(); ++i) {
        const Parsed p = classify(m_lines[i].text);
        if (p.kind == Kind::Section) break;
        if (p.kind == Kind::Key) last = i;
    }
    if (m_lines[last].eol.empty()) m_lines[last].eol = m_eol;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(last + 1),
                   Line{std::string(key) + "=" + encoded, m_eol});
    return true;
}

void IniFile::setInteger(std::string_view section, std::string_view key, int value) {
    setValue(section, key, std::to_string(value));
}

void IniFile::setBoolean(std::string_view section, std::string_view key, bool value) {
    setValue(section, key, value ? "1" : "0");
}

}  // namespace agenda
