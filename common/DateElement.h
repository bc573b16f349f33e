#pragma once

#include "Moment.h"

namespace common {

// The rule by which the date pickers change one element of a date: the step buttons set the
// year or month one up or down, a click on the grid sets the day.
enum class DateElement { Year, Month, Day };

// The date after setting `which` to `value`, or `current` unchanged when the value is refused:
// - a value below 1, and a year above 9999 (beyond what a date can hold), are ignored;
// - a month is taken only when it is 12 or less and differs from the current month, so the
//   month buttons never wrap into another year;
// - a day is taken only when the shown month has it and it differs from the current day.
// The day is then corrected for the resulting month: 31 becomes the month's last day, where
// February counts 28 days in every year; 30 in February becomes 28; 29 in February becomes 28
// in a year not divisible by 4. A 29 February that is still no real date after that (1900,
// 2100: divisible by 4, not by 400) becomes 28 February, so the result is always a real date.
CivilDate setDateElement(const CivilDate& current, DateElement which, int value);

}  // namespace common
