#pragma once
// The daily puzzle of a date as the play scene and its heads-up display take it: made
// once per run for each date asked (making one runs the solver until it proves the best
// count, which takes a noticeable moment), then kept.
#include "core/CalendarDate.h"
#include "core/DailyPuzzle.h"

const DailyPuzzle& dailyBoard(const CalendarDate& date);
