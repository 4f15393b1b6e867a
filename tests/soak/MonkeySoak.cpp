// The monkey soak: the real game, headless through its desktop front end, played by a
// monkey for a given number of frames of 1/60 s: taps aimed at buttons and anywhere,
// swipes on the board and anywhere, a second finger now and then, trips to the
// background and back, and turns of the device. On many boards the monkey plays a
// solution (found with the stage solver) instead, so that stages get cleared, groups
// unlocked and every mode's ending is reached. Built with the sanitizers, it proves what
// the sanitizers report; in any build it checks, while it plays:
//   - never stuck: from any moment, the screen takes input again within kStuckSeconds
//     of foreground time (no cross-fade, the scene neither busy nor leaving, or a
//     message box open);
//   - the settings file, read on its own, holds every saved value with a valid check;
//   - a stage is marked cleared (in memory or in the file) only after the monkey has
//     seen its board solved on screen;
//   - every scene and every mode (the daily puzzle and its select screen too) was reached.
// Exit code 0 when every check held, 1 with a message naming the first that failed.
//
//   corvanta_soak [--frames N] [--seed S] [--data-dir DIR] [--quiet]
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "GameDriver.h"
#include "core/GameLogicManager.h"
#include "data/DataManager.h"
#include "data/GameTables.h"
#include "data/ProgressKeys.h"
#include "platform/sdl/SqliteKeyValueStore.h"
#include "scenes/Splash.h"
#include "scenes/StageSelect.h"
#include "scenes/TimeAttackSelect.h"
#include "scenes/daily/DailySelect.h"
#include "scenes/Title.h"
#include "scenes/play/Game.h"

using namespace engine;

namespace {

constexpr double kStuckSeconds = 20;

struct Options {
    long frames = 50000;
    unsigned seed = 0;
    std::string dataDir;
    bool quiet = false;
};

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "SOAK FAILED: %s\n", what.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

std::string indexedKey(const char* format, int i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, i);
    return buf;
}

// The settings file as it is on disk, read apart from the game's own connection.
std::map<std::string, long long> readSettingsFile(const std::string& path) {
    std::map<std::string, long long> values;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        fail("the settings file " + path + " cannot be opened");
    }
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value, typeof(value) FROM settings", -1, &s, nullptr) != SQLITE_OK) {
        const std::string error = sqlite3_errmsg(db);
        sqlite3_close(db);
        fail("the settings file cannot be read: " + error);
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const char* type = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
        if (!key || !type || std::strcmp(type, "integer") != 0) fail("the settings file holds a value that is not an integer");
        values[key] = sqlite3_column_int64(s, 1);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    if (rc != SQLITE_DONE) fail("reading the settings file stopped halfway");
    return values;
}

struct Protected {
    std::string value, check;
    int32_t salt;
    int stage;  // the stage record's index, or -1
};

std::vector<Protected> protectedKeys() {
    using namespace progress;
    std::vector<Protected> keys{{kKeyCoins, kKeyCoinsCheck, kSaltCoins, -1},
                                {kKeyUnlockedGroups, kKeyUnlockedGroupsCheck, kSaltUnlockedGroups, -1}};
    for (int i = 0; i < DataManager::kNumStages; ++i)
        keys.push_back({indexedKey(kKeyClearedFormat, i), indexedKey(kKeyClearedCheckFormat, i), clearedSalt(i), i});
    for (int j = 0; j < DataManager::kNumAchievements; ++j)
        keys.push_back({indexedKey(kKeyAchievementFormat, j), indexedKey(kKeyAchievementCheckFormat, j),
                        achievementSalt(j), -1});
    for (int k = 0; k < DataManager::kNumTimeAttack; ++k)
        keys.push_back({indexedKey(kKeyTaBestFormat, k), indexedKey(kKeyTaBestCheckFormat, k), taBestSalt(k), -1});
    keys.push_back({kKeyDailyStreak, kKeyDailyStreakCheck, kSaltDailyStreak, -1});
    keys.push_back({kKeyDailyBestStreak, kKeyDailyBestStreakCheck, kSaltDailyBestStreak, -1});
    keys.push_back({kKeyDailyLastDay, kKeyDailyLastDayCheck, kSaltDailyLastDay, -1});
    for (int d = 0; d < kDailyDays; ++d) {
        keys.push_back({indexedKey(kKeyDailyDayFormat, d), indexedKey(kKeyDailyDayCheckFormat, d), dailyDaySalt(d), -1});
        keys.push_back(
            {indexedKey(kKeyDailyMovesFormat, d), indexedKey(kKeyDailyMovesCheckFormat, d), dailyMovesSalt(d), -1});
    }
    return keys;
}

