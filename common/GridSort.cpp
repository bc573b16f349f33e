#include "common/GridSort.h"

#include <charconv>
#include <cstdlib>
#include <optional>

#include "common/Cp1252.h"
#include "common/DateText.h"
#include "common/LetterCase.h"

namespace common {
namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Decimal comma, as the reference locale writes numbers; no thousands separators.
std::optional<double> readNumber(std::string_view text) {
    std::string_view s = trimmed(text);
    if (s.empty()) return std::nullopt;
    std::string plain;
    plain.reserve(s.size());
    std::size_t i = 0;
    if (s[i] == '+' || s[i] == '-') plain += s[i++];
    bool digits = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') { plain += s[i++]; digits = true; }
    if (i < s.size() && s[i] == ',') {
        plain += '.';
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') { plain += s[i++]; digits = true; }
    }
    if (!digits) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        plain += s[i++];
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) plain += s[i++];
        bool expDigits = false;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') { plain += s[i++]; expDigits = true; }
        if (!expDigits) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (ec != std::errc() || ptr != plain.data() + plain.size()) return std::nullopt;
    return value;
}

std::optional<double> readDateTime(std::string_view s) {
    if (auto m = common::parseDateTime(s)) return *m;
    if (auto t = common::parseTime(s)) return *t;
    return std::nullopt;
}

std::optional<double> readTime(std::string_view s) { return common::parseTime(s); }

template <typename Read>
bool allRead(std::span<const std::string> cells, Read read) {
    for (const std::string& c : cells)
        if (!c.empty() && !read(c)) return false;
    return true;
}

// Stable bottom-up merge sort with a three-way comparison that need not be a strict order
// (unreadable cells equal everything): a right element moves ahead only when it is strictly
// smaller, so equal runs keep their order and any comparison stays well defined.
template <typename Compare>
std::vector<std::size_t> mergeSort(std::size_t n, Compare compare) {
    std::vector<std::size_t> a(n), b(n);
    for (std::size_t i = 0; i < n; ++i) a[i] = i;
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            std::size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) b[k++] = compare(a[j], a[i]) < 0 ? a[j++] : a[i++];
            while (i < mid) b[k++] = a[i++];
            while (j < hi) b[k++] = a[j++];
        }
        a.swap(b);
    }
    return a;
}

}  // namespace

CellType detectCellType(std::span<const std::string> cells) {
    if (allRead(cells, readNumber)) return CellType::Number;
    if (allRead(cells, readDateTime)) return CellType::DateTime;
    if (allRead(cells, readTime)) return CellType::Time;
    return CellType::Text;
}

std::vector<std::size_t> sortedRowOrder(std::span<const std::string> cells, CellType type,
                                        bool descending) {
    const int sign = descending ? -1 : 1;
    if (type == CellType::Text) {
        std::vector<std::string> keys;
        keys.reserve(cells.size());
        for (const std::string& c : cells) keys.push_back(upperCaseAscii(common::utf8ToCp1252(c)));
        return mergeSort(cells.size(), [&](std::size_t x, std::size_t y) {
            // Bytes compare as unsigned, as the code page's order has them.
            const int c = std::string_view(keys[x]).compare(keys[y]);
            return sign * (c < 0 ? -1 : c > 0 ? 1 : 0);
        });
    }
    std::vector<std::optional<double>> keys;
    keys.reserve(cells.size());
    for (const std::string& c : cells) {
        switch (type) {
        case CellType::Number: keys.push_back(readNumber(c)); break;
        case CellType::DateTime: keys.push_back(readDateTime(c)); break;
        default: keys.push_back(readTime(c)); break;
        }
    }
    return mergeSort(cells.size(), [&](std::size_t x, std::size_t y) {
        if (!keys[x] || !keys[y] || *keys[x] == *keys[y]) return 0;
        return sign * (*keys[x] < *keys[y] ? -1 : 1);
    });
}

}  // namespace common
