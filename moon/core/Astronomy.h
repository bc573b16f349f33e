#pragma once

// The Moon and Sun engine of Meeus, Astronomical Algorithms, first edition (1991): nutation and
// obliquity (chapter 21), solar coordinates (chapter 24), the Moon's position (chapter 45), its
// illuminated fraction (chapter 46) and the times of its phases (chapter 47). Every operation is
// a pure function of its arguments and works in extended precision (long double, 80 bits here).
// Moments are common::Moment in universal time; no dynamical-time correction is applied.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "common/Moment.h"

namespace moon {

using Extended = long double;

// Raised where a whole count no longer fits the engine's 32-bit integers.
class OverflowError : public std::overflow_error {
public:
    explicit OverflowError(const std::string& message) : std::overflow_error(message) {}
};

struct TCelestialPosition {
    Extended Longitude = 0;       // apparent ecliptic longitude, degrees, [0, 360)
    Extended Latitude = 0;        // ecliptic latitude, degrees
    Extended Distance = 0;        // kilometres from the centre of the Earth
    Extended RightAscension = 0;  // degrees, (-180, 180]
    Extended Declination = 0;     // degrees
};

// The ordinal counts quarters of a lunation.
enum TMoonPhase : std::uint8_t { mpNew = 0, mpFirstQuarter = 1, mpFull = 2, mpLastQuarter = 3 };

// Mean phase and the arguments of Meeus chapter 47 for one lunation.
struct TPhaseArguments {
    Extended k = 0;
    Extended JDE = 0;
    Extended M = 0;
    Extended MPrime = 0;
    Extended F = 0;
    Extended Omega = 0;
    Extended E = 0;
};

// The angle reduced to [0, 360). Throws OverflowError when 360 times its turn count does not fit
// a 32-bit integer (beyond about 2.1e9 degrees) or the angle is not finite.
Extended NormalizeDegrees(Extended angle);
Extended SinDeg(Extended angle);
Extended CosDeg(Extended angle);
Extended TanDeg(Extended angle);
// Degrees in (-180, 180].
Extended ArcTan2Deg(Extended y, Extended x);
Extended ArcSinDeg(Extended x);

// Julian Day of a moment; 0 for moments at or before 14 October 1582 00:00.
Extended DateToJulian(common::Moment t);
// Moment of a Julian Day; 0 for days before 15 October 1582.
common::Moment JulianToDate(Extended jd);

// Adds the nutation in longitude to P.Longitude and sets the equatorial coordinates.
void ApplyNutation(TCelestialPosition& P, common::Moment t);
void SunPosition(TCelestialPosition& P, common::Moment t);
void MoonPosition(TCelestialPosition& P, common::Moment t);

TPhaseArguments PhaseArguments(TMoonPhase phase, common::Moment t);
// The moment of the phase in the lunation whose k is nearest to t.
common::Moment PhaseTime(TMoonPhase phase, common::Moment t);
// The latest moment of the phase at or before t, and the earliest at or after t.
common::Moment LastPhase(TMoonPhase phase, common::Moment t);
common::Moment NextPhase(TMoonPhase phase, common::Moment t);

// Degrees in (-180, 180): about +-180 at new moon, 0 at full, positive while waxing.
Extended MoonPhaseAngle(common::Moment t);
Extended MoonIllumination(common::Moment t);
// Days since the last conjunction in longitude.
Extended MoonAge(common::Moment t);
// The lunation that began with the new moon of 17 January 1923 is number 1. Throws
// OverflowError when the count reaches the largest 32-bit integer.
std::int32_t LunationNumber(common::Moment t);
Extended SunDistanceAU(common::Moment t);
Extended MoonDistanceKm(common::Moment t);
Extended SunDiameterArcsec(common::Moment t);
Extended MoonDiameterArcsec(common::Moment t);

// Rounds to the nearest whole number, halves to the even neighbour, whatever the FPU mode.
Extended RoundHalfEven(Extended x);

}  // namespace moon
