// The date's puzzle: endless boards drawn from a source seeded by the date, the first one
// that is hard enough and that the solver proves within a fixed count of expanded states.
//
// Every number here is part of what a date's board is: changing the seed mixing, the
// filters or the budget changes the board of every date, on the devices and in the service
// alike (the table in tests/core/daily_dates.txt holds them).
#include "core/DailyPuzzle.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>


namespace {

// The source's seed: the day number times an odd constant (a bijection on 32 bits, so no
// two dates of 11 million years share a seed), plus a constant so that day 0 is not seed 0.
constexpr uint32_t kSeedMultiplier = 0x9E3779B1u;
constexpr uint32_t kSeedOffset = 0x2C1B3C6Du;

// The solver's budget for one draw, in expanded states: a count, never a time, so that
// the same draw is proven (or not) on every machine.
constexpr size_t kExpansionBudget = 30'000;

// What a draw counts for in DailyPuzzleMaker::advance, in expanded states.
constexpr size_t kDrawCost = 4;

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

RecentPuzzles& recentPuzzles() {
    static RecentPuzzles recent;
    return recent;
}

}  // namespace

DailyPuzzleMaker::DailyPuzzleMaker(const CalendarDate& date)
    : random_(static_cast<int64_t>(static_cast<uint32_t>(dayNumber(date)) * kSeedMultiplier + kSeedOffset)),
      board_(filledGrid(CellCode::NoCell), filledGrid(CellCode::NoCell)) {
    puzzle_.date = date;
    if (auto kept = recentPuzzles().find(date)) {
        puzzle_ = *kept;
        done_ = true;
    }
}

bool DailyPuzzleMaker::advance(size_t expansions) {
    size_t left = expansions;
    while (!done_ && left > 0) {
        if (!search_) {
            // A draw the filters turn away costs about as much as a few expanded states.
            left -= std::min(left, kDrawCost);
            drawCandidate();
            continue;
        }
        const size_t before = search_->expanded();
        const bool ended = search_->advance(left);
        left -= std::min(left, search_->expanded() - before);
        if (ended) takeResult();
    }
    return done_;
}

// Draws boards until one passes the filters that come before the solver, and starts the
// solver on it.
void DailyPuzzleMaker::drawCandidate() {
    solver::Options options;
    options.maxExpansions = kExpansionBudget;
    options.maxWeightedExpansions = 0;  // only a proven optimum counts
    ++draw_;
    board_.generateRandom(random_);
    if (cellCount(board_.pieces) > kMaxCells) return;
    const int bound = solver::estimate(board_.borders, board_.pieces);
    if (bound < kMinLowerBound || bound > kMaxLowerBound) return;
    search_.emplace(board_.borders, board_.pieces, options);
}

void DailyPuzzleMaker::takeResult() {
    const solver::Result& result = search_->result();
    const int best = static_cast<int>(result.moves.size());
    const bool taken = result.status == solver::Status::Optimal && best >= kDailyMinimumBest;
    search_.reset();
    if (!taken) return;
    puzzle_.borders = board_.borders;
    puzzle_.pieces = board_.pieces;
    puzzle_.best = best;
    puzzle_.draw = draw_;
    done_ = true;
    recentPuzzles().keep(puzzle_);
}

DailyPuzzle dailyPuzzle(const CalendarDate& date) {
    DailyPuzzleMaker maker(date);
    while (!maker.advance(SIZE_MAX)) {
    }
    return maker.puzzle();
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
