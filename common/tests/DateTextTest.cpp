#include <gtest/gtest.h>

#include "common/DateText.h"

using namespace common;

TEST(DateText, WritesFixedForms) {
    const Moment m = *encodeDate(2027, 1, 3) + *encodeTime(9, 5, 7);
    EXPECT_EQ(dateText(m), "03/01/2027");
    EXPECT_EQ(timeText(m), "09:05:07");
    EXPECT_EQ(dateTimeText(m), "03/01/2027 09:05:07");
    EXPECT_EQ(dateTimeText(*encodeDate(2027, 1, 3)), "03/01/2027");
    EXPECT_EQ(dateTimeText(*encodeDate(2027, 1, 3) + *encodeTime(0, 0, 1)), "03/01/2027 00:00:01");
}

TEST(DateText, ReadsDates) {
    struct Case { const char* text; bool ok; int y, m, d; };
    const Case cases[] = {
        {"03/01/2027", true, 2027, 1, 3}, {"3/1/2027", true, 2027, 1, 3},
        {" 29/02/2024 ", true, 2024, 2, 29}, {"1/1/27", true, 2027, 1, 1},
        {"1/1/99", true, 1999, 1, 1}, {"29/02/2023", false, 0, 0, 0},
        {"00/00/0000", false, 0, 0, 0}, {"03-01-2027", false, 0, 0, 0},
        {"03/01", false, 0, 0, 0}, {"", false, 0, 0, 0}, {"a3/01/2027", false, 0, 0, 0},
        {"03/01/202", false, 0, 0, 0}, {"03/01/2027/1", false, 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto m = parseDate(c.text);
        ASSERT_EQ(m.has_value(), c.ok);
        if (c.ok) { EXPECT_EQ(decodeDate(*m), (CivilDate{c.y, c.m, c.d})); }
    }
}

TEST(DateText, ReadsTimes) {
    struct Case { const char* text; bool ok; int h, m, s; };
    const Case cases[] = {
        {"09:00:00", true, 9, 0, 0}, {"10:30", true, 10, 30, 0}, {"7:05:09", true, 7, 5, 9},
        {"23:59:59", true, 23, 59, 59}, {"24:00", false, 0, 0, 0}, {"10", false, 0, 0, 0},
        {"10:3x", false, 0, 0, 0}, {"10:60", false, 0, 0, 0}, {"", false, 0, 0, 0},
        {"1:2:3:4", false, 0, 0, 0}, {"abc", false, 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto t = parseTime(c.text);
        ASSERT_EQ(t.has_value(), c.ok);
        if (c.ok) { EXPECT_EQ(decodeTime(*t), (TimeOfDay{c.h, c.m, c.s, 0})); }
    }
}

TEST(DateText, DateWithTimeRoundTrips) {
    const Moment m = *encodeDate(1999, 12, 31) + *encodeTime(23, 59, 58);
    const auto back = parseDateTime(dateTimeText(m));
    ASSERT_TRUE(back);
    EXPECT_EQ(dateTimeText(*back), "31/12/1999 23:59:58");
    EXPECT_EQ(parseDateTime("31/12/1999"), encodeDate(1999, 12, 31));
    EXPECT_FALSE(parseDateTime("31/12/1999 25:00"));
}
