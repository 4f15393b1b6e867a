#pragma once
// Stand-in for the game's daily puzzle until the puzzle core ships it (see CalendarDate.h
// beside it): the same interface; the board of a date is one of the four time-attack
// puzzles, so that the service's routes can be built and tried.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "core/Board.h"
#include "core/CalendarDate.h"

struct DailyPuzzle {
    CalendarDate date;
    Grid borders;
    Grid pieces;
    int best = 0;
    int draw = 0;
};

DailyPuzzle dailyPuzzle(const CalendarDate& date);
std::string dailyBoardName(const CalendarDate& date);
std::optional<CalendarDate> dateOfDailyBoard(std::string_view board);
bool dailyResultsOpen(const CalendarDate& date, std::time_t now);
