#include "moon/core/Astronomy.h"

#include <gtest/gtest.h>

#include "moon/tests/MoonTestSupport.h"

namespace moon {
namespace {

using test_support::at;
using test_support::toMinute;

constexpr TMoonPhase kPhases[] = {mpNew, mpFirstQuarter, mpFull, mpLastQuarter};

TEST(PhaseArguments, NearestLunationAndQuarterSteps)
{
    const common::Moment t = at(2000, 1, 3);
    EXPECT_EQ(PhaseArguments(mpNew, t).k, 0);
    EXPECT_EQ(PhaseArguments(mpFirstQuarter, t).k, 0.25L);
    EXPECT_EQ(PhaseArguments(mpFull, t).k, 0.5L);
    EXPECT_EQ(PhaseArguments(mpLastQuarter, t).k, 0.75L);
    EXPECT_EQ(PhaseArguments(mpNew, at(2026, 12, 7, 2, 30)).k, 333);
    EXPECT_EQ(PhaseArguments(mpNew, at(1977, 2, 15)).k, -283);  // Meeus example 47.a
    EXPECT_EQ(PhaseArguments(mpNew, t).JDE, 2451550.09765L);
    EXPECT_EQ(PhaseArguments(mpNew, t).E, 1);
}

TEST(PhaseTime, FirstNewMoonOf2000)
{
    EXPECT_EQ(toMinute(PhaseTime(mpNew, at(2000, 1, 3))), "06/01/2000 18:14");
}

TEST(PhaseTime, DependsOnlyOnTheLunation)
{
    // Moments a week apart that share k must give the very same phase time, to the last bit.
    for (TMoonPhase phase : kPhases) {
        SCOPED_TRACE(static_cast<int>(phase));
        const common::Moment a = at(2026, 11, 25);
        const common::Moment b = at(2026, 12, 2);
        ASSERT_EQ(PhaseArguments(phase, a).k, PhaseArguments(phase, b).k);
        EXPECT_EQ(PhaseArguments(phase, a).E, PhaseArguments(phase, b).E);
        EXPECT_EQ(PhaseTime(phase, a), PhaseTime(phase, b));
    }
}

TEST(PhaseTime, OtherOrdinalsGetNoPeriodicCorrection)
{
    // Ordinal 4 is a whole lunation on from the new moon, without the new-moon terms: the
    // mean new moon plus the additional corrections only, within their 0.0013-day sum.
    const common::Moment t = at(2000, 1, 3);
    const TPhaseArguments a = PhaseArguments(static_cast<TMoonPhase>(4), t);
    EXPECT_EQ(a.k, 1);
    EXPECT_NEAR(PhaseTime(static_cast<TMoonPhase>(4), t), JulianToDate(a.JDE), 0.0014);
}

TEST(PhaseSearch, TheLunationAroundTheSeventhOfDecember2026)
{
    const common::Moment t = at(2026, 12, 7, 2, 30);
    const common::Moment lastNew = LastPhase(mpNew, t);
    EXPECT_EQ(toMinute(lastNew), "09/11/2026 07:03");
    EXPECT_EQ(toMinute(NextPhase(mpFirstQuarter, lastNew)), "17/11/2026 11:48");
    EXPECT_EQ(toMinute(NextPhase(mpFull, lastNew)), "24/11/2026 14:54");
    EXPECT_EQ(toMinute(NextPhase(mpLastQuarter, lastNew)), "01/12/2026 06:09");
    EXPECT_EQ(toMinute(NextPhase(mpNew, t)), "09/12/2026 00:53");
    EXPECT_EQ(LunationNumber(t), 1285);
}

// Every 9.37 days over two centuries, each phase: the search brackets t with two consecutive
// phases, and from exactly a phase moment both searches return that moment. A phase time that
// drifted with the moment it is searched from would break the last two checks.
TEST(PhaseSearch, BracketsEveryMomentAndIsExactAtAPhase)
{
    int checked = 0;
    for (common::Moment t = at(1900, 1, 1, 5, 17); t < at(2100, 1, 1); t += 9.37) {
        for (TMoonPhase phase : kPhases) {
            const common::Moment last = LastPhase(phase, t);
            const common::Moment next = NextPhase(phase, t);
            ASSERT_LE(last, t) << toMinute(t) << " phase " << int(phase);
            ASSERT_GE(next, t) << toMinute(t) << " phase " << int(phase);
            // Two consecutive phases of one kind are 29.2 to 30 days apart, more for none.
            if (next != last) {
                ASSERT_GT(next - last, 29.0) << toMinute(t) << " phase " << int(phase);
                ASSERT_LT(next - last, 30.2) << toMinute(t) << " phase " << int(phase);
            }
            ASSERT_EQ(LastPhase(phase, last), last) << toMinute(last) << " phase " << int(phase);
            ASSERT_EQ(NextPhase(phase, last), last) << toMinute(last) << " phase " << int(phase);
            ASSERT_EQ(LastPhase(phase, next), next) << toMinute(next) << " phase " << int(phase);
            ++checked;
        }
    }
    EXPECT_GT(checked, 30000);
}

TEST(PhaseSearch, QuartersFollowEachOtherInOrder)
{
    common::Moment t = at(1950, 6, 1);
    for (int i = 0; i < 300; ++i, t += 23.1) {
        const common::Moment n = LastPhase(mpNew, t);
        const common::Moment q1 = NextPhase(mpFirstQuarter, n);
        const common::Moment f = NextPhase(mpFull, n);
        const common::Moment q3 = NextPhase(mpLastQuarter, n);
        const common::Moment n2 = NextPhase(mpNew, n + 1);
        ASSERT_LT(n, q1) << toMinute(t);
        ASSERT_LT(q1, f) << toMinute(t);
        ASSERT_LT(f, q3) << toMinute(t);
        ASSERT_LT(q3, n2) << toMinute(t);
        ASSERT_NEAR(n2 - n, 29.53, 0.4) << toMinute(t);
    }
}

TEST(LunationNumber, FirstLunationBeginsOn17January1923)
{
    const common::Moment first = LastPhase(mpNew, at(1923, 2, 1));
    const common::Moment second = NextPhase(mpNew, at(1923, 2, 1));
    ASSERT_EQ(toMinute(first), "17/01/1923 02:41");
    ASSERT_EQ(toMinute(second).substr(0, 10), "15/02/1923");

    EXPECT_EQ(LunationNumber(first - 1.0 / 86400), 0);
    EXPECT_EQ(LunationNumber(first), 1);
    EXPECT_EQ(LunationNumber(first + 15), 1);
    EXPECT_EQ(LunationNumber(second - 1.0 / 86400), 1);
    EXPECT_EQ(LunationNumber(second), 2);
    EXPECT_EQ(LunationNumber(second + 1.0 / 86400), 2);
}

TEST(LunationNumber, CountsOnePerNewMoonAcrossTheCenturies)
{
    common::Moment newMoon = NextPhase(mpNew, at(1900, 1, 1));
    std::int32_t previous = LunationNumber(newMoon);
    for (int i = 0; i < 2500; ++i) {
        newMoon = NextPhase(mpNew, newMoon + 1);
        const std::int32_t n = LunationNumber(newMoon);
        ASSERT_EQ(n, previous + 1) << toMinute(newMoon);
        ASSERT_EQ(LunationNumber(newMoon - 1.0 / 86400), previous) << toMinute(newMoon);
        previous = n;
    }
}

TEST(LunationNumber, RaisesOverflowFarBeyondTheCalendar)
{
    EXPECT_THROW(LunationNumber(1.0e11), OverflowError);
}

}  // namespace
}  // namespace moon
