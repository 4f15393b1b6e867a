/*
 * Keeps achievements and scores in memory for the running game, writes each new one through to the
 * storage, and turns them into the rows of two overlay screens. The records are loaded once, at
 * construction; after that queries and screens read the memory copy. Calls that have something to
 * report put a listener event in a queue, and a scheduler timer hands the queue over on a later
 * frame, in the order the events were posted. Lower scores rank higher throughout. The timer calls
 * back into the kit, so it has to be removed before the kit is destroyed.
 */
#include "platform/local_kit/LocalServicesKit.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <deque>
#include <map>

#include "engine/Engine.h"
#include "platform/local_kit/KitStorage.h"
#include "platform/local_kit/KitOverlay.h"

namespace corvanta::local_kit {

namespace {

// Together with the kit's pointer this key identifies the delivery timer; scheduling, checking and
// unscheduling must all use the same pair.
constexpr const char* kDeliveryKey = "localKitEvents";
constexpr long long kSecondsPerDay = 24 * 60 * 60;

// A linear search in which the first of two equal names wins.
std::string titleFor(const std::vector<std::pair<std::string, std::string>>& titles, const std::string& name) {
    for (const auto& [key, title] : titles) {
        if (key == name) return title;
    }
    return name;
}

// Gives the local date as "YYYY-MM-DD", ten characters and a terminator, which fit the buffer. A
// time that cannot be converted or written gives an empty text.
std::string formatDate(long long seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return "";
    char buf[16];
    return std::strftime(buf, sizeof buf, "%Y-%m-%d", &local) ? buf : "";
}

// Seconds since the epoch of the local midnight that began the day of `seconds`.
long long startOfDay(long long seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // Without a local time the day is cut at UTC midnight instead: 90000 gives 86400.
    if (!localtime_r(&t, &local)) return seconds - seconds % kSecondsPerDay;
    local.tm_hour = local.tm_min = local.tm_sec = 0;
    // -1 lets mktime work out whether summer time applied at midnight. On a day when the clocks
    // change, the flag valid at `seconds` can be wrong for its midnight.
    local.tm_isdst = -1;
    return static_cast<long long>(std::mktime(&local));
}

}  // namespace

std::string groupedNumber(long long value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    // Works from the right, so an inserted comma never shifts a position still to be visited:
    // 1234567 becomes "1234,567" at 4, then "1,234,567" at 1. The sign is left off until the end,
    // so it is not counted as a digit.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
    return value < 0 ? "-" + digits : digits;
}

// With "%d / %d", 3 and 1203 this gives "3 / 1,203". A format with a single %d ignores `b`, and
// one with none comes back unchanged.
std::string formatCounts(const std::string& format, long long a, long long b) {
    std::string out = format;
    size_t from = 0;
    for (long long value : {a, b}) {
        const size_t at = out.find("%d", from);
        if (at == std::string::npos) break;
        const std::string number = groupedNumber(value);
        out.replace(at, 2, number);
        // The search goes on behind the inserted number, so text already filled in is not scanned
        // again.
        from = at + number.size();
    }
    return out;
}

std::string englishRank(long long rank, long long others) {
    const long long tens = rank % 100;
    const long long last = rank % 10;
    // The last two digits are tested first because 11 to 13 take "th" whatever their last digit:
    // 112 gives "112th", while 122 gives "122nd".
    const char* suffix = (tens >= 11 && tens <= 13) ? "th" : last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
    std::string text = groupedNumber(rank) + suffix;
    if (others <= 0) return text;
    return text + ", with " + groupedNumber(others) + (others == 1 ? " other" : " others");
}

struct LocalServicesKit::Impl {
    explicit Impl(std::unique_ptr<KitStorage> storage) : db(std::move(storage)) {}
    std::unique_ptr<KitStorage> db;
    std::vector<StoredAchievement> achievements;  // in order of unlocking
    std::map<std::string, std::vector<ScoreEntry>> scores;
    std::deque<std::function<void(engine::PlayServicesListener&)>> pending;
    Clock clock = [] { return static_cast<long long>(std::time(nullptr)); };

