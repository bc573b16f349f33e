#include "interchange/core/ZoneRules.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace interchange {

namespace fs = std::filesystem;

std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // H. Hinnant's days_from_civil.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, std::int64_t* year, unsigned* month, unsigned* day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    *day = doy - (153 * mp + 2) / 5 + 1;
    *month = mp < 10 ? mp + 3 : mp - 9;
    *year = static_cast<std::int64_t>(yoe) + era * 400 + (*month <= 2);
}

namespace {

constexpr std::int64_t kDay = 86400;
// The largest distance between two readings of one wall time, and more than any offset.
constexpr std::int64_t kSearch = 2 * kDay;

std::int64_t bigEndian(std::string_view b, std::size_t at, int size) {
    std::uint64_t v = 0;
    for (int i = 0; i < size; ++i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    if (size == 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    return static_cast<std::int64_t>(v);
}

bool leapYear(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// A name of the database: letters, digits and "_+-" in parts joined by "/", none of them "."
// or "..", not starting with "/".
bool plausibleName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name.front() == '/' || name.back() == '/') return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        if (slash == std::string_view::npos) slash = name.size();
        const std::string_view part = name.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (const char c : part) {
            const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                            c == '-' || c == '+' || c == '.';
            if (!ok) return false;
        }
        start = slash + 1;
    }
    return true;
}

// [+-]hh[:mm[:ss]] from `s` at `i`; hours up to 167 (RFC 8536's extension).
std::optional<int> posixTime(std::string_view s, std::size_t& i) {
    int sign = 1;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) sign = s[i++] == '-' ? -1 : 1;
    int parts[3] = {0, 0, 0};
    for (int p = 0; p < 3; ++p) {
        if (p > 0) {
            if (i >= s.size() || s[i] != ':') break;
            ++i;
        }
        if (i >= s.size() || s[i] < '0' || s[i] > '9') return std::nullopt;
        int v = 0;
        for (int n = 0; i < s.size() && s[i] >= '0' && s[i] <= '9' && n < 3; ++n) v = v * 10 + (s[i++] - '0');
        parts[p] = v;
    }
    if (parts[0] > 167 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
    return sign * (parts[0] * 3600 + parts[1] * 60 + parts[2]);
}

bool posixName(std::string_view s, std::size_t& i) {
    if (i < s.size() && s[i] == '<') {
        const std::size_t close = s.find('>', i);
        if (close == std::string_view::npos) return false;
        i = close + 1;
        return true;
    }
    const std::size_t from = i;
    while (i < s.size() && ((s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= 'a' && s[i] <= 'z'))) ++i;
    return i - from >= 3;
}

}  // namespace

std::optional<ZoneRules::Posix> ZoneRules::parsePosix(std::string_view s) {
    Posix p;
    std::size_t i = 0;
    if (!posixName(s, i)) return std::nullopt;
    const auto stdOff = posixTime(s, i);
    if (!stdOff) return std::nullopt;
    p.stdOffset = -*stdOff;  // POSIX counts west of Greenwich
    if (i == s.size()) return p;
    if (!posixName(s, i)) return std::nullopt;
    p.hasDst = true;
    p.dstOffset = p.stdOffset + 3600;
    if (i < s.size() && s[i] != ',') {
        const auto dstOff = posixTime(s, i);
        if (!dstOff) return std::nullopt;
        p.dstOffset = -*dstOff;
    }
    auto rule = [&](Posix::Rule& r) -> bool {
        if (i >= s.size() || s[i] != ',') return false;
        ++i;
        auto number = [&](int* out) {
            if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
            int v = 0;
            for (int n = 0; i < s.size() && s[i] >= '0' && s[i] <= '9' && n < 4; ++n) v = v * 10 + (s[i++] - '0');
            *out = v;
            return true;
        };
        if (i < s.size() && s[i] == 'J') {
            ++i;
            r.kind = Posix::Rule::Kind::Julian1;
            if (!number(&r.day) || r.day < 1 || r.day > 365) return false;
        } else if (i < s.size() && s[i] == 'M') {
            ++i;
            r.kind = Posix::Rule::Kind::MonthWeekDay;
            if (!number(&r.month) || i >= s.size() || s[i++] != '.' || !number(&r.week) || i >= s.size() ||
                s[i++] != '.' || !number(&r.day))
                return false;
            if (r.month < 1 || r.month > 12 || r.week < 1 || r.week > 5 || r.day > 6) return false;
        } else {
            r.kind = Posix::Rule::Kind::Julian0;
            if (!number(&r.day) || r.day > 365) return false;
        }
        if (i < s.size() && s[i] == '/') {
            ++i;
            const auto t = posixTime(s, i);
            if (!t) return false;
            r.time = *t;
        }
        return true;
    };
    if (i == s.size()) {
        // No rule given: the United States' rule, as the C library takes it.
        p.start = {Posix::Rule::Kind::MonthWeekDay, 0, 2, 3, 7200};
        p.end = {Posix::Rule::Kind::MonthWeekDay, 0, 1, 11, 7200};
        return p;
    }
    if (!rule(p.start) || !rule(p.end) || i != s.size()) return std::nullopt;
    return p;
}

