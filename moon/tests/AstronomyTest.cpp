#include "moon/core/Astronomy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "moon/tests/MoonTestSupport.h"

namespace moon {
namespace {

using test_support::at;

struct NormalizeCase {
    const char* name;
    Extended angle;
    Extended expected;
};

TEST(NormalizeDegrees, ReducesToOneTurn)
{
    const NormalizeCase cases[] = {
        {"negative tenth", -0.1L, 359.9L},
        {"one and a half turns", 540, 180},
        {"half a turn rounds to zero turns", 180, 180},
        {"minus half a turn", -180, 180},
        {"minus one and a half turns", -540, 180},
        {"whole turn", 360, 0},
        {"zero", 0, 0},
        {"many turns", 360.0L * 1000 + 30, 30},
        {"many negative turns", -360.0L * 1000 - 30, 330},
        {"large but in range", 2.0e9L, 200},  // 5555556 turns, -160, then + 360
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR_X(NormalizeDegrees(c.angle), c.expected, 1e-12L);
    }
}

TEST(NormalizeDegrees, StaysBelow360ForATinyNegativeAngle)
{
    // -1e-20 + 360 is exactly 360 in extended precision.
    const Extended result = NormalizeDegrees(-1e-20L);
    EXPECT_GE(result, 0);
    EXPECT_LT(result, 360);
}

TEST(NormalizeDegrees, RaisesOverflowWhenTheWholeDegreesDoNotFit32Bits)
{
    // 360 x 5965233 is above 2^31 - 1.
    EXPECT_NO_THROW(NormalizeDegrees(360.0L * 5965232));
    EXPECT_THROW(NormalizeDegrees(360.0L * 5965233), OverflowError);
    EXPECT_THROW(NormalizeDegrees(-360.0L * 5965233), OverflowError);
    EXPECT_THROW(NormalizeDegrees(8.0e11L), OverflowError);
    EXPECT_THROW(NormalizeDegrees(std::numeric_limits<Extended>::infinity()), OverflowError);
    EXPECT_THROW(NormalizeDegrees(std::numeric_limits<Extended>::quiet_NaN()), OverflowError);
    EXPECT_THROW(SinDeg(1e12L), OverflowError);
}

TEST(DegreeFunctions, WorkOnTheReducedAngle)
{
    EXPECT_NEAR_X(SinDeg(30 + 360.0L * 1000), 0.5L, 1e-15L);
    EXPECT_NEAR_X(CosDeg(-300), 0.5L, 1e-15L);
    EXPECT_NEAR_X(TanDeg(45 - 720), 1, 1e-15L);
    EXPECT_NEAR_X(ArcSinDeg(0.5L), 30, 1e-14L);
    EXPECT_NEAR_X(ArcSinDeg(-1), -90, 1e-14L);
    EXPECT_NEAR_X(ArcTan2Deg(-1, -1), -135, 1e-14L);
    EXPECT_NEAR_X(ArcTan2Deg(1, -1), 135, 1e-14L);
}

TEST(DegreeFunctions, ArcTan2DegIsClosedAtPlus180)
{
    EXPECT_EQ(ArcTan2Deg(0.0L, -1), 180);
    EXPECT_EQ(ArcTan2Deg(-0.0L, -1), 180);
    EXPECT_GT(ArcTan2Deg(-1e-30L, -1), -180);
}

TEST(JulianDay, ConvertsBothWaysAroundJ2000)
{
    const common::Moment noon2000 = at(2000, 1, 1, 12);
    EXPECT_EQ(DateToJulian(noon2000), 2451545.0L);
    EXPECT_EQ(JulianToDate(2451545.0L), noon2000);
    EXPECT_EQ(DateToJulian(0), 2415018.5L);
}

TEST(JulianDay, StopsAtTheGregorianReform)
{
    const common::Moment oct14 = at(1582, 10, 14);
    const common::Moment oct15 = at(1582, 10, 15);
    // The engine reads moments as a continuous count of days, so one second after midnight of
    // that day lies above it (the stored form of pre-1900 times is not the engine's concern).
    const common::Moment oneSecondLater = oct14 + 1.0 / 86400;
    EXPECT_EQ(DateToJulian(oct14), 0);
    EXPECT_EQ(DateToJulian(oct14 - 1), 0);
    EXPECT_NE(DateToJulian(oneSecondLater), 0);
    EXPECT_NEAR_X(DateToJulian(oneSecondLater), 2299159.5L + 1.0L / 86400, 1e-9L);
    EXPECT_EQ(DateToJulian(oct15), 2299160.5L);

    EXPECT_EQ(JulianToDate(2299160.5L), oct15);
    EXPECT_EQ(JulianToDate(2299160.4L), 0);
    EXPECT_EQ(JulianToDate(0), 0);
}

// Meeus example 45.a (the Moon on 12 April 1992 0h) and 24.a (the Sun on 13 October 1992 0h),
// here without the dynamical-time correction and, for the Sun, with both aberration terms.
struct PositionCase {
    const char* field;
    Extended computed;
    Extended expected;
    Extended tolerance;  // half a unit of the last digit given
};

void expectPositions(const PositionCase (&cases)[5])
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_NEAR_X(c.computed, c.expected, c.tolerance);
    }
}

