/*
 * Hands out the puzzle of a date, running the maker outside the lock and sharing its result
 * through a future. The first request for a day puts the future into the cache, makes the puzzle
 * and fulfils it; later requests find the entry and wait on it. mutex_ guards the cache, its order
 * list, the best counts and the archive flag.
 */
#include "DailyPuzzles.h"

#include <chrono>

namespace corvanta::scores {

// A capacity below 1 becomes 1, so that the entry just added is never the one pushed out.
DailyPuzzles::DailyPuzzles(Maker maker, size_t capacity)
    : maker_(maker ? std::move(maker) : Maker(dailyPuzzle)), capacity_(capacity < 1 ? 1 : capacity) {}

std::shared_ptr<const DailyPuzzle> DailyPuzzles::puzzle(const CalendarDate& date, Urgency urgency) {
    const int64_t day = dayNumber(date);
    const bool archive = urgency == Urgency::Archive;
    std::promise<std::shared_ptr<const DailyPuzzle>> promise;
    std::unique_lock lock(mutex_);
    if (const auto it = cache_.find(day); it != cache_.end()) {
        // splice moves the node without invalidating the iterator kept in the cache entry.
        order_.splice(order_.begin(), order_, it->second.second);
        const Shared waiting = it->second.first;
        if (archive && waiting.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return nullptr;
        // Waiting under the lock would deadlock, since the maker's thread needs the mutex to
        // record its result before it fulfils the promise.
        lock.unlock();
        return waiting.get();  // made, or being made for another request
    }
    if (archive) {
        if (makingArchive_) return nullptr;
        makingArchive_ = true;
    }
    // The list node comes first because the cache entry stores its iterator.
    order_.push_front(day);
    cache_.emplace(day, std::make_pair(promise.get_future().share(), order_.begin()));
    // A puzzle pushed out while it is being made still reaches those waiting for it.
    while (cache_.size() > capacity_) {
        cache_.erase(order_.back());
        order_.pop_back();
    }
    ++made_;
    lock.unlock();
    try {
        auto made = std::make_shared<const DailyPuzzle>(maker_(date));
        {
            std::lock_guard again(mutex_);
            bests_[day] = made->best;
            if (archive) makingArchive_ = false;
        }
        promise.set_value(made);
        return made;
    } catch (...) {
        {
            std::lock_guard again(mutex_);
            if (archive) makingArchive_ = false;
            // The entry may have been pushed out meanwhile, hence the lookup. Removing it lets a
            // later request try again.
            if (const auto it = cache_.find(day); it != cache_.end()) {
                order_.erase(it->second.second);
                cache_.erase(it);
            }
        }
        promise.set_exception(std::current_exception());
        throw;
    }
}

std::optional<int> DailyPuzzles::best(const CalendarDate& date, Urgency urgency) {
    {
        // The lock ends with this block, as puzzle() takes the same mutex, which is not recursive.
        std::lock_guard lock(mutex_);
        if (const auto it = bests_.find(dayNumber(date)); it != bests_.end()) return it->second;
    }
    const auto made = puzzle(date, urgency);
    if (!made) return std::nullopt;
    return made->best;
}

long long DailyPuzzles::made() const {
    std::lock_guard lock(mutex_);
    return made_;
}

size_t DailyPuzzles::cached() const {
    std::lock_guard lock(mutex_);
    return cache_.size();
}

}  // namespace corvanta::scores