int ZoneRules::Posix::offsetAt(std::int64_t utc) const {
    if (!hasDst) return stdOffset;
    auto dayOf = [](const Rule& r, std::int64_t year) -> std::int64_t {
        const std::int64_t jan1 = daysFromCivil(year, 1, 1);
        switch (r.kind) {
        case Rule::Kind::Julian1:  // 1..365, 29 February never counted
            return jan1 + r.day - 1 + (leapYear(year) && r.day >= 60 ? 1 : 0);
        case Rule::Kind::Julian0:
            return jan1 + r.day;
        case Rule::Kind::MonthWeekDay: {
            const std::int64_t first = daysFromCivil(year, static_cast<unsigned>(r.month), 1);
            const int weekdayOfFirst = static_cast<int>(((first % 7) + 11) % 7);  // 1970-01-01 was a Thursday
            std::int64_t d = first + (r.day - weekdayOfFirst + 7) % 7 + 7 * (r.week - 1);
            static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
            const int length = lengths[r.month - 1] + (r.month == 2 && leapYear(year) ? 1 : 0);
            while (d >= first + length) d -= 7;  // week 5 is the last such day
            return d;
        }
        }
        return jan1;
    };
    const std::int64_t local = utc + stdOffset;
    std::int64_t year = 0;
    unsigned month = 0, day = 0;
    civilFromDays(local / kDay - (local % kDay < 0 ? 1 : 0), &year, &month, &day);
    // The change to summer time is stated on the standard clock, the change back on the summer one.
    const std::int64_t begins = dayOf(start, year) * kDay + start.time - stdOffset;
    const std::int64_t ends = dayOf(end, year) * kDay + end.time - dstOffset;
    const bool summer = begins < ends ? utc >= begins && utc < ends : !(utc >= ends && utc < begins);
    return summer ? dstOffset : stdOffset;
}

