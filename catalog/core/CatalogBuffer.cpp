#include "catalog/core/CatalogBuffer.h"

#include <cstring>

#include "common/Cp1252.h"
#include "common/DateText.h"

namespace catalog {

const char* const kBufferMemberName = "CatalogoBuffer.TXT";
const char* const kBufferLowerName = "CatalogoBuffer.txt";
const char* const kExtendedHeader = "BIG Catalogo - Koralis Informatica Importacao e Exportacao LTDA";
const char* const kShortHeader = "Catalogo - Koralis Informatica Importacao e Exportacao LTDA";

namespace {

constexpr std::string_view kRule61 = "-------------------------------------------------------------";
constexpr std::string_view kRule49 = "-------------------------------------------------";
constexpr std::string_view kEol = "\r\n";
static_assert(kRule61.size() == 61 && kRule49.size() == 49);

bool nextLine(std::string_view& rest, std::string_view& line) {
    if (rest.empty()) return false;
    const std::size_t lf = rest.find('\n');
    line = rest.substr(0, lf);
    rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
}

// Drop through the first `a` (if any), cut from the next `b` (if any).
std::string_view between(std::string_view s, char a, char b) {
    const std::size_t p = s.find(a);
    if (p != std::string_view::npos) s.remove_prefix(p + 1);
    return s.substr(0, s.find(b));
}

bool isAscii(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Most fields are plain ASCII; they skip the codec.
void assignUtf8(std::string& out, std::string_view cp1252) {
    if (isAscii(cp1252)) out.assign(cp1252);
    else out = common::cp1252ToUtf8(cp1252);
}

void appendCp1252(std::string& out, std::string_view utf8) {
    if (isAscii(utf8)) out.append(utf8);
    else out.append(common::utf8ToCp1252(utf8));
}

bool needsCleaning(std::string_view utf8) {
    return utf8.find_first_of("|\r\n") != std::string_view::npos;
}

// Counted before anything is made, so a refused buffer costs no memory.
std::string limitPassed(std::string_view rest) {
    std::size_t lines = 0, empty = 0;
    while (!rest.empty()) {
        const std::size_t lf = rest.find('\n');
        const std::size_t length = lf == std::string_view::npos ? rest.size() : lf;
        if (length == 0 || (length == 1 && rest[0] == '\r')) ++empty;
        ++lines;
        rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
    }
    if (lines > kMaxEntries)
        return "O catálogo tem " + std::to_string(lines) + " linhas de entradas, mais que as 200.000 que um catálogo pode ter; nada foi lido.";
    if (empty > kMaxEmptyLines)
        return "O catálogo tem " + std::to_string(empty) + " linhas vazias, mais que as 1.000 aceitas; nada foi lido.";
    return {};
}

}  // namespace

std::string fieldText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == '|') {
            out += "\xC2\xA6";
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

CatalogEntry readExtendedLine(std::string_view line, bool* regular) {
    CatalogEntry entry;
    // Only text a save would not write back makes a line irregular: fields past the 32nd. A
    // missing first or last "|" loses nothing.
    bool ok = true;
    if (!line.empty() && line.front() == '|') line.remove_prefix(1);
    std::size_t k = 0;
    // Each field runs to the next "|"; the last one may lack it and then runs to the end.
    while (!line.empty() && k < kFieldCount) {
        const std::size_t bar = line.find('|');
        assignUtf8(entry.fields[k++], line.substr(0, bar));
        line.remove_prefix(bar == std::string_view::npos ? line.size() : bar + 1);
    }
    if (!line.empty()) ok = false;  // fields past the 32nd
    if (regular) *regular = ok;
    return entry;
}

CatalogEntry readShortLine(std::string_view line, bool* regular) {
    CatalogEntry entry;
    const std::size_t open = line.find('{');
    const std::size_t gt = line.find('>', open == std::string_view::npos ? 0 : open + 1);
    const std::size_t nameStart = open == std::string_view::npos ? 0 : open + 1;
    assignUtf8(entry[Nome], line.substr(nameStart, gt == std::string_view::npos ? gt : gt - nameStart));
    const std::string_view rest = gt == std::string_view::npos ? std::string_view{} : line.substr(gt + 1);
    const std::size_t lt = rest.find('<');
    assignUtf8(entry[Email_P], rest.substr(0, lt));
    if (lt != std::string_view::npos) {
        const std::string_view afterLt = rest.substr(lt + 1);
        assignUtf8(entry[Fone1_P], afterLt.substr(0, afterLt.find(';')));
    }
    const std::size_t semi = rest.find(';');
    if (semi != std::string_view::npos) {
        const std::string_view afterSemi = rest.substr(semi + 1);
        assignUtf8(entry[Obs], afterSemi.substr(0, afterSemi.find('}')));
    }
    if (regular) {
        // Irregular only where a save, which writes the four fields back, would lose text: some
        // before the "{", some after the "}" that ends the note, or a ";" before the "<" (the
        // note and the e-mail then share text). Missing marks lose nothing.
        const std::size_t close = semi == std::string_view::npos ? std::string_view::npos : rest.find('}', semi);
        const bool before = open != std::string_view::npos && open > 0;
        const bool after = close != std::string_view::npos && close + 1 < rest.size();
        const bool crossed = semi != std::string_view::npos && (lt == std::string_view::npos || semi < lt);
        *regular = !before && !after && !crossed;
    }
    return entry;
}

BufferContents readBuffer(std::string_view bytes) {
    BufferContents result;
    std::string_view rest = bytes;
    std::string_view line;
    if (!nextLine(rest, line)) return result;
    if (line == kExtendedHeader) result.extended = true;
    else if (line != kShortHeader) return result;
    result.headerValid = true;

    if (!nextLine(rest, line)) return result;  // rule
    if (!nextLine(rest, line)) return result;
    assignUtf8(result.password, between(line, '=', ';'));
    if (!nextLine(rest, line)) return result;
    assignUtf8(result.lastUpdateText, between(line, '[', ']'));
    result.refusal = limitPassed(rest);
    if (!result.refusal.empty()) return result;

    result.entries.reserve(bytes.size() / 160);
    int number = 4;
    while (nextLine(rest, line)) {
        ++number;
        bool regular = true;
        result.entries.push_back(result.extended ? readExtendedLine(line, &regular)
                                                 : readShortLine(line, &regular));
        if (!regular) result.irregularLines.push_back(number);
    }
    return result;
}

std::string writeBuffer(const CatalogDocument& doc, common::Moment saveDate) {
    std::string out;
    out.reserve(256 + doc.entries.size() * 200);
    out.append(kExtendedHeader).append(kEol);
    out.append(kRule61).append(kEol);
    out.append("SENHA=");
    appendCp1252(out, doc.password);
    out.append(";").append(kEol);
    out.append(kRule49).append("[").append(common::dateText(saveDate)).append("]").append(kEol);
    for (const CatalogEntry& e : doc.entries) {
        out += '|';
        for (const std::string& f : e.fields) {
            if (needsCleaning(f)) appendCp1252(out, fieldText(f));
            else appendCp1252(out, f);
            out += '|';
        }
        out.append(kEol);
    }
    return out;
}

}  // namespace catalog
