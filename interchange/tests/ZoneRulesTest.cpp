#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "interchange/core/ZoneNames.h"
#include "interchange/core/ZoneRules.h"

namespace {

using interchange::ZoneRules;

// The C library's offset of a zone, with TZ set to it for the question only.
class CLibraryZone {
public:
    explicit CLibraryZone(const char* zone) {
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        if (old) m_saved = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~CLibraryZone() {
        if (m_had) setenv("TZ", m_saved.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    long offsetAt(std::int64_t utc) const {
        const time_t t = static_cast<time_t>(utc);
        std::tm tm{};
        localtime_r(&t, &tm);
        return tm.tm_gmtoff;
    }

private:
    bool m_had = false;
    std::string m_saved;
};

std::int64_t utcOf(int y, unsigned m, unsigned d, int h = 0, int mi = 0) {
    return interchange::daysFromCivil(y, m, d) * 86400 + h * 3600 + mi * 60;
}

// Every change of the tz database's own list in the years asked for (a second before, at and
// after it), and a sweep every 61 hours through 1970-2100 that crosses the footer's rule years,
// against what the C library reads from the same files.
TEST(ZoneRules, AgreesWithTheCLibraryAtEveryTransition) {
    struct Case {
        const char* zone;
        int fromYear, toYear;  // the transitions checked one by one
    } cases[] = {
        {"America/Sao_Paulo", 1985, 2019}, {"America/Campo_Grande", 1985, 2019}, {"America/Cuiaba", 2000, 2019},
        {"Asia/Tehran", 1979, 2023},       {"Africa/Cairo", 1995, 2025},         {"Asia/Damascus", 1990, 2023},
        {"Asia/Jerusalem", 1985, 2040},    {"America/Asuncion", 1990, 2025},     {"America/Santiago", 1990, 2040},
        {"Pacific/Fiji", 1998, 2025},      {"America/Havana", 1990, 2040},       {"Europe/Moscow", 1985, 2015},
        {"America/New_York", 1970, 2040},  {"Australia/Sydney", 1970, 2040},     {"Europe/Berlin", 1970, 2040},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        const auto rules = ZoneRules::load(c.zone);
        ASSERT_TRUE(rules);
        const CLibraryZone clib(c.zone);
        int checked = 0;
        for (const std::int64_t t : rules->transitions()) {
            if (t < utcOf(c.fromYear, 1, 1) || t >= utcOf(c.toYear + 1, 1, 1)) continue;
            for (const std::int64_t at : {t - 1, t, t + 1}) {
                ASSERT_EQ(rules->offsetAt(at), clib.offsetAt(at)) << "at " << at;
            }
            ++checked;
        }
        EXPECT_GT(checked, 0);
        for (std::int64_t at = utcOf(1970, 1, 1); at < utcOf(2100, 1, 1); at += 61 * 3600)
            ASSERT_EQ(rules->offsetAt(at), clib.offsetAt(at)) << "at " << at;
    }
}

// A wall time read back gives its instant again; where the clock shows a time twice, the first
// of them, and a time it skips is read with the offset before the change.
TEST(ZoneRules, WallTimesBackToInstants) {
    for (const char* zone : {"America/Sao_Paulo", "America/New_York", "Australia/Lord_Howe", "Asia/Tehran"}) {
        SCOPED_TRACE(zone);
        const auto rules = ZoneRules::load(zone);
        ASSERT_TRUE(rules);
        for (std::int64_t u = utcOf(1980, 1, 1); u < utcOf(2060, 1, 1); u += 7 * 3600 + 1800) {
            const std::int64_t wall = rules->wallFromUtc(u);
            const std::int64_t back = rules->utcFromWall(wall);
            if (back == u) continue;
            // Only the second showing of a repeated time may come back earlier.
            ASSERT_LT(back, u) << u;
            ASSERT_EQ(rules->wallFromUtc(back), wall) << u;
        }
    }
    const auto ny = ZoneRules::load("America/New_York");
    ASSERT_TRUE(ny);
    EXPECT_EQ(ny->utcFromWall(utcOf(2027, 3, 14, 2, 30)), utcOf(2027, 3, 14, 7, 30));  // skipped: -5
    EXPECT_EQ(ny->utcFromWall(utcOf(2027, 11, 7, 1, 30)), utcOf(2027, 11, 7, 5, 30));  // twice: -4 first
}

TEST(ZoneRules, NamesOfCalendarsFindTheirZone) {
    struct Case {
        const char* tzid;
        const char* zone;  // "" when none
    } cases[] = {
        {"America/Sao_Paulo", "America/Sao_Paulo"},
        {"E. South America Standard Time", "America/Sao_Paulo"},
        {"Pacific Standard Time", "America/Los_Angeles"},
        {"W. Europe Standard Time", "Europe/Berlin"},
        {"/mozilla.org/20050126_1/America/Sao_Paulo", "America/Sao_Paulo"},
        {"/citadel.org/20190914_1/Europe/Berlin", "Europe/Berlin"},
        {"/freeassociation.sourceforge.net/Tzfile/Asia/Tokyo", "Asia/Tokyo"},
        {"Customized Time Zone", ""},
        {"../../../../etc/passwd", ""},
        {"/etc/localtime", ""},
        {"America/../../../etc/passwd", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tzid);
        EXPECT_EQ(interchange::databaseZoneName(c.tzid), c.zone);
        EXPECT_EQ(interchange::systemZone(c.tzid) != nullptr, *c.zone != '\0');
    }
}

TEST(ZoneRules, BytesThatAreNoZoneFile) {
    EXPECT_FALSE(ZoneRules::parse(""));
    EXPECT_FALSE(ZoneRules::parse("TZif2"));
    EXPECT_FALSE(ZoneRules::parse(std::string("TZif2") + std::string(39, '\xff')));
    EXPECT_FALSE(ZoneRules::load("Nowhere/Atlantis"));
    // A header that claims more than the file holds.
    std::string truncated(44, '\0');
    truncated.replace(0, 5, "TZif2");
    truncated[35] = 10;  // ten transitions
    truncated[39] = 1;   // one type
    EXPECT_FALSE(ZoneRules::parse(truncated));
}

}  // namespace