std::shared_ptr<const ZoneRules> ZoneRules::parse(std::string_view b) {
    struct Counts {
        std::int64_t isut, isstd, leap, time, type, chars;
    };
    auto header = [&](std::size_t at, Counts* c) {
        if (b.size() < at + 44 || b.substr(at, 4) != "TZif") return false;
        c->isut = bigEndian(b, at + 20, 4);
        c->isstd = bigEndian(b, at + 24, 4);
        c->leap = bigEndian(b, at + 28, 4);
        c->time = bigEndian(b, at + 32, 4);
        c->type = bigEndian(b, at + 36, 4);
        c->chars = bigEndian(b, at + 40, 4);
        for (const std::int64_t n : {c->isut, c->isstd, c->leap, c->time, c->type, c->chars})
            if (n < 0 || n > 1000000) return false;
        return c->type >= 1;
    };
    Counts c{};
    if (!header(0, &c)) return nullptr;
    const char version = b[4];
    int timeSize = 4;
    std::size_t at = 44;
    auto blockSize = [](const Counts& k, int ts) {
        return static_cast<std::size_t>(k.time * ts + k.time + k.type * 6 + k.chars + k.leap * (ts + 4) + k.isstd + k.isut);
    };
    if (version >= '2') {
        // The second block, with 64-bit times, is the one to read.
        at += blockSize(c, 4);
        if (!header(at, &c)) return nullptr;
        at += 44;
        timeSize = 8;
    }
    if (b.size() < at + blockSize(c, timeSize)) return nullptr;
    auto zone = std::make_shared<ZoneRules>();
    std::vector<int> typeOffsets(static_cast<std::size_t>(c.type));
    const std::size_t typesAt = at + static_cast<std::size_t>(c.time * timeSize + c.time);
    for (std::size_t t = 0; t < typeOffsets.size(); ++t) {
        typeOffsets[t] = static_cast<int>(bigEndian(b, typesAt + t * 6, 4));
        if (typeOffsets[t] < -89999 || typeOffsets[t] > 93599) return nullptr;  // RFC 8536's bounds
    }
    zone->m_times.reserve(static_cast<std::size_t>(c.time));
    for (std::int64_t t = 0; t < c.time; ++t) {
        const std::int64_t when = bigEndian(b, at + static_cast<std::size_t>(t * timeSize), timeSize);
        const auto type = static_cast<unsigned char>(b[at + static_cast<std::size_t>(c.time * timeSize + t)]);
        if (type >= typeOffsets.size()) return nullptr;
        if (!zone->m_times.empty() && when <= zone->m_times.back()) return nullptr;
        zone->m_times.push_back(when);
        zone->m_offsets.push_back(typeOffsets[type]);
    }
    zone->m_initialOffset = typeOffsets[0];
    if (timeSize == 8) {
        std::size_t footer = at + blockSize(c, timeSize);
        if (footer < b.size() && b[footer] == '\n') {
            const std::size_t close = b.find('\n', footer + 1);
            if (close != std::string_view::npos && close > footer + 1)
                zone->m_footer = parsePosix(b.substr(footer + 1, close - footer - 1));
        }
    }
    return zone;
}

std::shared_ptr<const ZoneRules> ZoneRules::load(std::string_view name, const fs::path& directory) {
    if (!plausibleName(name)) return nullptr;
    fs::path dir = directory;
    if (dir.empty()) {
        const char* tzdir = std::getenv("TZDIR");
        dir = tzdir && *tzdir ? fs::path(tzdir) : fs::path("/usr/share/zoneinfo");
    }
    const fs::path file = dir / fs::path(std::string(name));
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return nullptr;
    const auto size = fs::file_size(file, ec);
    if (ec || size > (1u << 20)) return nullptr;  // the largest zone is a few kilobytes
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parse(bytes);
}

int ZoneRules::offsetAt(std::int64_t utc) const {
    if (m_times.empty() || utc < m_times.front()) {
        if (m_times.empty() && m_footer) return m_footer->offsetAt(utc);
        return m_initialOffset;
    }
    if (utc >= m_times.back() && m_footer) return m_footer->offsetAt(utc);
    const auto after = std::upper_bound(m_times.begin(), m_times.end(), utc);
    return m_offsets[static_cast<std::size_t>(after - m_times.begin()) - 1];
}

std::int64_t ZoneRules::utcFromWall(std::int64_t wall) const {
    // The offsets in force a little before and a little after: a wall time is read with one of
    // them, and no zone changes twice within two days.
    const int before = offsetAt(wall - kSearch);
    const int after = offsetAt(wall + kSearch);
    std::optional<std::int64_t> best;
    for (const int off : {before, after}) {
        const std::int64_t utc = wall - off;
        if (offsetAt(utc) == off && (!best || utc < *best)) best = utc;
    }
    if (best) return *best;
    // Skipped over: the offset before the change.
    return wall - before;
}

}  // namespace interchange
