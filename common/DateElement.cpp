#include "DateElement.h"

namespace common {
namespace {

constexpr int kLastYear = 9999;

int correctedDay(int year, int month, int day) {
    if (month == 2) {
        if (day >= 30) return 28;
        // Not divisible by 4, or a century year that the full rule makes common.
        if (day == 29 && !isLeapYear(year)) return 28;
        return day;
    }
    if (day == 31) return daysInMonth(year, month);
    return day;
}

}  // namespace

CivilDate setDateElement(const CivilDate& current, DateElement which, int value) {
    if (value < 1) return current;
    CivilDate next = current;
    switch (which) {
    case DateElement::Year:
        if (value > kLastYear || value == current.year) return current;
        next.year = value;
        break;
    case DateElement::Month:
        if (value > 12 || value == current.month) return current;
        next.month = value;
        break;
    case DateElement::Day:
        if (value > daysInMonth(current.year, current.month) || value == current.day) return current;
        next.day = value;
        break;
    }
    next.day = correctedDay(next.year, next.month, next.day);
    return next;
}

}  // namespace common
