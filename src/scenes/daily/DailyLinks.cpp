// The daily screens' links to the dates, the progress store, the puzzles, the ranks, the
// platform's share and the play scene.
#include "scenes/daily/DailyLinks.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "core/DailyPuzzle.h"
#include "data/DailyBoard.h"
#include "data/DailyProgress.h"
#include "data/DailyShare.h"
#include "data/DataManager.h"
#include "engine/Engine.h"
#include "engine/platform/Platform.h"
#include "scenes/SceneRoutes.h"
#include "services/DailyRanks.h"

namespace daily {

namespace {

// Empty means the device clock decides. Both today() and boardOpen() read this one value, so a
// date set for a test moves them together.
std::optional<CalendarDate>& fixedToday() {
    static std::optional<CalendarDate> date;
    return date;
}

// Filled from three places: bestPossible() on a miss, rememberBestPossible(), and the rank
// listener in subscribeRanks(). A later write for the same date replaces the earlier one.
std::map<CalendarDate, int>& bestPossibleCache() {
    static std::map<CalendarDate, int> cache;
    return cache;
}

struct Subscriber {
    int id;
    std::function<void(const CalendarDate&)> changed;
};
std::vector<Subscriber>& subscribers() {
    static std::vector<Subscriber> list;
    return list;
}

using ShareHook = std::function<void(const std::string&, std::function<void(ShareOutcome)>)>;
ShareHook& shareOverride() {
    static ShareHook share;
    return share;
}

// A handler may unsubscribe itself or another: each is looked up again before its call.
void tellSubscribers(const CalendarDate& date) {
    // Only the ids are copied, because a handler that subscribes or unsubscribes changes the
    // vector and would invalidate an iterator held across the call. A handler added during the
    // round is not called until the next one.
    std::vector<int> ids;
    for (const Subscriber& s : subscribers()) ids.push_back(s.id);
    for (int id : ids) {
        auto& list = subscribers();
        auto it = std::find_if(list.begin(), list.end(), [id](const Subscriber& s) { return s.id == id; });
        if (it == list.end() || !it->changed) continue;
        // The call runs on a copy: a handler that unsubscribes itself erases its list entry, which
        // would otherwise destroy the function while it is running.
        const std::function<void(const CalendarDate&)> changed = it->changed;
        changed(date);
    }
}

ShareOutcome outcomeOf(engine::ShareResult result) {
    switch (result) {
        case engine::ShareResult::Shared: return ShareOutcome::Shared;
        case engine::ShareResult::Copied: return ShareOutcome::Copied;
        case engine::ShareResult::Cancelled: return ShareOutcome::Cancelled;
        case engine::ShareResult::Unavailable: break;
    }
    return ShareOutcome::Unavailable;
}

}  // namespace

// Counting in day numbers carries over month and year ends without special cases: December 31 plus
// 1 gives January 1.
CalendarDate addDays(const CalendarDate& date, int days) { return dateOfDayNumber(dayNumber(date) + days); }

CalendarDate today() {
    if (fixedToday()) return *fixedToday();
    return localCalendarDate(std::time(nullptr));
}

void setTodayForTesting(std::optional<CalendarDate> date) { fixedToday() = date; }

bool boardOpen(const CalendarDate& date) {
    // The day number is turned into seconds and half a day is added: day 1 gives 86400 + 43200 =
    // 129600.
    const std::time_t now = fixedToday() ? static_cast<std::time_t>(dayNumber(*fixedToday()) * 86400 + 12 * 3600)
                                         : std::time(nullptr);
    return dailyResultsOpen(date, now);
}

int bestMoves(const CalendarDate& date) { return DataManager::getInstance()->dailyBest(date); }

bool solved(const CalendarDate& date) { return bestMoves(date) != kNotSolved; }

// A miss builds the whole puzzle inside this call, so a caller that must not wait should ask
// knownBestPossible() instead.
int bestPossible(const CalendarDate& date) {
    auto& cache = bestPossibleCache();
    auto it = cache.find(date);
    if (it != cache.end()) return it->second;
    const int best = dailyBoard(date).best;
    cache[date] = best;
    return best;
}

std::optional<int> knownBestPossible(const CalendarDate& date) {
    auto it = bestPossibleCache().find(date);
    if (it == bestPossibleCache().end()) return std::nullopt;
    return it->second;
}

void rememberBestPossible(const CalendarDate& date, int best) { bestPossibleCache()[date] = best; }

// The leading :: picks the global function that takes the progress and a date, not this one.
int currentStreak() { return ::currentStreak(DataManager::getInstance()->daily, today()); }

int bestStreak() { return DataManager::getInstance()->daily.bestStreak; }

std::optional<Rank> rankOf(const CalendarDate& date) {
    const std::optional<BoardRank> known = DailyRanks::of(dailyBoardName(date));
    if (!known) return std::nullopt;
    // A negative rank becomes 0, which Rank defines as sent but not yet known.
    return Rank{std::max(known->rank, 0), known->players, known->tied};
}

// Ids start at 1, so a holder can keep 0 for "not subscribed", as DailyResultCard does. The first
// call also registers the single DailyRanks listener that serves all later subscribers.
int subscribeRanks(std::function<void(const CalendarDate& date)> changed) {
    static int nextId = 1;
    const int id = nextId++;
    subscribers().push_back({id, std::move(changed)});
    static bool listening = false;
    if (!listening) {
        listening = true;
        DailyRanks::subscribe([](const std::string& board) {
            const std::optional<CalendarDate> date = dateOfDailyBoard(board);
            if (!date) return;
            const std::optional<BoardRank> rank = DailyRanks::of(board);
            // Stored before the subscribers are told, so a handler can already read the count
            // through knownBestPossible(). A count of 0 or less is not stored.
            if (rank && rank->bestPossible > 0) rememberBestPossible(*date, rank->bestPossible);
            tellSubscribers(*date);
        });
    }
    return id;
}

// An id that is not in the list, such as one already removed, changes nothing.
void unsubscribeRanks(int id) {
    auto& list = subscribers();
    std::erase_if(list, [id](const Subscriber& s) { return s.id == id; });
}

std::string shareText(const CalendarDate& date, int moves, int best, int streak) {
    return dailyShareText(date, moves, best, streak);
}

void share(const std::string& text, std::function<void(ShareOutcome)> done) {
    if (shareOverride()) {
        shareOverride()(text, std::move(done));
        return;
    }
    // An empty `done` is allowed here. The answer may come later, so whatever `done` captures must
    // still be valid then or be checked, as the result card does with its alive flag.
    engine::Platform::app().shareText(text, [done](engine::ShareResult result) {
        if (done) done(outcomeOf(result));
    });
}

void setShareForTesting(ShareHook share) { shareOverride() = std::move(share); }

// The list of subscribers is left as it is, and their ids stay valid.
void resetForTesting() {
    fixedToday().reset();
    bestPossibleCache().clear();
    DailyRanks::clear();
    shareOverride() = nullptr;
}

// The fields are written before showPlay(), so a play scene made during that call already finds
// the daily mode and its date.
void play(const CalendarDate& date, int32_t sceneEntry) {
    DataManager* data = DataManager::getInstance();
    data->sceneEntry = sceneEntry;
    data->curStage = -1;
    data->mode = GameMode::Daily;
    data->dailyDate = date;
    engine::log("daily: playing %s", formatCalendarDate(date).c_str());
    SceneRoutes::showPlay();
}

}  // namespace daily
