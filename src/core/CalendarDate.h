#pragma once
// Calendar dates of the proleptic Gregorian calendar, as plain numbers: no time zones
// beyond the device's own local date.
#include <compare>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

struct CalendarDate {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31
    auto operator<=>(const CalendarDate&) const = default;
};

// Exactly "YYYY-MM-DD" (four, two and two digits), a real date, years 1970 to 9999.
std::optional<CalendarDate> parseCalendarDate(std::string_view text);
// "2026-12-31".
std::string formatCalendarDate(const CalendarDate& date);

// Days since 1970-01-01 (negative before it), and back.
int64_t dayNumber(const CalendarDate& date);
CalendarDate dateOfDayNumber(int64_t days);

// The date at `now` (seconds since the epoch) on the device's local clock, and in UTC.
CalendarDate localCalendarDate(std::time_t now);
CalendarDate utcCalendarDate(std::time_t now);

// True for a year/month/day that names a real date.
bool isRealDate(int year, int month, int day);
