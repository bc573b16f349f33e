#pragma once

// The texts of the moon window's value fields. Numbers use "." as the decimal point whatever
// the machine's locale; month names are the Portuguese ones of the program.

#include <cstdint>
#include <string>

#include "common/Moment.h"
#include "moon/core/Astronomy.h"

namespace moon {

// "janeiro" ... "dezembro"; empty for a month outside 1 .. 12.
std::string LongMonthName(int month);
// "JANEIRO" ... "DEZEMBRO"; empty for a month outside 1 .. 12.
std::string UpperMonthName(int month);

// "hh:nn:ss d mmmm yyyy", as "15:00:00 7 dezembro 2026".
std::string FormatLongTime(common::Moment t);
// "hh:nn UTC d mmmm yyyy".
std::string FormatPhaseTime(common::Moment t);
// The Julian Day with 5 decimals, right-aligned in 12 characters (wider values are kept whole).
std::string FormatJulianDay(Extended jd);
// "<km> kilometers, <radii> earth radii."
std::string FormatMoonDistance(Extended km);
// "<km> kilometers, <au> astronomical units."
std::string FormatSunDistance(Extended au);
// "<d> days, <h> hours, <m> minutes."
std::string FormatMoonAge(Extended days);
// The illuminated fraction as a whole percentage, halves to even.
std::int32_t IlluminatedPercent(Extended fraction);
// "<p>% (0% = New, 100% = Full)".
std::string FormatPhasePercent(std::int32_t percent);
// An apparent diameter in degrees with 4 decimals, width 6, from arc seconds.
std::string FormatSubtend(Extended arcsec);

}  // namespace moon
