#include <gtest/gtest.h>

#include "common/DateElement.h"

using namespace common;

namespace {

struct Case {
    const char* name;
    CivilDate from;
    DateElement which;
    int value;
    CivilDate expected;
};

}  // namespace

TEST(DateElement, StepsAndClicksFollowTheCorrectionRule) {
    using E = DateElement;
    const Case cases[] = {
        // The worked examples.
        {"31/01/2004 month forward", {2004, 1, 31}, E::Month, 2, {2004, 2, 28}},
        {"29/02/2004 year forward", {2004, 2, 29}, E::Year, 2005, {2005, 2, 28}},
        {"31/03/2004 month forward", {2004, 3, 31}, E::Month, 4, {2004, 4, 30}},
        {"29/02/2004 year back", {2004, 2, 29}, E::Year, 2003, {2003, 2, 28}},
        // February counts 28 for a 31st even in a leap year; a 30th too.
        {"31/01/2024 to February", {2024, 1, 31}, E::Month, 2, {2024, 2, 28}},
        {"30/01/2023 to February", {2023, 1, 30}, E::Month, 2, {2023, 2, 28}},
        {"30/03/2024 to February", {2024, 3, 30}, E::Month, 2, {2024, 2, 28}},
        {"29/01/2024 to February keeps 29", {2024, 1, 29}, E::Month, 2, {2024, 2, 29}},
        {"29/01/2023 to February", {2023, 1, 29}, E::Month, 2, {2023, 2, 28}},
        {"31/08 to September", {2026, 8, 31}, E::Month, 9, {2026, 9, 30}},
        {"30/04 to May keeps 30", {2026, 4, 30}, E::Month, 5, {2026, 5, 30}},
        {"31/05 to July keeps 31", {2026, 5, 31}, E::Month, 7, {2026, 7, 31}},
        {"28/02/2023 year forward keeps 28", {2023, 2, 28}, E::Year, 2024, {2024, 2, 28}},
        {"29/02/2024 four years on", {2024, 2, 29}, E::Year, 2028, {2028, 2, 29}},
        // The month buttons never change the year.
        {"January month back", {2026, 1, 15}, E::Month, 0, {2026, 1, 15}},
        {"December month forward", {2026, 12, 15}, E::Month, 13, {2026, 12, 15}},
        {"same month", {2026, 5, 31}, E::Month, 5, {2026, 5, 31}},
        // Days: only those of the shown month, and a 31st picked stays.
        {"click the 31st of January", {2026, 1, 10}, E::Day, 31, {2026, 1, 31}},
        {"day 31 in April refused", {2026, 4, 10}, E::Day, 31, {2026, 4, 10}},
        {"day 29 in February 2023 refused", {2023, 2, 10}, E::Day, 29, {2023, 2, 10}},
        {"day 29 in February 2024", {2024, 2, 10}, E::Day, 29, {2024, 2, 29}},
        {"day 0 refused", {2026, 4, 10}, E::Day, 0, {2026, 4, 10}},
        // The outer limits: always a real date.
        {"year back from year 1", {1, 3, 5}, E::Year, 0, {1, 3, 5}},
        {"negative year", {2026, 3, 5}, E::Year, -4, {2026, 3, 5}},
        {"year forward from 9999", {9999, 12, 31}, E::Year, 10000, {9999, 12, 31}},
        {"29/02/2000 to 1900", {2000, 2, 29}, E::Year, 1900, {1900, 2, 28}},
        {"29/02/2096 to 2100", {2096, 2, 29}, E::Year, 2100, {2100, 2, 28}},
        {"29/02/1600 to 2000 keeps 29", {1600, 2, 29}, E::Year, 2000, {2000, 2, 29}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CivilDate got = setDateElement(c.from, c.which, c.value);
        EXPECT_EQ(got, c.expected) << got.day << "/" << got.month << "/" << got.year;
        EXPECT_TRUE(isValidDate(got.year, got.month, got.day));
    }
}
