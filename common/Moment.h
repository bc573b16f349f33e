#pragma once

#include <cstdint>
#include <optional>

namespace common {

// A date and time as a count of days since 30 December 1899 00:00; the fraction is the
// time of day. Before that day the whole part is negative and the fraction still counts
// forward from midnight (-1.25 is 29/12/1899 06:00), as the stored files expect.
using Moment = double;

struct CivilDate {
    int year = 1899;
    int month = 12;
    int day = 30;
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

constexpr int kMsPerDay = 86'400'000;

bool isLeapYear(int year);
int daysInMonth(int year, int month);
bool isValidDate(int year, int month, int day);
bool isValidTime(int hour, int minute, int second, int millisecond = 0);

// Whole day number of a civil date (years 1 to 9999), or nothing for an invalid date.
std::optional<Moment> encodeDate(int year, int month, int day);
std::optional<Moment> encodeTime(int hour, int minute, int second, int millisecond = 0);
// Date plus time of day, following the sign rule above.
Moment combine(Moment date, Moment timeOfDay);

// The date part (the day the moment falls on) and the time of day as a fraction in [0, 1).
Moment datePart(Moment m);
Moment timePart(Moment m);

// Decoding rounds to the nearest millisecond first, so 09:29:59.9996 reads as 09:30:00.000;
// a time that rounds up to midnight moves to the next day.
CivilDate decodeDate(Moment m);
TimeOfDay decodeTime(Moment m);

// The moment with its time of day cut to whole seconds or whole minutes (not rounded).
Moment truncateToSecond(Moment m);
Moment truncateToMinute(Moment m);

// 1 = Sunday ... 7 = Saturday.
int dayOfWeek(Moment m);

// Whole days from b to a, counted on the dates only (today minus yesterday is 1).
int daysBetweenDates(Moment a, Moment b);

}  // namespace common