    void load() {
        achievements = db->loadAchievements();
        // Appends to the boards, so a second load would list every score twice; the constructor
        // calls it once.
        for (const StoredScore& s : db->loadScores()) scores[s.board].push_back({s.score, s.submittedAt});
    }
};

// `storage` is used at once to load the records, so it must not be null.
LocalServicesKit::LocalServicesKit(std::unique_ptr<KitStorage> storage, LocalKitTexts texts)
    : impl_(std::make_unique<Impl>(std::move(storage))), texts_(std::move(texts)) {
    impl_->load();
}

// The timer's callback holds `this`; left scheduled, it would run on a destroyed kit. Events still
// queued are dropped undelivered.
LocalServicesKit::~LocalServicesKit() { engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

void LocalServicesKit::setClock(Clock clock) {
    // An empty function is ignored, so the clock can be called without a check.
    if (clock) impl_->clock = std::move(clock);
}

// ---------------------------------------------------------------------------------------
// Events: queued now, delivered by a timer at the next frame.

void LocalServicesKit::post(std::function<void(engine::PlayServicesListener&)> event) {
    impl_->pending.push_back(std::move(event));
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // One timer serves the whole queue, so several events posted in the same frame are delivered
    // together.
    if (!scheduler->isScheduled(kDeliveryKey, this)) {
        scheduler->schedule([this](float) { deliver(); }, this, 0, engine::Scheduler::REPEAT_FOREVER, 0, false,
                            kDeliveryKey);
    }
}

void LocalServicesKit::deliver() {
    // Events posted by a handler wait for the frame after.
    std::deque<std::function<void(engine::PlayServicesListener&)>> now;
    // Emptying the queue before any handler runs lets handlers post freely without changing the
    // deque being walked.
    now.swap(impl_->pending);
    for (auto& event : now) {
        // The listener is looked up again for each event, so a handler that clears it stops the
        // rest. Events that find no listener are dropped, not kept for a later one.
        if (listener_) event(*listener_);
    }
    // If a handler posted something, the timer stays for the next frame; otherwise it is removed
    // until the next post.
    if (impl_->pending.empty()) engine::Director::getInstance()->getScheduler()->unschedule(kDeliveryKey, this);
}

// ---------------------------------------------------------------------------------------
// Play services

void LocalServicesKit::initPlayServices() {}

void LocalServicesKit::initRatingPrompt() {
    // Ready, and never shown: a local game has no store page to rate.
    ratingReady_ = true;
}

void LocalServicesKit::setListener(engine::PlayServicesListener* listener) { listener_ = listener; }

void LocalServicesKit::signIn() {
    // The state changes immediately, so isSignedIn() is already true before the listener hears of
    // it.
    signedIn_ = true;
    post([](engine::PlayServicesListener& l) { l.onConnectionStatusChanged(kStatusSignedIn); });
}

void LocalServicesKit::submitScore(const std::string& board, int score) {
    if (board.empty()) {
        engine::log("local kit: score %d sent to a leaderboard without a name, not kept\n", score);
        return;
    }
    const long long now = impl_->clock();
    std::vector<ScoreEntry>& entries = impl_->scores[board];
    // Smaller is better (move counts); ties with an earlier best still count as best.
    const auto bestSince = [&](long long since) {
        // Only a strictly lower score within the period spoils a best. A board's first score
        // therefore counts as best for all three periods.
        for (const ScoreEntry& e : entries) {
            if (e.submittedAt >= since && e.score < score) return false;
        }
        return true;
    };
    const bool allTime = bestSince(LLONG_MIN);
    // The week is the last seven times 24 hours, counted back from now, while today begins at
    // local midnight. Shortly after midnight a score can be today's best without being the week's.
    const bool week = bestSince(now - 7 * kSecondsPerDay);
    const bool today = bestSince(startOfDay(now));
    entries.push_back({score, now});
    impl_->db->insertScore(board, score, now);
    // The values are captured by copy because the event runs after this call has returned. This
    // event is posted before the rank, so the listener gets them in that order.
    post([board, score, allTime, week, today](engine::PlayServicesListener& l) {
        l.onScoreSubmitted(board, score, allTime, week, today);
    });
    if (!ranksOnDevice_) return;
    // Ranked as the board's screen lists it: one row per score, equal scores sharing a rank.
    int better = 0, same = 0;
    // The new score is already in the list and counts itself. With 12, 15, 15 and a new 15, better
    // is 1 and same is 3: rank 2 of 4 players, tied with 2.
    for (const ScoreEntry& e : entries) {
        better += e.score < score;
        same += e.score == score;
    }
    const int rank = better + 1, players = static_cast<int>(entries.size()), tied = same - 1;
    const int best = bestPossible(board);
    post([board, rank, players, tied, best](engine::PlayServicesListener& l) {
        l.onBoardRank(board, rank, players, tied, best);
    });
}

void LocalServicesKit::unlockAchievement(const std::string& name) {
    if (name.empty()) {
        engine::log("local kit: an achievement without a name cannot be unlocked\n");
        return;
    }
    // Must be asked before the record is added. A repeated unlock stores nothing and keeps the
    // first date, but the listener is still told, with `newly` false.
    const bool newly = !isAchievementUnlocked(name);
    if (newly) {
        const long long now = impl_->clock();
        impl_->achievements.push_back({name, now});
        impl_->db->insertAchievement(name, now);
    }
    post([name, newly](engine::PlayServicesListener& l) { l.onAchievementUnlocked(name, newly); });
}

bool LocalServicesKit::isAchievementUnlocked(const std::string& name) const {
    return std::any_of(impl_->achievements.begin(), impl_->achievements.end(),
                       [&](const StoredAchievement& a) { return a.name == name; });
}

std::vector<std::string> LocalServicesKit::unlockedAchievements() const {
    std::vector<std::string> names;
    for (const StoredAchievement& a : impl_->achievements) names.push_back(a.name);
    return names;
}

std::vector<ScoreEntry> LocalServicesKit::bestScores(const std::string& board, int limit) const {
    auto it = impl_->scores.find(board);
    if (it == impl_->scores.end() || limit <= 0) return {};
    // Sorts a copy, so the stored list keeps its order of submission. The stable sort then puts
    // the earlier of two equal scores first, also when the limit cuts between them.
    std::vector<ScoreEntry> sorted = it->second;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ScoreEntry& a, const ScoreEntry& b) { return a.score < b.score; });
    if (sorted.size() > static_cast<size_t>(limit)) sorted.resize(static_cast<size_t>(limit));
    return sorted;
}

