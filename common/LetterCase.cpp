#include "common/LetterCase.h"

#include <cstdint>

#include "common/Utf8.h"

namespace common {
namespace {

// The upper-case partner of a code point within Windows-1252's letters, or the code point.
char32_t upperOf(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // à..þ, not ÷
    switch (c) {
    case 0xFF: return 0x178;    // ÿ
    case 0x161: return 0x160;   // š
    case 0x153: return 0x152;   // œ
    case 0x17E: return 0x17D;   // ž
    default: return c;
    }
}

}  // namespace

std::string upperCaseLetters(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        if (b0 < 0x80) {
            out += static_cast<char>(b0 >= 'a' && b0 <= 'z' ? b0 - 0x20 : b0);
            ++i;
            continue;
        }
        // Every letter with a partner is two bytes long in UTF-8; anything else passes through.
        if ((b0 & 0xE0) == 0xC0 && i + 1 < s.size() &&
            (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
            const char32_t c = (char32_t(b0 & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
            common::appendUtf8(out, upperOf(c));
            i += 2;
            continue;
        }
        out += s[i];
        ++i;
    }
    return out;
}

std::string upperCaseAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace common