const char* modeName(int mode) {
    const game_tables::Mode* row = game_tables::findMode(mode);
    return row ? row->name : "?";
}

std::string sceneName(Layer* l) {
    if (!l) return "none";
    if (dynamic_cast<Splash*>(l)) return "splash";
    if (dynamic_cast<Title*>(l)) return "title";
    if (dynamic_cast<StageSelect*>(l)) return "stage select";
    if (dynamic_cast<TimeAttackSelect*>(l)) return "time-attack select";
    if (dynamic_cast<DailySelect*>(l)) return "daily select";
    if (dynamic_cast<Game*>(l)) return "play";
    return "other";
}

class Monkey {
public:
    // `modeFrames`: the play frames seen so far by mode, which the monkey's choice in the
    // modes fan leans on.
    Monkey(soak::GameDriver& driver, unsigned seed, const std::map<int, long>& modeFrames)
        : d_(driver), rng_(seed), modeFrames_(modeFrames) {}

    // Decides what to do next when nothing is scheduled.
    void act() {
        if (!d_.idle()) return;
        Game* game = d_.layer<Game>();
        if (game && game != planned_) {
            planned_ = game;
            solving_ = chance(0.6);
            plan_.clear();
            planStep_ = 0;
        }
        if (game && solving_ && chance(0.98) && d_.acceptsInput() && !game->busy && game->gameLogic &&
            !soak::GameDriver::solved(game->gameLogic->borders, game->gameLogic->pieces)) {
            // Follow the plan while the board is where the plan expects it; plan again
            // when it is not (a swipe the game ignored, a random move in between).
            if (planStep_ >= plan_.size() || game->gameLogic->pieces != expected_) {
                plan_ = soak::GameDriver::solutionOf(*game);
                planStep_ = 0;
                expected_ = game->gameLogic->pieces;
            }
            if (planStep_ < plan_.size()) {
                const solver::Move& move = plan_[planStep_++];
                expected_ = soak::GameDriver::afterMove(expected_, move);
                d_.swipeMove(*game, move);
                d_.wait(uniform(8, 16));
                return;
            }
            solving_ = false;
        }
        const double r = unit();
        if (r < 0.004) {
            d_.background(uniform(1, 90));
            ++backgrounds;
        } else if (r < 0.008) {
            turn();
        } else if (r < 0.03) {
            d_.fingerTap(randomPoint(), uniform(2, 6));
        } else if (r < 0.15) {
            // The way back, so that the monkey does not stay in one mode.
            if (MenuItem* back = backButton()) d_.tap(d_.centreOf(back), uniform(1, 3));
        } else if (r < 0.55) {
            std::vector<MenuItem*> buttons = d_.pressableButtons();
            auto* title = d_.layer<Title>();
            // The title has more ways in than the modes fan (Play, the daily puzzle): a
            // player there often opens the fan, so that every mode keeps its share of the run.
            if (title && !title->modesOpen && !title->settingsOpen && chance(0.3) &&
                std::find(buttons.begin(), buttons.end(), title->btnExtraModes) != buttons.end()) {
                buttons = {title->btnExtraModes};
            }
            // A player who opened the modes fan mostly picks one of its modes, often the one
            // played least so far: a run's timing differs a little from one run to the next,
            // and every mode must still get its turn.
            if (title && title->modesOpen && chance(0.6)) {
                std::vector<MenuItem*> modes;
                for (MenuItem* item : buttons)
                    if (item->getParent() == title->modesMenu) modes.push_back(item);
                if (!modes.empty()) buttons = modes;
                if (MenuItem* least = leastPlayedMode(*title, buttons); least && chance(0.5)) buttons = {least};
            }
            if (!buttons.empty()) d_.tap(d_.centreOf(buttons[size_t(uniform(0, int(buttons.size()) - 1))]), uniform(1, 4));
        } else if (r < 0.68) {
            d_.tap(randomPoint(), uniform(1, 5));
        } else if (r < 0.9 && game && game->boardLayer) {
            const Vec2 from = game->boardLayer->convertToWorldSpace(Game::cellCenter(uniform(0, 5), uniform(0, 5)));
            static const Vec2 kStep[] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
            d_.swipe(from, from + kStep[uniform(0, 3)] * float(uniform(10, 300)), uniform(1, 6));
        } else {
            const Vec2 from = randomPoint();
            d_.swipe(from, randomPoint(), uniform(1, 8));
        }
        d_.wait(uniform(0, 20));
    }

