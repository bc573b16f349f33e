#include "moon/core/MoonFormat.h"

#include <gtest/gtest.h>

#include "moon/tests/MoonTestSupport.h"

namespace moon {
namespace {

using test_support::at;

TEST(MoonFormat, MomentsWithPortugueseMonthNames)
{
    EXPECT_EQ(FormatLongTime(at(2026, 12, 7, 15, 0, 0)), "15:00:00 7 dezembro 2026");
    EXPECT_EQ(FormatLongTime(at(1999, 3, 21, 0, 5, 9)), "00:05:09 21 março 1999");
    // Minutes are cut, not rounded: 07:03:59 is 07:03.
    EXPECT_EQ(FormatPhaseTime(at(2026, 11, 9, 7, 3, 59)), "07:03 UTC 9 novembro 2026");
    EXPECT_EQ(UpperMonthName(3), "MARÇO");
    EXPECT_EQ(UpperMonthName(12), "DEZEMBRO");
    EXPECT_EQ(UpperMonthName(0), "");
    EXPECT_EQ(UpperMonthName(13), "");
}

TEST(MoonFormat, JulianDayWidth)
{
    EXPECT_EQ(FormatJulianDay(123.5L), "   123.50000");
    // Seven whole digits need 13 characters: all of them, no leading blank.
    EXPECT_EQ(FormatJulianDay(2461381.604166L), "2461381.60417");
}

TEST(MoonFormat, Distances)
{
    // Whole kilometres round halves to even.
    EXPECT_EQ(FormatMoonDistance(368409.5L), "368410 kilometers, 57.8 earth radii.");
    EXPECT_EQ(FormatMoonDistance(368408.5L), "368408 kilometers, 57.8 earth radii.");
    EXPECT_EQ(FormatMoonDistance(6378.15L), "6378 kilometers,  1.0 earth radii.");
    EXPECT_EQ(FormatSunDistance(0.99766L), "149247810 kilometers,  0.998 astronomical units.");
}

TEST(MoonFormat, AgeInDaysHoursAndMinutes)
{
    EXPECT_EQ(FormatMoonAge(27.776411L), "27 days, 18 hours, 38 minutes.");
    EXPECT_EQ(FormatMoonAge(0.0L), "0 days, 0 hours, 0 minutes.");
    // The fraction is rounded to milliseconds first; a day's worth carries into the days.
    EXPECT_EQ(FormatMoonAge(2.0L - 1e-10L), "2 days, 0 hours, 0 minutes.");
    EXPECT_EQ(FormatMoonAge(1.0L + (59.0L * 60 + 59.9996L) / 86400), "1 days, 1 hours, 0 minutes.");
}

TEST(MoonFormat, PercentAndSubtends)
{
    EXPECT_EQ(IlluminatedPercent(0.125L), 12);
    EXPECT_EQ(IlluminatedPercent(0.375L), 38);
    EXPECT_EQ(IlluminatedPercent(0.036405L), 4);
    EXPECT_EQ(FormatPhasePercent(4), "4% (0% = New, 100% = Full)");
    EXPECT_EQ(FormatSubtend(1946.06L), "0.5406");
    EXPECT_EQ(FormatSubtend(36000.0L), "10.0000");
}

}  // namespace
}  // namespace moon
