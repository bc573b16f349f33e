#include <gtest/gtest.h>

#include "moon/core/Astronomy.h"
#include "moon/core/MoonFormat.h"
#include "moon/core/PercentChange.h"
#include "moon/tests/MoonTestSupport.h"

using moon::test_support::at;

namespace {

constexpr common::Moment kSecond = 1.0 / 86400.0;
constexpr common::Moment kMinute = 1.0 / 1440.0;

int percentAt(common::Moment t) { return moon::IlluminatedPercent(moon::MoonIllumination(t)); }

// The reference: walking minute by minute until the shown percentage changes.
common::Moment firstChangeByMinutes(common::Moment t) {
    const int p = percentAt(t);
    common::Moment m = t;
    while (percentAt(m) == p) m += kMinute;
    return m;
}

}  // namespace

// Around the first quarter of 17/12/2026 the percentage moves every two hours or so, around
// the full moon of 24/12/2026 it rests at 100 for many hours, and at the new moon at 0.
TEST(NextPercentChange, AgreesWithAMinuteByMinuteWalk) {
    for (common::Moment t : {at(2026, 12, 17, 5, 43), at(2026, 12, 20, 12, 0), at(2026, 12, 24, 1, 29),
                             at(2026, 12, 9, 0, 53), at(2027, 1, 1, 23, 59, 59)}) {
        const auto change = moon::NextPercentChange(t, 2.0);
        ASSERT_TRUE(change) << t;
        const common::Moment walked = firstChangeByMinutes(t);
        EXPECT_GT(*change, walked - kMinute - kSecond) << t;
        EXPECT_LE(*change, walked) << t;
        EXPECT_NE(percentAt(*change), percentAt(t));
        EXPECT_EQ(percentAt(*change - 2 * kSecond), percentAt(t));
    }
}

TEST(NextPercentChange, NothingWithinTheHorizonWhenThePercentageRests) {
    const common::Moment full = at(2026, 12, 24, 1, 29);
    ASSERT_EQ(percentAt(full), 100);
    EXPECT_FALSE(moon::NextPercentChange(full, 10 * kMinute));
    EXPECT_FALSE(moon::NextPercentChange(full, 0));
}
