#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace interchange {

// The rules of one time zone as the system's tz database holds them (a TZif file of
// /usr/share/zoneinfo, RFC 8536): every recorded change of the zone's offset, and the POSIX
// rule of its footer for the years after the last one. Times are seconds since 1970-01-01 00:00
// UTC; a wall time is the same count read on the zone's own clock.
class ZoneRules {
public:
    // The zone of that name ("America/Sao_Paulo"), read from `directory` (TZDIR, else
    // /usr/share/zoneinfo, when empty). Nothing when the name is not a zone of the database;
    // a name that would leave the directory ("..", an absolute path) never names one.
    static std::shared_ptr<const ZoneRules> load(std::string_view name, const std::filesystem::path& directory = {});
    // The zone held in TZif bytes; nothing when they are not a TZif file.
    static std::shared_ptr<const ZoneRules> parse(std::string_view bytes);

    // Seconds east of UTC in force at the instant `utc`.
    int offsetAt(std::int64_t utc) const;
    std::int64_t wallFromUtc(std::int64_t utc) const { return utc + offsetAt(utc); }
    // The instant of a wall time. A time the clock shows twice (the hour after a change back)
    // is the first of them, and a time it skips (the hour a change forward jumps over) is read
    // with the offset before the change, as RFC 5545 says of both.
    std::int64_t utcFromWall(std::int64_t wall) const;

    // The instants at which the offset changes, as the file lists them.
    const std::vector<std::int64_t>& transitions() const { return m_times; }

private:
    struct Posix {
        struct Rule {
            enum class Kind { Julian1, Julian0, MonthWeekDay } kind = Kind::MonthWeekDay;
            int day = 0, week = 0, month = 0;  // Jn / n: day; Mm.w.d: month, week, day of week
            int time = 7200;                   // seconds after local midnight
        };
        int stdOffset = 0;  // seconds east
        int dstOffset = 0;
        bool hasDst = false;
        Rule start, end;
        int offsetAt(std::int64_t utc) const;
    };
    static std::optional<Posix> parsePosix(std::string_view text);

    std::vector<std::int64_t> m_times;  // ascending
    std::vector<int> m_offsets;         // the offset from each transition on
    int m_initialOffset = 0;            // before the first transition
    std::optional<Posix> m_footer;      // after the last
};

// The days since 1970-01-01 of a civil date (proleptic Gregorian), and back.
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day);
void civilFromDays(std::int64_t days, std::int64_t* year, unsigned* month, unsigned* day);

}  // namespace interchange
