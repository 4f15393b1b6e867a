// The daily screens' links to the dates, the progress store, the puzzles, the ranks, the
// platform's share and the play scene.
#include "scenes/daily/DailyLinks.h"

#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "data/DataManager.h"
#include "data/ProgressKeys.h"
#include "engine/Engine.h"
#include "engine/platform/Platform.h"
#include "scenes/SceneRoutes.h"

#if __has_include("core/DailyPuzzle.h")
#include "core/DailyPuzzle.h"
#define CORVANTA_HAS_DAILY_PUZZLE 1
#endif
#if __has_include("data/DailyProgress.h")
#include "data/DailyProgress.h"
#define CORVANTA_HAS_DAILY_PROGRESS 1
#endif
#if __has_include("data/DailyShare.h")
#include "data/DailyShare.h"
#define CORVANTA_HAS_DAILY_SHARE 1
#endif
#if __has_include("services/DailyRanks.h")
#include "services/DailyRanks.h"
#define CORVANTA_HAS_DAILY_RANKS 1
#endif

#ifndef CORVANTA_HAS_CALENDAR_DATE
// Until core/CalendarDate.h lands: the proleptic Gregorian calendar by day numbers.
std::optional<CalendarDate> parseCalendarDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    auto number = [&](size_t at, size_t n) {
        int v = 0;
        for (size_t i = at; i < at + n; ++i) {
            if (text[i] < '0' || text[i] > '9') return -1;
            v = v * 10 + (text[i] - '0');
        }
        return v;
    };
    CalendarDate d{number(0, 4), number(5, 2), number(8, 2)};
    if (d.year < 1970 || d.month < 1 || d.month > 12 || d.day < 1) return std::nullopt;
    if (dateOfDayNumber(dayNumber(d)) != d) return std::nullopt;
    return d;
}

