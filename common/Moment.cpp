#include "Moment.h"

#include <cmath>

namespace common {
namespace {

// Days from 0001-01-01 to the given date, by the proleptic Gregorian calendar.
constexpr std::int64_t daysFromCivil(int y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned mp = static_cast<unsigned>(m > 2 ? m - 3 : m + 9);
    const unsigned doy = (153 * mp + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe);  // days since 0000-03-01
}

CivilDate civilFromDays(std::int64_t z) {
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const auto y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0));
    return {y, m, d};
}

// constexpr, so that other files may encode dates in their static initialisers.
constexpr std::int64_t kEpoch = daysFromCivil(1899, 12, 30);

// Splits a moment into a whole day number and milliseconds into that day, rounding to the
// nearest millisecond and carrying into the next day when the rounding reaches midnight.
void split(Moment m, std::int64_t& day, std::int64_t& ms) {
    const double whole = std::trunc(m);
    day = static_cast<std::int64_t>(whole);
    ms = std::llround(std::fabs(m - whole) * kMsPerDay);
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        day += m < 0 ? -1 : 1;
    }
    // A negative moment with a time of day belongs to the day named by its whole part.
}

}  // namespace

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

bool isValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

bool isValidTime(int hour, int minute, int second, int millisecond) {
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
           millisecond >= 0 && millisecond < 1000;
}

std::optional<Moment> encodeDate(int year, int month, int day) {
    if (!isValidDate(year, month, day)) return std::nullopt;
    return static_cast<Moment>(daysFromCivil(year, month, day) - kEpoch);
}

std::optional<Moment> encodeTime(int hour, int minute, int second, int millisecond) {
    if (!isValidTime(hour, minute, second, millisecond)) return std::nullopt;
    const int ms = ((hour * 60 + minute) * 60 + second) * 1000 + millisecond;
    return static_cast<Moment>(ms) / kMsPerDay;
}

Moment combine(Moment date, Moment timeOfDay) {
    const double d = std::trunc(date);
    const double t = std::fabs(timeOfDay - std::trunc(timeOfDay));
    return d < 0 ? d - t : d + t;
}

Moment datePart(Moment m) {
    std::int64_t day = 0, ms = 0;
    split(m, day, ms);
    return static_cast<Moment>(day);
}

Moment timePart(Moment m) {
    std::int64_t day = 0, ms = 0;
    split(m, day, ms);
    return static_cast<Moment>(ms) / kMsPerDay;
}

CivilDate decodeDate(Moment m) {
    std::int64_t day = 0, ms = 0;
    split(m, day, ms);
    return civilFromDays(day + kEpoch);
}

TimeOfDay decodeTime(Moment m) {
    std::int64_t day = 0, ms = 0;
    split(m, day, ms);
    TimeOfDay t;
    t.millisecond = static_cast<int>(ms % 1000);
    ms /= 1000;
    t.second = static_cast<int>(ms % 60);
    ms /= 60;
    t.minute = static_cast<int>(ms % 60);
    t.hour = static_cast<int>(ms / 60);
    return t;
}

Moment truncateToSecond(Moment m) {
    const TimeOfDay t = decodeTime(m);
    return combine(datePart(m), *encodeTime(t.hour, t.minute, t.second));
}

Moment truncateToMinute(Moment m) {
    const TimeOfDay t = decodeTime(m);
    return combine(datePart(m), *encodeTime(t.hour, t.minute, 0));
}

int dayOfWeek(Moment m) {
    // 30/12/1899 was a Saturday.
    const auto day = static_cast<std::int64_t>(datePart(m));
    const std::int64_t r = ((day + 6) % 7 + 7) % 7;  // 0 = Sunday
    return static_cast<int>(r) + 1;
}

int daysBetweenDates(Moment a, Moment b) {
    return static_cast<int>(datePart(a) - datePart(b));
}

}  // namespace common