TEST(Positions, MoonOn12April1992)
{
    TCelestialPosition p;
    MoonPosition(p, at(1992, 4, 12));
    expectPositions({
        {"Longitude", p.Longitude, 133.1673L, 0.00005L},
        {"Latitude", p.Latitude, -3.2291L, 0.00005L},
        {"Distance", p.Distance, 368409.7L, 0.05L},
        {"RightAscension", p.RightAscension, 134.6885L, 0.00005L},
        {"Declination", p.Declination, 13.7684L, 0.00005L},
    });
}

TEST(Positions, SunOn13October1992WithNegativeRightAscension)
{
    TCelestialPosition p;
    SunPosition(p, at(1992, 10, 13));
    expectPositions({
        {"Longitude", p.Longitude, 199.9076L, 0.00005L},
        {"Latitude", p.Latitude, 0, 0},
        {"Distance", p.Distance, 149248102.0L, 0.5L},
        {"RightAscension", p.RightAscension, -161.6204L, 0.00005L},
        {"Declination", p.Declination, -7.7846L, 0.00005L},
    });
    EXPECT_NEAR_X(SunDistanceAU(at(1992, 10, 13)), 0.99766L, 0.000005L);
}

TEST(Positions, NutationLeavesTheLongitudeInOneTurnAndKeepsTheLatitude)
{
    TCelestialPosition p;
    p.Longitude = 359.999999L;
    p.Latitude = 1.5L;
    ApplyNutation(p, at(1992, 4, 12));
    // Nutation in longitude on that day is about +0.0046 degree, which carries past 360.
    EXPECT_GE(p.Longitude, 0);
    EXPECT_LT(p.Longitude, 0.01L);
    EXPECT_EQ(p.Latitude, 1.5L);
}

TEST(DerivedQuantities, OnTheSeventhOfDecember2026)
{
    const common::Moment t = at(2026, 12, 7, 2, 30);
    EXPECT_NEAR_X(MoonAge(t), 27.78L, 0.005L);
    EXPECT_NEAR_X(MoonIllumination(t), 0.036L, 0.0005L);
}

TEST(DerivedQuantities, DiametersFollowTheDistances)
{
    const common::Moment t = at(1992, 4, 12);
    // 2 x 358473400 / 368409.7 km and 2 x 959.63" at 1.00 AU.
    EXPECT_NEAR_X(MoonDiameterArcsec(t), 1946.06L, 0.01L);
    EXPECT_NEAR_X(MoonDistanceKm(t), 368409.7L, 0.05L);
    EXPECT_NEAR_X(SunDiameterArcsec(at(1992, 10, 13)), 2 * 959.63L / 0.997662L, 0.01L);
}

TEST(DerivedQuantities, PhaseAngleChangesSignAtNewMoonAndIsZeroAtFull)
{
    const common::Moment newMoon = NextPhase(mpNew, at(2024, 3, 1));
    const Extended before = MoonPhaseAngle(newMoon - 1.0 / 24);
    const Extended after = MoonPhaseAngle(newMoon + 1.0 / 24);
    EXPECT_LT(before, -170);
    EXPECT_GT(after, 170);
    EXPECT_LT(MoonIllumination(newMoon), 0.001L);
    EXPECT_NEAR_X(MoonAge(newMoon + 0.5), 0.5L, 0.1L);

    const common::Moment full = NextPhase(mpFull, newMoon);
    EXPECT_LT(std::fabs(MoonPhaseAngle(full)), 5);
    EXPECT_GT(MoonIllumination(full), 0.998L);
    EXPECT_GT(MoonPhaseAngle(full - 2), 0);  // waxing
    EXPECT_LT(MoonPhaseAngle(full + 2), 0);  // waning
}

TEST(DerivedQuantities, HalfLitAtTheQuarters)
{
    common::Moment t = at(1995, 1, 1);
    for (int i = 0; i < 24; ++i) {
        for (TMoonPhase quarter : {mpFirstQuarter, mpLastQuarter}) {
            const common::Moment q = NextPhase(quarter, t);
            SCOPED_TRACE(test_support::toMinute(q));
            EXPECT_NEAR_X(MoonIllumination(q), 0.5L, 0.005L);
        }
        t += 45.3;
    }
}

}  // namespace
}  // namespace moon
