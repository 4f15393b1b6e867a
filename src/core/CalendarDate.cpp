/*
 * Converts calendar dates to and from YYYY-MM-DD text and day numbers, where day 0 is 1970-01-01.
 * For real dates dayNumber and dateOfDayNumber undo each other, and the UTC date of a time goes
 * through its day number, while the local date comes from the C library. Parsing refuses a date
 * that does not exist; formatting and dayNumber check nothing and leave that to the caller.
 */
#include "core/CalendarDate.h"

#include <cstdio>

namespace {

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Floor division, for day numbers before the epoch.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// The caller makes sure that the range lies within the text. On failure `value` holds the digits
// read so far, so it counts only when true is returned.
bool digits(std::string_view text, size_t from, size_t count, int& value) {
    value = 0;
    for (size_t i = from; i < from + count; ++i) {
        const char ch = text[i];
        if (ch < '0' || ch > '9') return false;
        value = value * 10 + (ch - '0');
    }
    return true;
}

}  // namespace

bool isRealDate(int year, int month, int day) {
    // The month is tested before daysInMonth uses it as an index. 29 February passes for 2000 and
    // 2024 but not for 1900.
    return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

std::optional<CalendarDate> parseCalendarDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    CalendarDate date;
    if (!digits(text, 0, 4, date.year) || !digits(text, 5, 2, date.month) || !digits(text, 8, 2, date.day)) {
        return std::nullopt;
    }
    if (date.year < 1970 || !isRealDate(date.year, date.month, date.day)) return std::nullopt;
    return date;
}

std::string formatCalendarDate(const CalendarDate& date) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

// The civil-from-days arithmetic in eras of 400 years (146097 days), with the year
// starting on 1 March so that the leap day is the last day of its year.
int64_t dayNumber(const CalendarDate& date) {
    const int64_t y = static_cast<int64_t>(date.year) - (date.month <= 2 ? 1 : 0);
    const int64_t era = floorDiv(y, 400);
    const int64_t yearOfEra = y - era * 400;
    const int64_t m = date.month;
    const int64_t dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + date.day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CalendarDate dateOfDayNumber(int64_t days) {
    const int64_t z = days + 719468;
    const int64_t era = floorDiv(z, 146097);
    const int64_t dayOfEra = z - era * 146097;
    // Takes out the leap days before dividing by 365, or the last day of a leap year would fall
    // into the next one: day 1460 gives 1459 / 365 = 3, not 4. The last term does the same for the
    // era's final day, 146096, which stays in year 399.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    CalendarDate date;
    date.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    date.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    date.year = static_cast<int>(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
    return date;
}

CalendarDate localCalendarDate(std::time_t now) {
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return utcCalendarDate(now);
    return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

CalendarDate utcCalendarDate(std::time_t now) {
    // Rounding down matters before the epoch: -1 second is day -1, 1969-12-31, where plain
    // division would give day 0.
    return dateOfDayNumber(floorDiv(static_cast<int64_t>(now), 86400));
}
