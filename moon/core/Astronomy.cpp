#include "moon/core/Astronomy.h"

#include <climits>
#include <cmath>
#include <numbers>

#include "moon/core/AstronomyTables.h"

namespace moon {

namespace {

constexpr Extended kPi = std::numbers::pi_v<Extended>;
constexpr Extended kDegToRad = kPi / 180;
constexpr Extended kRadToDeg = 180 / kPi;

// Moments of the proleptic Gregorian dates that bound the engine's Julian Days, and of the
// epoch 1 January 2000 00:00.
constexpr common::Moment kMoment14Oct1582 = -115859.0;
constexpr common::Moment kMoment15Oct1582 = -115858.0;
constexpr common::Moment kMoment1Jan2000 = 36526.0;
constexpr Extended kJulianOf1Jan2000 = 2451544.5L;

constexpr Extended kSynodicMonth = 29.530589L;
constexpr Extended kKmPerAU = 149597869.0L;
constexpr Extended kAUPerKm = 6.6845871982307449e-9L;

// Sine and cosine of one angle, reduced once.
struct SineCosine {
    Extended sine;
    Extended cosine;
};

SineCosine sinCosDeg(Extended angle)
{
    const Extended radians = NormalizeDegrees(angle) * kDegToRad;
    return {std::sin(radians), std::cos(radians)};
}

Extended centuriesSinceJ2000(common::Moment t)
{
    return (DateToJulian(t) - 2451545.0L) / 36525.0L;
}

// The eccentricity factor of chapters 45 and 47 raised to a term's power of E.
Extended eccentricityPower(Extended E, int power)
{
    if (power == 1 || power == -1)
        return E;
    if (power == 2 || power == -2)
        return E * E;
    return 1;
}

template <typename Terms>
Extended phaseTermSum(const Terms& terms, const TPhaseArguments& a, bool cosine)
{
    Extended sum = 0;
    for (const auto& term : terms) {
        const Extended argument =
            a.M * term.M + a.MPrime * term.Mprime + a.F * term.F + a.Omega * term.Omega;
        const Extended value = cosine ? CosDeg(argument) : SinDeg(argument);
        sum += term.coefficient * eccentricityPower(a.E, term.ePower) * value;
    }
    return sum;
}

}  // namespace

Extended RoundHalfEven(Extended x)
{
    const Extended below = std::floor(x);
    const Extended fraction = x - below;
    if (fraction > 0.5L)
        return below + 1;
    if (fraction < 0.5L)
        return below;
    return std::fmod(below, 2.0L) == 0 ? below : below + 1;
}

Extended NormalizeDegrees(Extended angle)
{
    if (!std::isfinite(angle))
        throw OverflowError("NormalizeDegrees: the angle is not a finite number");
    const Extended turns = RoundHalfEven(angle / 360);
    if (turns < static_cast<Extended>(INT32_MIN) || turns > static_cast<Extended>(INT32_MAX))
        throw OverflowError("NormalizeDegrees: the turn count does not fit a 32-bit integer");
    std::int32_t wholeDegrees = 0;
    if (__builtin_mul_overflow(std::int32_t{360}, static_cast<std::int32_t>(turns), &wholeDegrees))
        throw OverflowError("NormalizeDegrees: 360 times the turn count overflows a 32-bit integer");
    Extended result = angle - static_cast<Extended>(wholeDegrees);
    while (result < 0)
        result += 360;
    // A remainder a hair below zero comes back from the addition as exactly 360.
    if (result >= 360)
        result -= 360;
    return result;
}

Extended SinDeg(Extended angle) { return std::sin(NormalizeDegrees(angle) * kDegToRad); }
Extended CosDeg(Extended angle) { return std::cos(NormalizeDegrees(angle) * kDegToRad); }
Extended TanDeg(Extended angle) { return std::tan(NormalizeDegrees(angle) * kDegToRad); }

Extended ArcTan2Deg(Extended y, Extended x)
{
    const Extended result = std::atan2(y, x) * kRadToDeg;
    // atan2 answers -180 for a negative zero y; the range is closed at +180.
    return result <= -180 ? 180 : result;
}

Extended ArcSinDeg(Extended x) { return ArcTan2Deg(x, std::sqrt(1 - x * x)); }

Extended DateToJulian(common::Moment t)
{
    if (t <= kMoment14Oct1582)
        return 0;
    return static_cast<Extended>(t) + (kJulianOf1Jan2000 - kMoment1Jan2000);
}

common::Moment JulianToDate(Extended jd)
{
    if (jd >= DateToJulian(kMoment15Oct1582))
        return static_cast<common::Moment>(jd - kJulianOf1Jan2000 + kMoment1Jan2000);
    return 0;
}

void ApplyNutation(TCelestialPosition& P, common::Moment t)
{
    const Extended T = centuriesSinceJ2000(t);
    const Extended T2 = T * T;
    const Extended T3 = T2 * T;

    // Meeus chapter 21: the fundamental arguments for nutation.
    const Extended Omega = NormalizeDegrees(125.04452L - 1934.136261L * T + 0.0020708L * T2 + T3 / 450000);
    const Extended D = NormalizeDegrees(297.85036L + 445267.11148L * T - 0.0019142L * T2 + T3 / 189474);
    const Extended M = NormalizeDegrees(357.52772L + 35999.05034L * T - 0.0001603L * T2 - T3 / 300000);
    const Extended MPrime = NormalizeDegrees(134.96298L + 477198.867398L * T + 0.0086972L * T2 + T3 / 56250);
    const Extended F = NormalizeDegrees(93.27191L + 483202.017538L * T - 0.0036825L * T2 + T3 / 327270);

    Extended deltaPsi = 0;
    Extended deltaEpsilon = 0;
    for (const auto& row : tables::kNutation) {
        const Extended argument = D * row.D + M * row.M + MPrime * row.Mprime + F * row.F + Omega * row.Omega;
        const SineCosine sc = sinCosDeg(argument);
        deltaPsi += sc.sine * (row.S0 + 0.1L * row.S1 * T);
        deltaEpsilon += sc.cosine * (row.C0 + 0.1L * row.C1 * T);
    }
    deltaPsi = deltaPsi * 0.0001L / 3600;
    deltaEpsilon = deltaEpsilon * 0.0001L / 3600;

    const Extended meanObliquityArcsec = 84381.448L - 46.815L * T - 0.00059L * T2 + 0.001813L * T3;
    const Extended epsilon = meanObliquityArcsec / 3600 + deltaEpsilon;

    P.Longitude = NormalizeDegrees(P.Longitude + deltaPsi);
    const Extended lambda = P.Longitude;
    const Extended beta = P.Latitude;
    P.RightAscension = ArcTan2Deg(SinDeg(lambda) * CosDeg(epsilon) - TanDeg(beta) * SinDeg(epsilon), CosDeg(lambda));
    P.Declination = ArcSinDeg(SinDeg(beta) * CosDeg(epsilon) + CosDeg(beta) * SinDeg(epsilon) * SinDeg(lambda));
}

void SunPosition(TCelestialPosition& P, common::Moment t)
{
    const Extended T = centuriesSinceJ2000(t);
    const Extended T2 = T * T;
    const Extended T3 = T2 * T;

    // Meeus chapter 24, low accuracy.
    const Extended L0 = 280.46645L + 36000.76983L * T + 0.0003032L * T2;
    const Extended e = 0.016708617L - 0.000042037L * T - 0.0000001236L * T2;
    const Extended M = 357.5291L + 35999.0503L * T - 0.0001559L * T2 - 0.00000048L * T3;
    const Extended C = (1.9146L - 0.004817L * T - 0.000014L * T2) * SinDeg(M) +
                       (0.019993L - 0.000101L * T) * SinDeg(2 * M) + 0.00029L * SinDeg(3 * M);
    const Extended trueLongitude = NormalizeDegrees(L0 + C);
    const Extended trueAnomaly = M + C;
    const Extended R = 1.000001018L * (1 - e * e) / (1 + e * CosDeg(trueAnomaly));
    P.Distance = R * kKmPerAU;

    const Extended Omega = 125.04452L - 1934.136261L * T + 0.0020708L * T2 + T3 / 450000;
    // Both the fixed aberration of 0.00569 degree and the distance-dependent 20.4898"/R are
    // taken off, and ApplyNutation then adds the full nutation over the 0.00478 sin(Omega) term:
    // the program's solar longitudes have always been computed so, about 0.006 degree below
    // the book's apparent longitude.
    const Extended distanceAU = P.Distance * kAUPerKm;
    P.Longitude = NormalizeDegrees(trueLongitude - 0.00569L - 0.00478L * SinDeg(Omega) - 0.0056916111L / distanceAU);
    P.Latitude = 0;
    ApplyNutation(P, t);
}

void MoonPosition(TCelestialPosition& P, common::Moment t)
{
    const Extended T = centuriesSinceJ2000(t);
    const Extended T2 = T * T;
    const Extended T3 = T2 * T;
    const Extended T4 = T3 * T;

    // Meeus chapter 45; the degree functions reduce the arguments.
    const Extended Lp = 218.3164591L + 481267.88134236L * T - 0.0013268L * T2 + T3 / 538841 - T4 / 65194000;
    const Extended D = 297.8502042L + 445267.1115168L * T - 0.00163L * T2 + T3 / 545868 - T4 / 113065000;
    const Extended M = 357.5291092L + 35999.0502909L * T - 0.0001536L * T2 + T3 / 24490000;
    const Extended Mp = 134.9634114L + 477198.8676313L * T + 0.008997L * T2 + T3 / 69699 - T4 / 14712000;
    const Extended F = 93.2720993L + 483202.0175273L * T - 0.0034029L * T2 - T3 / 3526000 + T4 / 863310000;
    const Extended A1 = 119.75L + 131.849L * T;
    const Extended A2 = 53.09L + 479264.29L * T;
    const Extended A3 = 313.45L + 481266.484L * T;
    const Extended E = 1 - 0.002516L * T - 0.0000074L * T2;

    Extended sumL = 0;
    Extended sumR = 0;
    for (const auto& row : tables::kLongitudeDistance) {
        const Extended argument = D * row.D + M * row.M + Mp * row.Mprime + F * row.F;
        const Extended factor = eccentricityPower(E, row.M);
        const SineCosine sc = sinCosDeg(argument);
        sumR += row.sigmaR * factor * sc.cosine;
        sumL += row.sigmaL * factor * sc.sine;
    }
    sumL += 3958 * SinDeg(A1) + 1962 * SinDeg(Lp - F) + 318 * SinDeg(A2);

    Extended sumB = 0;
    for (const auto& row : tables::kLatitude) {
        const Extended argument = D * row.D + M * row.M + Mp * row.Mprime + F * row.F;
        sumB += row.sigmaB * eccentricityPower(E, row.M) * SinDeg(argument);
    }
    sumB += -2235 * SinDeg(Lp) + 382 * SinDeg(A3) + 175 * SinDeg(A1 - F) + 175 * SinDeg(A1 + F) +
            127 * SinDeg(Lp - Mp) - 115 * SinDeg(Lp + Mp);

    P.Longitude = Lp + sumL * 0.000001L;
    P.Latitude = sumB * 0.000001L;
    P.Distance = 385000.56L + sumR * 0.001L;
    ApplyNutation(P, t);
}

TPhaseArguments PhaseArguments(TMoonPhase phase, common::Moment t)
{
    const Extended Td = (static_cast<Extended>(t) - kMoment1Jan2000) / 36525;
    TPhaseArguments a;
    a.k = RoundHalfEven(Td * 1236.85L) + 0.25L * static_cast<Extended>(phase);
    const Extended T = a.k / 1236.85L;
    const Extended T2 = T * T;
    const Extended T3 = T2 * T;
    const Extended T4 = T3 * T;
    const Extended k = a.k;
    // Meeus chapter 47.
    a.JDE = 2451550.09765L + 29.530588853L * k + 0.0001337L * T2 - 0.00000015L * T3 + 0.00000000073L * T4;
    a.M = 2.5534L + 29.10535669L * k - 0.0000218L * T2 - 0.00000011L * T3;
    a.MPrime = 201.5643L + 385.81693528L * k + 0.0107438L * T2 + 0.00001239L * T3 - 0.000000058L * T4;
    a.F = 160.7108L + 390.67050274L * k - 0.0016341L * T2 - 0.00000227L * T3 + 0.000000011L * T4;
    a.Omega = 124.7746L - 1.5637558L * k + 0.0020691L * T2 + 0.00000215L * T3;
    // E from the lunation's own T, as the book has it: taken from the moment instead, the time of
    // a phase would shift with the moment it is searched from, and a search from exactly a phase
    // could miss that very phase.
    a.E = 1 - 0.002516L * T - 0.0000074L * T2;
    return a;
}

common::Moment PhaseTime(TMoonPhase phase, common::Moment t)
{
    const TPhaseArguments a = PhaseArguments(phase, t);
    const Extended T = a.k / 1236.85L;

    Extended correction = 0;
    switch (phase) {
    case mpNew:
        correction = phaseTermSum(tables::kNewMoonTerms, a, false);
        break;
    case mpFull:
        correction = phaseTermSum(tables::kFullMoonTerms, a, false);
        break;
    case mpFirstQuarter:
        correction = phaseTermSum(tables::kQuarterTerms, a, false) + phaseTermSum(tables::kQuarterW, a, true);
        break;
    case mpLastQuarter:
        correction = phaseTermSum(tables::kQuarterTerms, a, false) - phaseTermSum(tables::kQuarterW, a, true);
        break;
    default:
        break;
    }

    Extended additional = 0;
    for (const auto& term : tables::kAdditionalPhase)
        additional += term.amplitude * SinDeg(term.constant + term.kCoefficient * a.k + term.t2Coefficient * T * T);

    return JulianToDate(a.JDE + correction + additional);
}

// Probes 28 days apart, shorter than any lunation, so no lunation is stepped over.
common::Moment LastPhase(TMoonPhase phase, common::Moment t)
{
    common::Moment probe = t + 28;
    common::Moment result = probe;
    while (result > t) {
        result = PhaseTime(phase, probe);
        probe -= 28;
    }
    return result;
}

common::Moment NextPhase(TMoonPhase phase, common::Moment t)
{
    common::Moment probe = t - 28;
    common::Moment result = probe;
    while (result < t) {
        result = PhaseTime(phase, probe);
        probe += 28;
    }
    return result;
}

Extended MoonPhaseAngle(common::Moment t)
{
    TCelestialPosition sun;
    TCelestialPosition moonPos;
    SunPosition(sun, t);
    MoonPosition(moonPos, t);
    const Extended R = sun.Distance;
    const Extended Delta = moonPos.Distance;
    const Extended elongation = moonPos.Longitude - sun.Longitude;

    // Meeus chapter 46.
    const Extended x = CosDeg(moonPos.Latitude) * CosDeg(elongation);
    const Extended psi = std::atan2(std::sqrt(1 - x * x), x);
    const Extended i = std::atan(R * std::sin(psi) / (Delta - R * std::cos(psi)));
    Extended angle = i >= 0 ? i * kRadToDeg : i * kRadToDeg + 180;
    if (NormalizeDegrees(elongation) > 180)
        angle = -angle;
    return angle;
}

Extended MoonIllumination(common::Moment t) { return (1 + CosDeg(MoonPhaseAngle(t))) / 2; }

Extended MoonAge(common::Moment t)
{
    TCelestialPosition sun;
    TCelestialPosition moonPos;
    SunPosition(sun, t);
    MoonPosition(moonPos, t);
    return NormalizeDegrees(moonPos.Longitude - sun.Longitude) / 360 * kSynodicMonth;
}

std::int32_t LunationNumber(common::Moment t)
{
    // JulianToDate(2423436.0): 16 January 1923 12:00, so the new moon of 17 January 1923 opens
    // lunation 1.
    const Extended count =
        RoundHalfEven((static_cast<Extended>(LastPhase(mpNew, t)) - JulianToDate(2423436.0L)) / kSynodicMonth);
    if (count < static_cast<Extended>(INT32_MIN) || count >= static_cast<Extended>(INT32_MAX))
        throw OverflowError("LunationNumber: the lunation count does not fit a 32-bit integer");
    return static_cast<std::int32_t>(count) + 1;
}

Extended SunDistanceAU(common::Moment t)
{
    TCelestialPosition sun;
    SunPosition(sun, t);
    return sun.Distance * kAUPerKm;
}

Extended MoonDistanceKm(common::Moment t)
{
    TCelestialPosition moonPos;
    MoonPosition(moonPos, t);
    return moonPos.Distance;
}

Extended SunDiameterArcsec(common::Moment t) { return 959.63L / SunDistanceAU(t) * 2; }

Extended MoonDiameterArcsec(common::Moment t)
{
    TCelestialPosition moonPos;
    MoonPosition(moonPos, t);
    return 358473400 / moonPos.Distance * 2;
}

}  // namespace moon
