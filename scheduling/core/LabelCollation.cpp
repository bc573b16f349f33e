#include "LabelCollation.h"

#include <cstdint>
#include <vector>

namespace scheduling {
namespace {

struct Weights {
    std::vector<std::uint32_t> primary;
    std::vector<std::uint16_t> secondary;  // accent: 0 for none
    std::vector<std::uint8_t> tertiary;    // 0 lower case or no case, 1 upper case
};

// Primary classes, in the order they sort.
constexpr std::uint32_t kPunctuation = 1u << 24;
constexpr std::uint32_t kDigit = 2u << 24;
constexpr std::uint32_t kLetter = 3u << 24;
constexpr std::uint32_t kOtherLetter = 4u << 24;

// Reads one UTF-8 code point; a stray byte stands for itself, so nothing is ever skipped.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    auto cont = [&](std::size_t k) -> int {
        if (i + k >= s.size()) return -1;
        const auto b = static_cast<unsigned char>(s[i + k]);
        return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
    };
    int len = 1;
    char32_t cp = b0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1Fu;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0Fu;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07u;
    }
    for (int k = 1; k < len; ++k) {
        const int c = cont(static_cast<std::size_t>(k));
        if (c < 0) {
            ++i;
            return b0;
        }
        cp = (cp << 6) | static_cast<char32_t>(c);
    }
    i += static_cast<std::size_t>(len);
    return cp;
}

// Base letters of U+00C0..U+00FF, '\0' where the code point is not a letter.
constexpr char kLatin1Base[] =
    "aaaaaaaceeeeiiii"   // C0-CF
    "dnooooo\0ouuuuyts"  // D0-DF (D7 is the multiplication sign, DF sharp s)
    "aaaaaaaceeeeiiii"   // E0-EF
    "dnooooo\0ouuuuyty"; // F0-FF (F7 is the division sign)

void append(Weights& w, char32_t cp) {
    if (cp >= 'a' && cp <= 'z') {
        w.primary.push_back(kLetter | cp);
        w.secondary.push_back(0);
        w.tertiary.push_back(0);
    } else if (cp >= 'A' && cp <= 'Z') {
        w.primary.push_back(kLetter | (cp - 'A' + 'a'));
        w.secondary.push_back(0);
        w.tertiary.push_back(1);
    } else if (cp >= '0' && cp <= '9') {
        w.primary.push_back(kDigit | cp);
        w.secondary.push_back(0);
        w.tertiary.push_back(0);
    } else if (cp >= 0xC0 && cp <= 0xFF && kLatin1Base[cp - 0xC0] != '\0') {
        const auto base = static_cast<char32_t>(kLatin1Base[cp - 0xC0]);
        // Upper and lower forms of a Latin-1 letter lie 0x20 apart, except the sharp s and
        // y with diaeresis, which have no upper form here.
        const bool upper = cp < 0xE0 && cp != 0xDF;
        w.primary.push_back(kLetter | base);
        w.secondary.push_back(static_cast<std::uint16_t>(upper ? cp + 0x20 : cp));
        w.tertiary.push_back(upper ? 1 : 0);
    } else if (cp < 0x80 || (cp >= 0xA0 && cp < 0xC0) || cp == 0xD7 || cp == 0xF7) {
        w.primary.push_back(kPunctuation | cp);
        w.secondary.push_back(0);
        w.tertiary.push_back(0);
    } else {
        w.primary.push_back(kOtherLetter | (cp & 0x1FFFFFu));
        w.secondary.push_back(0);
        w.tertiary.push_back(0);
    }
}

Weights weigh(std::string_view s) {
    Weights w;
    w.primary.reserve(s.size());
    w.secondary.reserve(s.size());
    w.tertiary.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) append(w, nextCodePoint(s, i));
    return w;
}

template <typename T>
int compareLevel(const std::vector<T>& a, const std::vector<T>& b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace

int compareLabels(std::string_view a, std::string_view b) {
    if (a == b) return 0;
    const Weights wa = weigh(a);
    const Weights wb = weigh(b);
    if (int c = compareLevel(wa.primary, wb.primary)) return c;
    if (int c = compareLevel(wa.secondary, wb.secondary)) return c;
    if (int c = compareLevel(wa.tertiary, wb.tertiary)) return c;
    // Different bytes that weigh the same (a stray byte against its code point) still need
    // a fixed order.
    return a < b ? -1 : 1;
}

}  // namespace scheduling
