#pragma once
// The puzzles of dates, made by the game's own daily code and kept in a small cache:
// results come in for the two or three dates open at a time, and boards are read for the
// week before, so a few puzzles serve nearly every request. Making a puzzle runs the
// solver; a date asked for by many requests at once is made once, the others wait for it.
// Each made date's best count is kept apart (an int per date), so that a board answer's
// best possible count never makes a puzzle twice. Dates that take no results any more are
// made one at a time and nobody waits for them: a request for another such date while one
// is being made gets nothing (the service answers 503, try again), so that a client asking
// for many old dates keeps at most one worker busy. Every call may come from any thread.
#include <cstddef>
#include <functional>
#include <future>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "core/CalendarDate.h"
#include "core/DailyPuzzle.h"

namespace corvanta::scores {

class DailyPuzzles {
public:
    using Maker = std::function<DailyPuzzle(const CalendarDate&)>;
    static constexpr size_t kDefaultCapacity = 16;

    // `maker` empty: the game's dailyPuzzle.
    explicit DailyPuzzles(Maker maker = {}, size_t capacity = kDefaultCapacity);

    // Open: a date that takes results now (its puzzle is made, or waited for, whatever
    // else is being made); Archive: an older one.
    enum class Urgency { Open, Archive };

    // The date's puzzle, made now unless it is cached; null for an archive date while
    // another archive date, or this one, is being made. Throws what the maker throws (then
    // nothing is cached for the date).
    std::shared_ptr<const DailyPuzzle> puzzle(const CalendarDate& date, Urgency urgency = Urgency::Open);
    // The date's proven fewest moves (from the puzzle, made now unless known); none when
    // puzzle() would give null.
    std::optional<int> best(const CalendarDate& date, Urgency urgency = Urgency::Open);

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
    bool makingArchive_ = false;  // an archive date is being made
};

}  // namespace corvanta::scores
