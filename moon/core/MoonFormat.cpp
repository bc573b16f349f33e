#include "moon/core/MoonFormat.h"

#include <cmath>
#include <cstdio>

namespace moon {

namespace {

constexpr const char* kMonths[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                   "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
constexpr const char* kUpperMonths[] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                                        "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};

template <typename... Args>
std::string format(const char* pattern, Args... args)
{
    char text[128];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

std::string dayMonthYear(common::Moment t)
{
    const common::CivilDate date = common::decodeDate(t);
    return format("%d ", date.day) + LongMonthName(date.month) + format(" %d", date.year);
}

long long roundedWhole(Extended x) { return static_cast<long long>(RoundHalfEven(x)); }

}  // namespace

std::string LongMonthName(int month) { return month >= 1 && month <= 12 ? kMonths[month - 1] : ""; }

std::string UpperMonthName(int month) { return month >= 1 && month <= 12 ? kUpperMonths[month - 1] : ""; }

std::string FormatLongTime(common::Moment t)
{
    const common::TimeOfDay time = common::decodeTime(t);
    return format("%02d:%02d:%02d ", time.hour, time.minute, time.second) + dayMonthYear(t);
}

std::string FormatPhaseTime(common::Moment t)
{
    const common::TimeOfDay time = common::decodeTime(t);
    return format("%02d:%02d UTC ", time.hour, time.minute) + dayMonthYear(t);
}

std::string FormatJulianDay(Extended jd) { return format("%12.5Lf", jd); }

std::string FormatMoonDistance(Extended km)
{
    return format("%lld kilometers, %4.1Lf earth radii.", roundedWhole(km), km / 6378.15L);
}

std::string FormatSunDistance(Extended au)
{
    return format("%lld kilometers, %6.3Lf astronomical units.", roundedWhole(au * 149597869.0L), au);
}

std::string FormatMoonAge(Extended days)
{
    long long wholeDays = static_cast<long long>(std::floor(days));
    long long ms = roundedWhole((days - static_cast<Extended>(wholeDays)) * common::kMsPerDay);
    // A fraction a hair below a day rounds up to a whole day: carry it rather than show 24 hours.
    if (ms >= common::kMsPerDay) {
        ++wholeDays;
        ms -= common::kMsPerDay;
    }
    return format("%lld days, %lld hours, %lld minutes.", wholeDays, ms / 3600000, ms % 3600000 / 60000);
}

std::int32_t IlluminatedPercent(Extended fraction) { return static_cast<std::int32_t>(RoundHalfEven(fraction * 100)); }

std::string FormatPhasePercent(std::int32_t percent) { return format("%d%% (0%% = New, 100%% = Full)", percent); }

std::string FormatSubtend(Extended arcsec) { return format("%6.4Lf", arcsec / 3600); }

}  // namespace moon
