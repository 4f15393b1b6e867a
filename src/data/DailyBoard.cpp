#include "data/DailyBoard.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>

#include "engine/Director.h"
#include "engine/Scheduler.h"

namespace {

// A run asks for a handful of dates at most (the last seven days, a date given at the start).
std::map<CalendarDate, DailyPuzzle>& made() {
    static std::map<CalendarDate, DailyPuzzle> puzzles;
    return puzzles;
}

// The dates asked for and not made yet, the next to make first.
std::deque<std::unique_ptr<DailyPuzzleMaker>>& pending() {
    static std::deque<std::unique_ptr<DailyPuzzleMaker>> makers;
    return makers;
}

const char* const kTimerKey = "dailyBoards";
int timerOwner;  // the scheduler's key for the driver: this address

void scheduleSlices() {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    if (!scheduler || scheduler->isScheduled(kTimerKey, &timerOwner)) return;
    scheduler->schedule(
        [](float) {
            if (advanceDailyBoards()) {
                engine::Director::getInstance()->getScheduler()->unschedule(kTimerKey, &timerOwner);
            }
        },
        &timerOwner, 0, false, kTimerKey);
}

const DailyPuzzle& keep(const DailyPuzzle& puzzle) { return made().insert_or_assign(puzzle.date, puzzle).first->second; }

}  // namespace

const DailyPuzzle& dailyBoard(const CalendarDate& date) {
    auto it = made().find(date);
    if (it != made().end()) return it->second;
    auto& queue = pending();
    auto asked = std::find_if(queue.begin(), queue.end(), [&](const auto& m) { return m->date() == date; });
    if (asked == queue.end()) return keep(dailyPuzzle(date));
    // Finish the slices made so far rather than start again.
    std::unique_ptr<DailyPuzzleMaker> maker = std::move(*asked);
    queue.erase(asked);
    while (!maker->advance(SIZE_MAX)) {
    }
    return keep(maker->puzzle());
}

const DailyPuzzle* readyDailyBoard(const CalendarDate& date, bool first) {
    auto it = made().find(date);
    if (it != made().end()) return &it->second;
    auto& queue = pending();
    auto asked = std::find_if(queue.begin(), queue.end(), [&](const auto& m) { return m->date() == date; });
    if (asked == queue.end()) {
        auto maker = std::make_unique<DailyPuzzleMaker>(date);
        if (maker->done()) return &keep(maker->puzzle());  // made before in this process
        queue.push_back(std::move(maker));
        asked = queue.end() - 1;
    }
    if (first && asked != queue.begin()) {
        std::unique_ptr<DailyPuzzleMaker> maker = std::move(*asked);
        queue.erase(asked);
        queue.push_front(std::move(maker));
    }
    scheduleSlices();
    return nullptr;
}

bool advanceDailyBoards(size_t expansions) {
    auto& queue = pending();
    if (queue.empty()) return true;
    DailyPuzzleMaker& maker = *queue.front();
    if (maker.advance(expansions)) {
        keep(maker.puzzle());
        queue.pop_front();
    }
    return queue.empty();
}
