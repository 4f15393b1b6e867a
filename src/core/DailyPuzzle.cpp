// The date's puzzle: endless boards drawn from a source seeded by the date, the first one
// that is hard enough and that the solver proves within a fixed count of expanded states.
//
// Every number here is part of what a date's board is: changing the seed mixing, the
// filters or the budget changes the board of every date, on the devices and in the service
// alike (the table in tests/core/daily_dates.txt holds them).
#include "core/DailyPuzzle.h"

#include <array>
#include <mutex>

#include "core/GameLogicManager.h"
#include "core/RandomSource.h"
#include "core/Solver.h"

namespace {

// The source's seed: the day number times an odd constant (a bijection on 32 bits, so no
// two dates of 11 million years share a seed), plus a constant so that day 0 is not seed 0.
constexpr uint32_t kSeedMultiplier = 0x9E3779B1u;
constexpr uint32_t kSeedOffset = 0x2C1B3C6Du;

// The solver's budget for one draw, in expanded states: a count, never a time, so that
// the same draw is proven (or not) on every machine.
constexpr size_t kExpansionBudget = 30'000;

// Draws the solver is not tried on: boards of more than 14 cells, whose optimum so small a
// budget almost never proves; boards whose lower bound leaves little hope of the minimum
// best (under 24), and boards whose lower bound is so high (over 40) that the budget
// hardly ever closes the gap.
constexpr int kMaxCells = 14;
constexpr int kMinLowerBound = 24;
constexpr int kMaxLowerBound = 40;

int cellCount(const Grid& grid) {
    int n = 0;
    for (const auto& row : grid)
        for (int32_t code : row) n += code >= 0 ? 1 : 0;
    return n;
}

}  // namespace

namespace {

DailyPuzzle makeDailyPuzzle(const CalendarDate& date) {
    const uint32_t day = static_cast<uint32_t>(dayNumber(date));
    RandomSource random(static_cast<int64_t>(day * kSeedMultiplier + kSeedOffset));
    solver::Options options;
    options.maxExpansions = kExpansionBudget;
    options.maxWeightedExpansions = 0;  // only a proven optimum counts
    GameLogicManager board(filledGrid(CellCode::NoCell), filledGrid(CellCode::NoCell));
    for (int draw = 0;; ++draw) {
        board.generateRandom(random);
        if (cellCount(board.pieces) > kMaxCells) continue;
        const int bound = solver::estimate(board.borders, board.pieces);
        if (bound < kMinLowerBound || bound > kMaxLowerBound) continue;
        const solver::Result result = solver::solve(board.borders, board.pieces, options);
        if (result.status != solver::Status::Optimal) continue;
        const int best = static_cast<int>(result.moves.size());
        if (best < kDailyMinimumBest) continue;
        DailyPuzzle puzzle;
        puzzle.date = date;
        puzzle.borders = board.borders;
        puzzle.pieces = board.pieces;
        puzzle.best = best;
        puzzle.draw = draw;
        return puzzle;
    }
}

// The last few dates made, so that a retry, or going back and forth between the last
// days, does not make the same puzzle again (it takes a tenth of a second or more).
// Locked: the score service makes puzzles on several threads.
class RecentPuzzles {
public:
    std::optional<DailyPuzzle> find(const CalendarDate& date) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& slot : slots_)
            if (slot && slot->date == date) return slot;
        return std::nullopt;
    }
    void keep(const DailyPuzzle& puzzle) {
        std::lock_guard<std::mutex> lock(mutex_);
        slots_[next_] = puzzle;
        next_ = (next_ + 1) % slots_.size();
    }

private:
    std::mutex mutex_;
    std::array<std::optional<DailyPuzzle>, 8> slots_;
    size_t next_ = 0;
};

}  // namespace

DailyPuzzle dailyPuzzle(const CalendarDate& date) {
    static RecentPuzzles recent;
    if (auto kept = recent.find(date)) return *kept;
    DailyPuzzle puzzle = makeDailyPuzzle(date);
    recent.keep(puzzle);
    return puzzle;
}

namespace {
constexpr std::string_view kBoardPrefix = "daily-";
constexpr int64_t kDay = 86400;
constexpr int64_t kHour = 3600;
}  // namespace

std::string dailyBoardName(const CalendarDate& date) {
    return std::string(kBoardPrefix) + formatCalendarDate(date);
}

std::optional<CalendarDate> dateOfDailyBoard(std::string_view board) {
    if (board.substr(0, kBoardPrefix.size()) != kBoardPrefix) return std::nullopt;
    return parseCalendarDate(board.substr(kBoardPrefix.size()));
}

// The date begins first where the clock is 14 hours ahead of UTC and ends last where it
// is 12 hours behind; late results get one hour more.
std::time_t dailyResultsOpenFrom(const CalendarDate& date) {
    return static_cast<std::time_t>(dayNumber(date) * kDay - 14 * kHour);
}

std::time_t dailyResultsOpenUntil(const CalendarDate& date) {
    return static_cast<std::time_t>((dayNumber(date) + 1) * kDay + 12 * kHour + kHour);
}

bool dailyResultsOpen(const CalendarDate& date, std::time_t now) {
    return now >= dailyResultsOpenFrom(date) && now < dailyResultsOpenUntil(date);
}