    int backgrounds = 0, turns = 0;

private:
    // Of the fan's mode buttons among `buttons`, the one whose mode has the fewest play frames.
    MenuItem* leastPlayedMode(const Title& title, const std::vector<MenuItem*>& buttons) const {
        const std::pair<MenuItem*, int> fan[] = {{title.btnEndless, GameMode::Endless},
                                                 {title.btnTimeAttack, GameMode::TimeAttack},
                                                 {title.btnBlind, GameMode::Blind},
                                                 {title.btnReBlind, GameMode::ReBlind}};
        MenuItem* least = nullptr;
        long fewest = 0;
        for (const auto& [item, mode] : fan) {
            if (std::find(buttons.begin(), buttons.end(), item) == buttons.end()) continue;
            const auto seen = modeFrames_.find(mode);
            const long frames = seen == modeFrames_.end() ? 0 : seen->second;
            if (!least || frames < fewest) least = item, fewest = frames;
        }
        return least;
    }
    MenuItem* backButton() {
        MenuItem* back = nullptr;
        if (auto* g = d_.layer<Game>()) back = g->btnBack;
        if (auto* s = d_.layer<StageSelect>()) back = s->btnBack;
        if (auto* t = d_.layer<TimeAttackSelect>()) back = t->btnBack;
        if (auto* s = d_.layer<DailySelect>()) back = s->btnBack;
        if (!back) return nullptr;
        for (MenuItem* item : d_.pressableButtons())
            if (item == back) return back;
        return nullptr;
    }
    void turn() {
        static const int kSizes[][2] = {{128, 192}, {192, 128}, {120, 200}, {200, 120}, {96, 160}, {160, 96}, {150, 150}};
        const auto& s = kSizes[uniform(0, 6)];
        d_.turn(s[0], s[1]);
        ++turns;
    }
    Vec2 randomPoint() {
        const Size v = d_.visibleSize();
        return {float(unit() * v.width), float(unit() * v.height)};
    }
    double unit() { return std::uniform_real_distribution<double>(0, 1)(rng_); }
    bool chance(double p) { return unit() < p; }
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    soak::GameDriver& d_;
    std::mt19937 rng_;
    Game* planned_ = nullptr;
    bool solving_ = false;
    std::vector<solver::Move> plan_;
    size_t planStep_ = 0;
    Grid expected_{};
    const std::map<int, long>& modeFrames_;
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    o.seed = unsigned(std::random_device{}());
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) o.frames = std::atol(argv[++i]);
        else if (a == "--seed" && i + 1 < argc) o.seed = unsigned(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--data-dir" && i + 1 < argc) o.dataDir = argv[++i];
        else if (a == "--quiet") o.quiet = true;
        else {
            std::fprintf(stderr, "usage: corvanta_soak [--frames N] [--seed S] [--data-dir DIR] [--quiet]\n");
            return 2;
        }
    }
    const bool ownDir = o.dataDir.empty();
    if (ownDir) {
        o.dataDir = (std::filesystem::temp_directory_path() / ("corvanta-soak-" + std::to_string(getpid()))).string();
        std::filesystem::remove_all(o.dataDir);
    }
    std::fprintf(stderr, "soak: %ld frames, seed %u, data in %s\n", o.frames, o.seed, o.dataDir.c_str());
    if (o.quiet && !std::freopen("/dev/null", "w", stdout)) fail("cannot quieten the log");  // the game logs a lot

    const auto startedAt = std::chrono::steady_clock::now();
    std::map<std::string, long> sceneFrames;
    std::map<int, long> modeFrames;
    std::set<int> solvedStages;  // stage record indexes whose board the monkey saw solved
    const std::string file = o.dataDir + "/" + corvanta::sdl::SqliteKeyValueStore::kFileName;
    if (std::filesystem::exists(file)) {
        // Stages cleared before this run count as seen.
        for (const auto& [key, value] : readSettingsFile(file))
            for (int i = 0; i < DataManager::kNumStages; ++i)
                if (key == indexedKey(progress::kKeyClearedFormat, i) && value != 0) solvedStages.insert(i);
    }
    std::map<int, int> solvedByMode;
    long storeChecks = 0;
    double longestWait = 0;
    const std::vector<Protected> keys = protectedKeys();
    {
        soak::DriverConfig config;
        config.dataDir = o.dataDir;
        config.seed = o.seed;  // the game's draws replay with the monkey's
        soak::GameDriver driver(config);
        if (!driver.start()) fail("the game did not start");
        Monkey monkey(driver, o.seed, modeFrames);

        Game* watched = nullptr;  // the play scene being watched, its stage and mode
        int watchedStage = -1, watchedMode = -1;
        bool watchedSolved = false;
        double lastAccepting = 0;
        for (long f = 0; f < o.frames; ++f) {
            monkey.act();
            driver.frame();
            if (driver.inBackground()) continue;
            const double now = driver.foregroundSeconds();
            DataManager* data = DataManager::getInstance();

            Layer* layer = driver.sceneLayer();
            ++sceneFrames[sceneName(layer)];
            Game* game = dynamic_cast<Game*>(layer);
            if (game != watched) {
                watched = game;
                watchedSolved = false;
                watchedMode = data->mode;
                watchedStage = data->mode == GameMode::Stage ? data->curStage - 1 : -1;
            }
            if (game) {
                ++modeFrames[watchedMode];
                if (!watchedSolved && game->gameLogic &&
                    soak::GameDriver::solved(game->gameLogic->borders, game->gameLogic->pieces)) {
                    watchedSolved = true;
                    ++solvedByMode[watchedMode];
                    if (watchedStage >= 0) solvedStages.insert(watchedStage);
                }
            }

            if (driver.acceptsInput()) lastAccepting = now;
            longestWait = std::max(longestWait, now - lastAccepting);
            if (now - lastAccepting > kStuckSeconds) {
                fail("stuck: no input taken for " + std::to_string(int(now - lastAccepting)) + " s on the " +
                     sceneName(layer) + " scene (frame " + std::to_string(f) + ", seed " + std::to_string(o.seed) + ")");
            }

            for (int i = 0; i < DataManager::kNumStages; ++i) {
                if (data->cleared[i] != 0 && !solvedStages.count(i)) {
                    fail("stage " + std::to_string(i + 1) + " is marked cleared but its board was never solved (frame " +
                         std::to_string(f) + ")");
                }
            }
            if (f % 500 == 499 || (game && watchedSolved && watchedStage >= 0 && game->busy && f % 20 == 0)) {
                ++storeChecks;
                const auto values = readSettingsFile(file);
                for (const Protected& k : keys) {
                    auto v = values.find(k.value), c = values.find(k.check);
                    if (v == values.end() && c == values.end()) continue;
                    if (v == values.end() || c == values.end()) fail("the settings file holds half a record: " + k.value);
                    if (!DataManager::checkHash(int(v->second), int(c->second), k.salt))
                        fail("the settings file holds " + k.value + " with a check that fails");
                    if (k.stage >= 0 && v->second != 0 && !solvedStages.count(k.stage))
                        fail("the settings file marks stage " + std::to_string(k.stage + 1) +
                             " cleared, but its board was never solved");
                }
            }
        }

        std::string missing;
        for (const char* s : {"splash", "title", "stage select", "time-attack select", "daily select", "play"})
            if (!sceneFrames.count(s)) missing += std::string(" the ") + s + " scene;";
        for (const game_tables::Mode& m : game_tables::kModes)
            if (!modeFrames.count(m.mode)) missing += std::string(" ") + m.name + " mode;";
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
        std::fprintf(stderr,
                     "soak: %ld frames (%.0f s of game time in the foreground) in %.0f s; %d trips to the background, "
                     "%d turns; %zu stages cleared; boards solved:",
                     o.frames, driver.foregroundSeconds(), seconds, monkey.backgrounds, monkey.turns,
                     solvedStages.size());
        for (auto& [m, n] : solvedByMode) std::fprintf(stderr, " %s %d", modeName(m), n);
        std::fprintf(stderr, "; settings file checked %ld times; longest wait for input %.1f s\nsoak: frames by scene:",
                     storeChecks, longestWait);
        for (auto& [s, n] : sceneFrames) std::fprintf(stderr, " %s %ld", s.c_str(), n);
        std::fprintf(stderr, "; play frames by mode:");
        for (auto& [m, n] : modeFrames) std::fprintf(stderr, " %s %ld", modeName(m), n);
        std::fprintf(stderr, "\n");
        if (!missing.empty()) fail("the monkey never reached" + missing);
    }
    if (ownDir) std::filesystem::remove_all(o.dataDir);
    return 0;
}
