// Calendar dates: the text form, day numbers across leap years and centuries, and the
// date of a moment in UTC and on the local clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "core/CalendarDate.h"

namespace {

TEST(CalendarDate, ParsesRealDatesOnly) {
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"2026-12-31", true},  {"1970-01-01", true},  {"9999-12-31", true},  {"2028-02-29", true},
        {"2000-02-29", true},  {"2100-02-28", true},  {"2100-03-01", true},
        {"2026-02-30", false}, {"2026-02-29", false}, {"2100-02-29", false}, {"1900-02-29", false},
        {"2026-04-31", false}, {"2026-13-01", false}, {"2026-00-10", false}, {"2026-01-00", false},
        {"2026-1-01", false},  {"2026-01-1", false},  {" 2026-01-01", false}, {"2026-01-01 ", false},
        {"20260101", false},   {"2026/01/01", false}, {"1969-12-31", false}, {"+026-01-01", false},
        {"2026-0a-01", false}, {"", false},           {"10000-01-01", false}, {"2026-01-01\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        const auto date = parseCalendarDate(c.text);
        ASSERT_EQ(date.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(formatCalendarDate(*date), c.text);
        }
    }
    // A string_view that stops before the end of its buffer is read to its end only.
    const std::string longer = "2026-12-31T00:00";
    EXPECT_EQ(parseCalendarDate(std::string_view(longer).substr(0, 10)), (CalendarDate{2026, 12, 31}));
}

TEST(CalendarDate, DayNumbersOfKnownDates) {
    struct Case {
        CalendarDate date;
        int64_t day;
    };
    const Case cases[] = {
        {{1970, 1, 1}, 0},        {{1969, 12, 31}, -1},     {{1970, 3, 1}, 59},
        {{2000, 3, 1}, 11017},    {{2026, 12, 31}, 20818},  {{2027, 1, 1}, 20819},
        {{2028, 2, 29}, 21243},   {{2028, 3, 1}, 21244},    {{2100, 2, 28}, 47540},
        {{2100, 3, 1}, 47541},    {{9999, 12, 31}, 2932896}, {{1600, 1, 1}, -135140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(formatCalendarDate(c.date));
        EXPECT_EQ(dayNumber(c.date), c.day);
        EXPECT_EQ(dateOfDayNumber(c.day), c.date);
    }
}

TEST(CalendarDate, EveryDayFollowsTheOneBefore) {
    // Walks day by day from 1960 to 2401 and checks each date against the calendar rules.
    CalendarDate prev = dateOfDayNumber(dayNumber({1960, 1, 1}) - 1);
    for (int64_t d = dayNumber({1960, 1, 1}); d <= dayNumber({2401, 1, 1}); ++d) {
        const CalendarDate date = dateOfDayNumber(d);
        ASSERT_TRUE(isRealDate(date.year, date.month, date.day)) << d;
        ASSERT_EQ(dayNumber(date), d);
        ASSERT_LT(prev, date);
        if (date.day != 1) {
            ASSERT_EQ(date.day, prev.day + 1) << formatCalendarDate(date);
            ASSERT_EQ(date.month, prev.month);
        } else if (date.month != 1) {
            ASSERT_EQ(date.month, prev.month + 1) << formatCalendarDate(date);
        } else {
            ASSERT_EQ(date.year, prev.year + 1);
            ASSERT_EQ(prev.month, 12);
            ASSERT_EQ(prev.day, 31);
        }
        prev = date;
    }
}

TEST(CalendarDate, TheDateOfAMomentInUtcAndOnTheLocalClock) {
    const std::time_t newYear2027 = 20819 * std::time_t{86400};
    EXPECT_EQ(utcCalendarDate(newYear2027 - 1), (CalendarDate{2026, 12, 31}));
    EXPECT_EQ(utcCalendarDate(newYear2027), (CalendarDate{2027, 1, 1}));
    EXPECT_EQ(utcCalendarDate(-1), (CalendarDate{1969, 12, 31}));

#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser's local clock is the page's, not TZ's";
#endif
    // The local date follows TZ: an hour before the UTC new year it is already 2027 in
    // Tokyo, and an hour after it still 2026 in New York.
    const char* saved = std::getenv("TZ");
    const std::string savedTz = saved ? saved : "";
    struct Case {
        const char* tz;
        std::time_t at;
        CalendarDate date;
    };
    const Case cases[] = {
        {"UTC0", newYear2027 - 3600, {2026, 12, 31}},
        {"JST-9", newYear2027 - 3600, {2027, 1, 1}},
        {"EST5EDT", newYear2027 + 3600, {2026, 12, 31}},
        {"<+14>-14", newYear2027 - 14 * 3600, {2027, 1, 1}},
        {"<-12>12", newYear2027 + 12 * 3600 - 1, {2026, 12, 31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tz);
        setenv("TZ", c.tz, 1);
        tzset();
        EXPECT_EQ(localCalendarDate(c.at), c.date);
    }
    if (saved) {
        setenv("TZ", savedTz.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

}  // namespace
