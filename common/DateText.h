#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Moment.h"

namespace common {

// The fixed text forms of dates and times, independent of the machine's locale.

// dd/mm/yyyy (the year with at least four digits).
std::string dateText(Moment m);
// hh:mm:ss.
std::string timeText(Moment m);
// The date, a blank and the time; just the date when the time is exactly midnight.
std::string dateTimeText(Moment m);

// Writes `v` (0 to 99) as two digits at `at` and returns the place after them: the day, month,
// hour, minute and second of the fixed forms, where a text is built without formatting calls.
inline char* putTwoDigits(char* at, int v) {
    *at++ = static_cast<char>('0' + v / 10 % 10);
    *at++ = static_cast<char>('0' + v % 10);
    return at;
}

// Reads d/m/yyyy (one or two digits for day and month; a two-digit year is taken as 20yy
// below 50 and 19yy otherwise). Blanks around the text are ignored.
std::optional<Moment> parseDate(std::string_view text);
// Reads h:mm, h:mm:ss (hours 0-23, one or two digits each). Returns the time of day.
std::optional<Moment> parseTime(std::string_view text);
// Reads a date, optionally followed by a blank and a time.
std::optional<Moment> parseDateTime(std::string_view text);

}  // namespace common
