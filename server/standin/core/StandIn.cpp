// The stand-in's calendar arithmetic (days from civil dates, proleptic Gregorian) and its
// daily puzzle.
#include <cstdio>

#include "Puzzles.h"
#include "core/CalendarDate.h"
#include "core/DailyPuzzle.h"

namespace {

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12 because it indexes the table; parseCalendarDate tests that range
// before it calls.
int daysIn(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

}  // namespace

std::optional<CalendarDate> parseCalendarDate(std::string_view t) {
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
    // A character that is no digit makes the whole field -1, which the lower bounds below refuse:
    // "20x4-01-01" fails as year -1.
    const auto digits = [&](size_t from, size_t n) {
        int v = 0;
        for (size_t i = from; i < from + n; ++i) {
            if (t[i] < '0' || t[i] > '9') return -1;
            v = v * 10 + (t[i] - '0');
        }
        return v;
    };
    const CalendarDate d{digits(0, 4), digits(5, 2), digits(8, 2)};
    if (d.year < 1970 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > daysIn(d.year, d.month))
        return std::nullopt;
    return d;
}

std::string formatCalendarDate(const CalendarDate& d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

int64_t dayNumber(const CalendarDate& d) {
    const int64_t y = d.month <= 2 ? d.year - 1 : d.year;
    // Division truncates toward zero, so a negative year is first moved down by 399: -1 gives era
    // -1 instead of 0, and yoe stays within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CalendarDate dateOfDayNumber(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March, so 10 and 11 are January and February, which belong to the next
    // calendar year.
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0)), m, d};
}

CalendarDate utcCalendarDate(std::time_t now) {
    const int64_t t = now;
    return dateOfDayNumber(t >= 0 ? t / 86400 : -((-t + 86399) / 86400));
}

DailyPuzzle dailyPuzzle(const CalendarDate& date) {
    // From 1970 on the remainder is 0 to 3, so the puzzles repeat every four days: 1970-01-05 is
    // day 4 and gets puzzle 0 again.
    const corvanta::scores::Puzzle& p = corvanta::scores::puzzle(static_cast<int>(dayNumber(date) % 4));
    return DailyPuzzle{date, p.borders, p.pieces, p.optimum, 0};
}

std::string dailyBoardName(const CalendarDate& date) { return "daily-" + formatCalendarDate(date); }

std::optional<CalendarDate> dateOfDailyBoard(std::string_view board) {
    // A shorter name yields a shorter view here and fails the comparison, so substr(6) below never
    // starts past the end.
    if (board.substr(0, 6) != "daily-") return std::nullopt;
    return parseCalendarDate(board.substr(6));
}

bool dailyResultsOpen(const CalendarDate& date, std::time_t now) {
    const int64_t start = dayNumber(date) * 86400;
    // UTC+14 enters a date 14 hours before UTC and UTC-12 leaves it 12 hours after; one more hour
    // follows. Results for 2024-01-02 open on 1 January at 10:00 UTC and close on 3 January at
    // 13:00, that second excluded.
    return now >= start - 14 * 3600 && now < start + 86400 + 12 * 3600 + 3600;
}
