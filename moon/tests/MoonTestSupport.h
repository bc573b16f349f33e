#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "common/DateText.h"
#include "common/Moment.h"

namespace moon::test_support {

// EXPECT_NEAR for extended values, which gtest would squeeze through a double.
inline ::testing::AssertionResult nearExtended(const char* actualText, const char* expectedText, const char*,
                                               long double actual, long double expected, long double tolerance)
{
    const long double error = std::fabs(actual - expected);
    if (error <= tolerance)
        return ::testing::AssertionSuccess();
    char text[160];
    std::snprintf(text, sizeof text, "%.12Lg vs %.12Lg: off by %.3Lg, more than %.3Lg", actual, expected,
                  error, tolerance);
    return ::testing::AssertionFailure() << actualText << " is not near " << expectedText << ": " << text;
}

#define EXPECT_NEAR_X(actual, expected, tolerance) \
    EXPECT_PRED_FORMAT3(::moon::test_support::nearExtended, actual, expected, tolerance)

inline common::Moment at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return common::combine(*common::encodeDate(year, month, day), *common::encodeTime(hour, minute, second));
}

// "dd/mm/yyyy hh:mm" of a moment after 1899 cut to the minute, not rounded, as the book prints
// phase times. (Decoding through common rounds to the millisecond first, which could carry
// 00:52:59.9997 over to 00:53.)
inline std::string toMinute(common::Moment m)
{
    const long minutes = static_cast<long>(std::floor(m * 1440.0));
    const long day = minutes / 1440;
    const long minuteOfDay = minutes % 1440;
    char clock[8];
    std::snprintf(clock, sizeof clock, "%02ld:%02ld", minuteOfDay / 60, minuteOfDay % 60);
    return common::dateText(static_cast<common::Moment>(day)) + " " + clock;
}

}  // namespace moon::test_support
