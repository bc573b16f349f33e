#include "DateText.h"

#include <charconv>
#include <cstdio>
#include <vector>

namespace common {
namespace {

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Splits on a separator into all-digit fields of 1 to maxDigits characters each.
std::optional<std::vector<int>> numberFields(std::string_view s, char sep, size_t maxDigits) {
    std::vector<int> out;
    while (true) {
        const size_t pos = s.find(sep);
        const std::string_view field = s.substr(0, pos);
        if (field.empty() || field.size() > maxDigits) return std::nullopt;
        int value = 0;
        const auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
        if (ec != std::errc() || ptr != field.data() + field.size()) return std::nullopt;
        out.push_back(value);
        if (pos == std::string_view::npos) break;
        s.remove_prefix(pos + 1);
    }
    return out;
}

}  // namespace

std::string dateText(Moment m) {
    const CivilDate d = decodeDate(m);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.day, d.month, d.year);
    return buf;
}

std::string timeText(Moment m) {
    const TimeOfDay t = decodeTime(m);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return buf;
}

std::string dateTimeText(Moment m) {
    const TimeOfDay t = decodeTime(m);
    if (t == TimeOfDay{}) return dateText(m);
    return dateText(m) + " " + timeText(m);
}

std::optional<Moment> parseDate(std::string_view text) {
    const auto fields = numberFields(trimBlanks(text), '/', 4);
    if (!fields || fields->size() != 3) return std::nullopt;
    const int day = (*fields)[0], month = (*fields)[1];
    int year = (*fields)[2];
    const size_t yearDigits = trimBlanks(text).size() - trimBlanks(text).rfind('/') - 1;
    if (yearDigits <= 2) year += year < 50 ? 2000 : 1900;
    else if (yearDigits == 3) return std::nullopt;
    return encodeDate(year, month, day);
}

std::optional<Moment> parseTime(std::string_view text) {
    const auto fields = numberFields(trimBlanks(text), ':', 2);
    if (!fields || fields->size() < 2 || fields->size() > 3) return std::nullopt;
    const int second = fields->size() == 3 ? (*fields)[2] : 0;
    return encodeTime((*fields)[0], (*fields)[1], second);
}

std::optional<Moment> parseDateTime(std::string_view text) {
    text = trimBlanks(text);
    const size_t blank = text.find(' ');
    const auto date = parseDate(text.substr(0, blank));
    if (!date) return std::nullopt;
    if (blank == std::string_view::npos) return date;
    const auto time = parseTime(text.substr(blank + 1));
    if (!time) return std::nullopt;
    return combine(*date, *time);
}

}  // namespace common
