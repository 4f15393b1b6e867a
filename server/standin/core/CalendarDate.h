#pragma once
// Stand-in for the game's calendar dates until the puzzle core ships them: the same
// interface, used by the service only when src/core/CalendarDate.h does not exist.
#include <compare>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;
    auto operator<=>(const CalendarDate&) const = default;
};

std::optional<CalendarDate> parseCalendarDate(std::string_view text);
std::string formatCalendarDate(const CalendarDate& date);
int64_t dayNumber(const CalendarDate& date);
CalendarDate dateOfDayNumber(int64_t days);
CalendarDate utcCalendarDate(std::time_t now);
