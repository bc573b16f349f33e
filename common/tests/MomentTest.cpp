#include <gtest/gtest.h>

#include "common/Moment.h"

using namespace common;

TEST(Moment, KnownDayNumbers) {
    struct Case { int y, m, d; double expected; };
    const Case cases[] = {
        {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 1, 1, 2}, {1900, 3, 1, 61},
        {2000, 1, 1, 36526}, {2026, 12, 7, 46363}, {1899, 12, 29, -1}, {1, 1, 1, -693593},
        {9999, 12, 31, 2958465}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.d << "/" << c.m << "/" << c.y);
        ASSERT_TRUE(encodeDate(c.y, c.m, c.d).has_value());
        EXPECT_EQ(*encodeDate(c.y, c.m, c.d), c.expected);
        EXPECT_EQ(decodeDate(c.expected), (CivilDate{c.y, c.m, c.d}));
    }
}

TEST(Moment, InvalidDatesAndTimesAreRefused) {
    EXPECT_FALSE(encodeDate(2023, 2, 29));
    EXPECT_FALSE(encodeDate(1900, 2, 29));
    EXPECT_TRUE(encodeDate(2000, 2, 29));
    EXPECT_FALSE(encodeDate(2024, 13, 1));
    EXPECT_FALSE(encodeDate(0, 1, 1));
    EXPECT_FALSE(encodeTime(24, 0, 0));
    EXPECT_FALSE(encodeTime(10, 60, 0));
}

TEST(Moment, DecodingRoundsToTheMillisecondAndCarriesIntoTheNextDay) {
    const Moment nineThirty = *encodeDate(2027, 1, 3) + *encodeTime(9, 30, 0);
    EXPECT_EQ(decodeTime(nineThirty - 1e-9), (TimeOfDay{9, 30, 0, 0}));
    const Moment almostMidnight = *encodeDate(2027, 1, 3) + (kMsPerDay - 0.2) / kMsPerDay;
    EXPECT_EQ(decodeDate(almostMidnight), (CivilDate{2027, 1, 4}));
    EXPECT_EQ(decodeTime(almostMidnight), (TimeOfDay{}));
}

TEST(Moment, NegativeMomentsKeepTheirTimeOfDayForward) {
    const Moment m = combine(-1, *encodeTime(6, 0, 0));
    EXPECT_DOUBLE_EQ(m, -1.25);
    EXPECT_EQ(decodeDate(m), (CivilDate{1899, 12, 29}));
    EXPECT_EQ(decodeTime(m), (TimeOfDay{6, 0, 0, 0}));
}

TEST(Moment, TruncationAndWeekDays) {
    const Moment m = *encodeDate(2026, 12, 24) + *encodeTime(13, 45, 59, 999);
    EXPECT_EQ(decodeTime(truncateToSecond(m)), (TimeOfDay{13, 45, 59, 0}));
    EXPECT_EQ(decodeTime(truncateToMinute(m)), (TimeOfDay{13, 45, 0, 0}));
    EXPECT_EQ(dayOfWeek(*encodeDate(2026, 12, 24)), 5);  // a Thursday
    EXPECT_EQ(dayOfWeek(*encodeDate(2026, 12, 27)), 1);  // a Sunday
    EXPECT_EQ(dayOfWeek(-1), 6);                         // 29/12/1899, a Friday
    EXPECT_EQ(daysBetweenDates(m, *encodeDate(2026, 12, 23) + 0.9), 1);
}

TEST(Moment, DaysInMonthFollowsTheGregorianRule) {
    EXPECT_EQ(daysInMonth(2024, 2), 29);
    EXPECT_EQ(daysInMonth(2100, 2), 28);
    EXPECT_EQ(daysInMonth(2000, 2), 29);
    EXPECT_EQ(daysInMonth(2026, 4), 30);
    EXPECT_EQ(daysInMonth(2026, 13), 0);
}
