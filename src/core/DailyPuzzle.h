#pragma once
// The puzzle of a calendar date: one board for everyone on that date, made from the date
// alone (no clock, no device state), so the game on every device and the score service
// make the same board with the same proven fewest moves.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "core/Board.h"
#include "core/CalendarDate.h"
#include "core/GameLogicManager.h"
#include "core/RandomSource.h"
#include "core/Solver.h"

struct DailyPuzzle {
    CalendarDate date;
    Grid borders{};  // the target grid
    Grid pieces{};   // the pieces at the start
    int best = 0;    // the proven fewest moves
    int draw = 0;    // which draw of the date's sequence it is (0 = the first)
};

// The date's puzzle. Boards are drawn one after another by the endless generator from a
// random source seeded from the date; the first draw that is hard enough (see
// DailyPuzzle.cpp) and whose optimum the solver proves within a fixed count of expanded
// states is the date's puzzle. Deterministic: the same bits on every build and platform.
// Making one takes about a tenth of a second (more on a phone), so the last eight dates
// made are kept and given again at once. Safe to call from several threads.
DailyPuzzle dailyPuzzle(const CalendarDate& date);

// dailyPuzzle() in slices, for a caller that must not wait a whole tenth of a second (the
// game's frames): each advance() draws and solves a bounded amount, going on where the
// last one stopped, so the puzzle is the same whatever the slices. A date already made
// in this process is done at once. Not for several threads at once (each its own maker).
class DailyPuzzleMaker {
public:
    explicit DailyPuzzleMaker(const CalendarDate& date);
    // Does at most about `expansions` expanded states of work (a draw the filters turn
    // away counts for a few); true once the puzzle is made.
    bool advance(size_t expansions);
    bool done() const { return done_; }
    const CalendarDate& date() const { return puzzle_.date; }
    // The date's puzzle, once done().
    const DailyPuzzle& puzzle() const { return puzzle_; }

private:
    void drawCandidate();
    void takeResult();

    RandomSource random_;
    GameLogicManager board_;
    std::optional<solver::Search> search_;
    int draw_ = -1;  // the draw on the board, -1 before the first
    bool done_ = false;
    DailyPuzzle puzzle_;
};

// What makes a draw hard enough: its proven optimum is at least this many moves. Endless
// boards of 12 to 14 cells (the sizes whose optimum the budget can prove) need 35.5 moves
// on average at their best; a daily puzzle needs more.
inline constexpr int kDailyMinimumBest = 36;

// "daily-2026-12-31": the name of the date's board in the services kit and the service.
std::string dailyBoardName(const CalendarDate& date);
// The date of a board named by dailyBoardName, or none for any other name.
std::optional<CalendarDate> dateOfDailyBoard(std::string_view board);

// True while results for `date` are taken: from the date's start at UTC+14 to its end at
// UTC-12, plus one hour (`now` is seconds since the epoch).
bool dailyResultsOpen(const CalendarDate& date, std::time_t now);
// The first second results for `date` are taken, and the first second they no longer are.
std::time_t dailyResultsOpenFrom(const CalendarDate& date);
std::time_t dailyResultsOpenUntil(const CalendarDate& date);