int LocalServicesKit::scoreCount(const std::string& board) const {
    // Uses find because [] would add an empty board to the map, which `impl_` permits even in a
    // const method.
    auto it = impl_->scores.find(board);
    return it == impl_->scores.end() ? 0 : static_cast<int>(it->second.size());
}

// ---------------------------------------------------------------------------------------
// Screens

std::vector<OverlayRow> LocalServicesKit::leaderboardRows(const std::string& board) const {
    std::vector<OverlayRow> rows;
    const std::vector<ScoreEntry> best = bestScores(board, kShownScores);
    if (best.empty()) rows.push_back({"", texts_.noScores, "", false, true});
    // Ranks and ties count every score of the board on this device, also those not listed.
    std::map<int, long long> counts;
    if (auto it = impl_->scores.find(board); it != impl_->scores.end()) {
        for (const ScoreEntry& e : it->second) ++counts[e.score];
    }
    for (const ScoreEntry& entry : best) {
        // The rank is one more than the number of strictly better scores. For 10, 12, 12, 15 the
        // rows rank 1, 2, 2, 4, and each 12 has one other.
        long long rank = 1;
        for (const auto& [score, count] : counts) {
            if (score < entry.score) rank += count;
        }
        const long long others = counts[entry.score] - 1;
        OverlayRow row{texts_.rank(rank, 0), formatCounts(texts_.moves, entry.score), formatDate(entry.submittedAt),
                       false, false};
        if (others > 0) row.detail = texts_.rank(rank, others);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string LocalServicesKit::leaderboardTitle(const std::string& board) const {
    return titleFor(texts_.leaderboards, board);
}

std::string LocalServicesKit::leaderboardSubtitle(const std::string& board) const {
    const int best = bestPossible(board);
    return best > 0 ? formatCounts(texts_.bestPossible, best) : "";
}

int LocalServicesKit::bestPossible(const std::string& board) const {
    // A listed board wins over the function and its value is returned as it stands; a negative
    // answer from the function becomes 0, meaning not known.
    if (const auto it = texts_.bestMoves.find(board); it != texts_.bestMoves.end()) return it->second;
    return texts_.bestMovesOf ? std::max(texts_.bestMovesOf(board), 0) : 0;
}

std::vector<OverlayRow> LocalServicesKit::achievementRows() const {
    // An achievement without a goal gets the default one: no icon, and a target of 0, which leaves
    // out the progress line below.
    const auto goalOf = [this](const std::string& name) {
        const auto it = texts_.goals.find(name);
        return it == texts_.goals.end() ? AchievementGoal{} : it->second;
    };
    std::vector<OverlayRow> unlocked, locked;
    // Unlocked rows follow the records, so an achievement missing from the texts still appears,
    // under its own name. Locked rows follow the order of the texts.
    for (const StoredAchievement& a : impl_->achievements) {
        OverlayRow row{"", titleFor(texts_.achievements, a.name), formatDate(a.unlockedAt), false, false};
        row.icon = goalOf(a.name).icon;
        unlocked.push_back(std::move(row));
    }
    for (const auto& [name, title] : texts_.achievements) {
        if (isAchievementUnlocked(name)) continue;
        OverlayRow row{"", title, "", false, true};
        const AchievementGoal goal = goalOf(name);
        row.icon = goal.icon;
        if (goal.target > 0 && texts_.progress) {
            // Progress past the goal is shown as the goal: 35 of 30 reads "30 / 30". The target is
            // known to be above 0 here, which clamp needs for its bounds to be in order.
            const int now = std::clamp(texts_.progress(name), 0, goal.target);
            row.detail = formatCounts(goal.progress, now, goal.target);
        }
        locked.push_back(std::move(row));
    }
    std::vector<OverlayRow> rows;
    if (!unlocked.empty()) {
        rows.push_back({"", texts_.unlockedHeading, "", true, false});
        rows.insert(rows.end(), unlocked.begin(), unlocked.end());
    }
    if (!locked.empty()) {
        rows.push_back({"", texts_.lockedHeading, "", true, false});
        rows.insert(rows.end(), locked.begin(), locked.end());
    }
    return rows;
}

KitStorage& LocalServicesKit::storage() { return *impl_->db; }

void LocalServicesKit::showLeaderboard(const std::string& board) {
    OverlayContent content;
    content.title = leaderboardTitle(board);
    content.subtitle = leaderboardSubtitle(board);
    content.close = texts_.close;
    content.font = texts_.font;
    content.rows = leaderboardRows(board);
    openScreen(content);
}

void LocalServicesKit::showAchievements() {
    OverlayContent content;
    content.title = texts_.achievementsTitle;
    content.close = texts_.close;
    content.font = texts_.font;
    content.rows = achievementRows();
    openScreen(content);
}

// Without a running scene nothing changes. Otherwise the open overlay is removed first, so there
// is one at a time under the name openOverlay() searches for; if building then fails, no screen is
// left open.
void LocalServicesKit::openScreen(const OverlayContent& content) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) {
        engine::log("local kit: no scene to show \"%s\" on\n", content.title.c_str());
        return;
    }
    closeOverlay();
    engine::Node* overlay = buildOverlay(content, kOverlayName);
    if (!overlay) {
        engine::log("local kit: cannot build the screen \"%s\"\n", content.title.c_str());
        return;
    }
    scene->addChild(overlay, kOverlayZ);
}

engine::Node* LocalServicesKit::openOverlay() const {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? scene->getChildByName(kOverlayName) : nullptr;
}

void LocalServicesKit::closeOverlay() {
    if (engine::Node* overlay = openOverlay()) overlay->removeFromParentAndCleanup(true);
}

}  // namespace corvanta::local_kit
