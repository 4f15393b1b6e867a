#pragma once
// The puzzles of dates, made by the game's own daily code and kept in a small cache:
// results come in for the two or three dates open at a time, and boards are read for the
// week before, so a few puzzles serve nearly every request. Making a puzzle runs the
// solver; a date asked for by many requests at once is made once, the others wait for it.
// Each made date's best count is kept apart (an int per date), so that a board answer's
// best possible count never makes a puzzle twice. Every call may come from any thread.
#include <cstddef>
#include <functional>
#include <future>
#include <list>
#include <map>
#include <memory>
#include <mutex>

#include "core/CalendarDate.h"
#include "core/DailyPuzzle.h"

namespace corvanta::scores {

class DailyPuzzles {
public:
    using Maker = std::function<DailyPuzzle(const CalendarDate&)>;
    static constexpr size_t kDefaultCapacity = 16;

    // `maker` empty: the game's dailyPuzzle.
    explicit DailyPuzzles(Maker maker = {}, size_t capacity = kDefaultCapacity);

    // The date's puzzle, made now unless it is cached. Throws what the maker throws (then
    // nothing is cached for the date).
    std::shared_ptr<const DailyPuzzle> puzzle(const CalendarDate& date);
    // The date's proven fewest moves (from the puzzle, made now unless known).
    int best(const CalendarDate& date);

    long long made() const;  // puzzles made so far
    size_t cached() const;   // puzzles held now

private:
    using Shared = std::shared_future<std::shared_ptr<const DailyPuzzle>>;
    Maker maker_;
    size_t capacity_;
    mutable std::mutex mutex_;
    std::list<int64_t> order_;  // day numbers, the most recently asked first
    std::map<int64_t, std::pair<Shared, std::list<int64_t>::iterator>> cache_;
    std::map<int64_t, int> bests_;  // every date made so far
    long long made_ = 0;
};

}  // namespace corvanta::scores