std::string formatCalendarDate(const CalendarDate& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

int64_t dayNumber(const CalendarDate& date) {
    const int64_t y = date.year - (date.month <= 2);
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CalendarDate dateOfDayNumber(int64_t days) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return CalendarDate{static_cast<int>(yoe + era * 400 + (month <= 2)), month, day};
}

CalendarDate localCalendarDate(std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}
#endif

namespace daily {

static_assert(kNotSolved == progress::kDefaultTaBest, "a date never solved reads as the store's no-record value");

namespace {

std::optional<CalendarDate>& fixedToday() {
    static std::optional<CalendarDate> date;
    return date;
}

std::map<CalendarDate, int>& bestPossibleCache() {
    static std::map<CalendarDate, int> cache;
    return cache;
}

std::map<CalendarDate, Rank>& testRanks() {
    static std::map<CalendarDate, Rank> ranks;
    return ranks;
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

// The board of a date in the services kit.
[[maybe_unused]] std::string boardOf(const CalendarDate& date) {
#ifdef CORVANTA_HAS_DAILY_PUZZLE
    return dailyBoardName(date);
#else
    return "daily-" + formatCalendarDate(date);
#endif
}

[[maybe_unused]] std::optional<CalendarDate> dateOfBoard(const std::string& board) {
#ifdef CORVANTA_HAS_DAILY_PUZZLE
    return dateOfDailyBoard(board);
#else
    if (board.rfind("daily-", 0) != 0) return std::nullopt;
    return parseCalendarDate(std::string_view(board).substr(6));
#endif
}

void tellSubscribers(const CalendarDate& date) {
    const std::vector<Subscriber> now = subscribers();  // a handler may unsubscribe
    for (const Subscriber& s : now) {
        if (s.changed) s.changed(date);
    }
}

// The platform's share, as its interface stands: one that tells what became of the text
// (its outcomes in the order of ShareOutcome), or none yet.
template <typename App>
void platformShare(App& app, const std::string& text, std::function<void(ShareOutcome)> done) {
    if constexpr (requires { app.shareText(text, [](auto) {}); }) {
        app.shareText(text, [done](auto result) {
            if (done) done(static_cast<ShareOutcome>(static_cast<int>(result)));
        });
    } else {
        // Until ApplicationServices::shareText lands: nothing is shared.
        engine::log("daily: this platform cannot share yet");
        if (done) done(ShareOutcome::Unavailable);
    }
}

template <typename Data>
void setDailyDate(Data& data, const CalendarDate& date) {
    if constexpr (requires { data.dailyDate = date; }) {
        data.dailyDate = date;
    } else {
        // Until DataManager::dailyDate lands the play scene cannot know the date.
        engine::log("daily: no DataManager::dailyDate yet for %s", formatCalendarDate(date).c_str());
    }
}

}  // namespace

CalendarDate addDays(const CalendarDate& date, int days) { return dateOfDayNumber(dayNumber(date) + days); }

CalendarDate today() {
    if (fixedToday()) return *fixedToday();
    return localCalendarDate(std::time(nullptr));
}

void setTodayForTesting(std::optional<CalendarDate> date) { fixedToday() = date; }

int bestMoves(const CalendarDate& date) {
#ifdef CORVANTA_HAS_DAILY_PROGRESS
    return DataManager::getInstance()->dailyBest(date);
#else
    (void)date;
    return kNotSolved;  // until the progress store keeps daily results
#endif
}

bool solved(const CalendarDate& date) { return bestMoves(date) != kNotSolved; }

int bestPossible(const CalendarDate& date) {
    auto& cache = bestPossibleCache();
    auto it = cache.find(date);
    if (it != cache.end()) return it->second;
#ifdef CORVANTA_HAS_DAILY_PUZZLE
    const int best = dailyPuzzle(date).best;
#else
    const int best = 0;  // until core's daily puzzle lands
#endif
    cache[date] = best;
    return best;
}

std::optional<int> knownBestPossible(const CalendarDate& date) {
    auto it = bestPossibleCache().find(date);
    if (it == bestPossibleCache().end()) return std::nullopt;
    return it->second;
}

void rememberBestPossible(const CalendarDate& date, int best) { bestPossibleCache()[date] = best; }

int currentStreak() {
#ifdef CORVANTA_HAS_DAILY_PROGRESS
    return ::currentStreak(DataManager::getInstance()->daily, today());
#else
    return 0;
#endif
}

int bestStreak() {
#ifdef CORVANTA_HAS_DAILY_PROGRESS
    return DataManager::getInstance()->daily.bestStreak;
#else
    return 0;
#endif
}

std::optional<Rank> rankOf(const CalendarDate& date) {
    auto it = testRanks().find(date);
    if (it != testRanks().end()) return it->second;
#ifdef CORVANTA_HAS_DAILY_RANKS
    if (auto known = DailyRanks::of(boardOf(date))) {
        if (known->rank > 0) return Rank{known->rank, known->players};
    }
#endif
    return std::nullopt;
}

int subscribeRanks(std::function<void(const CalendarDate& date)> changed) {
    static int nextId = 1;
    const int id = nextId++;
    subscribers().push_back({id, std::move(changed)});
#ifdef CORVANTA_HAS_DAILY_RANKS
    static bool listening = false;
    if (!listening) {
        listening = true;
        DailyRanks::subscribe([](const std::string& board) {
            if (auto date = dateOfBoard(board)) tellSubscribers(*date);
        });
    }
#endif
    return id;
}

void unsubscribeRanks(int id) {
    auto& list = subscribers();
    std::erase_if(list, [id](const Subscriber& s) { return s.id == id; });
}

void reportRankForTesting(const CalendarDate& date, Rank rank) {
    testRanks()[date] = rank;
    tellSubscribers(date);
}

std::string shareText(const CalendarDate& date, int moves, int best, int streak) {
#ifdef CORVANTA_HAS_DAILY_SHARE
    return dailyShareText(date, moves, best, streak);
#else
    // Until data/DailyShare.h lands: the same facts in one short text.
    char text[160];
    std::snprintf(text, sizeof text, "Corvanta %s: %d moves (best possible %d), streak %d",
                  formatCalendarDate(date).c_str(), moves, best, streak);
    return text;
#endif
}

void share(const std::string& text, std::function<void(ShareOutcome)> done) {
    if (shareOverride()) {
        shareOverride()(text, std::move(done));
        return;
    }
    platformShare(engine::Platform::app(), text, std::move(done));
}

void setShareForTesting(ShareHook share) { shareOverride() = std::move(share); }

void resetForTesting() {
    fixedToday().reset();
    bestPossibleCache().clear();
    testRanks().clear();
    shareOverride() = nullptr;
}

void play(const CalendarDate& date, int32_t sceneEntry) {
    DataManager* data = DataManager::getInstance();
    data->sceneEntry = sceneEntry;
    data->curStage = -1;
    data->mode = kDailyMode;
    setDailyDate(*data, date);
    engine::log("daily: playing %s", formatCalendarDate(date).c_str());
    SceneRoutes::showPlay();
}

}  // namespace daily
