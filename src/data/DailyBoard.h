#pragma once
// The daily puzzle of a date as the play scene and the daily screens take it: made once
// per run for each date asked, then kept. Making one runs the solver until it proves the
// best count (a tenth of a second or more, seconds on a slow phone), so the screens ask
// with readyDailyBoard() and the puzzle is made in slices, a bounded count of expanded
// states each frame, while the screen keeps answering touches.
#include <cstddef>

#include "core/CalendarDate.h"
#include "core/DailyPuzzle.h"

// The expanded states one frame spends on making daily puzzles: about 2 ms on a desktop,
// under 10 ms on a slow phone. A count, not a time: the slices never change a board.
inline constexpr size_t kDailySliceExpansions = 3000;

// The date's puzzle, made now if it is not yet (blocking; for tools, and where the
// puzzle is known to be ready).
const DailyPuzzle& dailyBoard(const CalendarDate& date);

// The date's puzzle when it is made, or nullptr: then it is being made in slices, one per
// frame of the engine's scheduler. Dates asked for are made in the order asked, except
// that `first` puts the date ahead of the others (the one on screen).
const DailyPuzzle* readyDailyBoard(const CalendarDate& date, bool first = false);

// One slice of making the dates asked for: about `expansions` expanded states. True when
// nothing is left to make. The scheduler calls it each frame; tests and benchmarks may too.
bool advanceDailyBoards(size_t expansions = kDailySliceExpansions);
