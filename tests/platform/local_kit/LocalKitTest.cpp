#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "locale/ServiceTitles.h"
#include "core/DailyPuzzle.h"
#include "programs/KitTexts.h"
#include "engine/Engine.h"
#include "platform/local_kit/KitDatabase.h"
#include "platform/local_kit/KitOverlay.h"
#include "platform/local_kit/LocalServicesKit.h"
#include "platform/sdl/SqliteKeyValueStore.h"
#include "services/SDKBoxBridge.h"
#include "support/EngineTestEnv.h"
#include "support/ScreenBox.h"

namespace {

using enginetest::EngineTestEnv;
using corvanta::local_kit::LocalKitTexts;
using corvanta::local_kit::LocalServicesKit;

// A fresh directory, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvanta-kit-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

struct Event {
    std::string kind, name;
    int value = 0;
    bool a = false, b = false, c = false;
};

class RecordingListener : public engine::PlayServicesListener {
public:
    void onConnectionStatusChanged(int status) override { events.push_back({"status", "", status}); }
    void onScoreSubmitted(const std::string& board, int score, bool allTime, bool week, bool today) override {
        events.push_back({"score", board, score, allTime, week, today});
    }
    void onAchievementUnlocked(const std::string& name, bool newly) override {
        events.push_back({"achievement", name, 0, newly});
    }
    std::vector<Event> events;
};

LocalKitTexts texts() {
    LocalKitTexts t;
    t.leaderboards = {{"taeasy", "EASY"}, {"tamedium", "MEDIUM"}, {"tahard", "HARD"}, {"tavhard", "V.HARD"}};
    t.achievements = {{"stagemodeclear", "50 Stages Cleared"}, {"endless20", "20 Endless Stars"},
                      {"endless50", "50 Endless Stars"},       {"endless100", "100 Endless Stars"},
                      {"endless200", "200 Endless Stars"}};
    return t;
}

// Noon, 1 March 2024 UTC, and a day.
constexpr long long kNoon = 1709294400;
constexpr long long kDay = 24 * 60 * 60;

class LocalKitTest : public ::testing::Test {
protected:
    void SetUp() override { env.runScene(engine::Scene::create()); }
    std::unique_ptr<LocalServicesKit> makeKit(const std::string& path) {
        auto kit = std::make_unique<LocalServicesKit>(path, texts());
        kit->setListener(&listener);
        kit->setClock([this] { return now; });
        return kit;
    }

    EngineTestEnv env;
    TempDir dir;
    RecordingListener listener;
    long long now = kNoon;
};

// ---------------------------------------------------------------------------------------
// Events

TEST_F(LocalKitTest, EventsArriveOnTheNextFrameNeverInsideTheCall) {
    auto kit = makeKit(dir.file("kit.sqlite"));
    kit->signIn();
    EXPECT_TRUE(kit->isSignedIn());
    kit->unlockAchievement("endless20");
    kit->unlockAchievement("endless20");
    kit->submitScore("taeasy", 14);
    EXPECT_TRUE(listener.events.empty());

    env.frame();
    ASSERT_EQ(listener.events.size(), 4u);
    EXPECT_EQ(listener.events[0].kind, "status");
    EXPECT_EQ(listener.events[0].value, LocalServicesKit::kStatusSignedIn);
    EXPECT_EQ(listener.events[1].name, "endless20");
    EXPECT_TRUE(listener.events[1].a);   // newly unlocked
    EXPECT_FALSE(listener.events[2].a);  // already unlocked
    EXPECT_EQ(listener.events[3].name, "taeasy");
    EXPECT_EQ(listener.events[3].value, 14);

    env.stepFrames(3);
    EXPECT_EQ(listener.events.size(), 4u);
}

TEST_F(LocalKitTest, AListenerReplacedBeforeTheFrameGetsTheEvent) {
    auto kit = makeKit(dir.file("kit.sqlite"));
    kit->signIn();
    RecordingListener other;
    kit->setListener(&other);
    env.frame();
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(other.events.size(), 1u);

    kit->setListener(nullptr);
    kit->signIn();
    env.frame();  // nobody to tell: dropped
    EXPECT_EQ(other.events.size(), 1u);
}

TEST_F(LocalKitTest, ScoresAreBestWhenNothingSmallerCameInTheirPeriod) {
    auto kit = makeKit(dir.file("kit.sqlite"));
    struct Step {
        long long at;
        int score;
        bool allTime, week, today;
    };
    const Step steps[] = {
        {kNoon, 20, true, true, true},
        {kNoon + 60, 25, false, false, false},
        {kNoon + 120, 20, true, true, true},          // a tie counts
        {kNoon + 2 * kDay, 22, false, false, true},   // best of its day only
        {kNoon + 10 * kDay, 21, false, true, true},   // the 20s are older than a week
        {kNoon + 10 * kDay, 3, true, true, true},
    };
    for (const Step& s : steps) {
        now = s.at;
        kit->submitScore("tahard", s.score);
        env.frame();
        ASSERT_FALSE(listener.events.empty());
        const Event& e = listener.events.back();
        SCOPED_TRACE(s.score);
        EXPECT_EQ(e.value, s.score);
        EXPECT_EQ(e.a, s.allTime);
        EXPECT_EQ(e.b, s.week);
        EXPECT_EQ(e.c, s.today);
    }
}

// Each result is ranked as the board's screen lists the device's scores: one row each,
// equal scores sharing a rank; the best possible count comes from the texts (a daily
// board's from the game's function), and kits that know the world's ranks turn it off.
TEST_F(LocalKitTest, AResultIsRankedAmongTheDevicesScoresOfItsBoard) {
    struct RankListener : engine::PlayServicesListener {
        void onBoardRank(const std::string& board, int rank, int players, int tied, int best) override {
            ranks.push_back(board + " " + std::to_string(rank) + "/" + std::to_string(players) + " tied " +
                            std::to_string(tied) + " best " + std::to_string(best));
        }
        std::vector<std::string> ranks;
    } ranks;
    LocalKitTexts t = texts();
    t.bestMoves = {{"taeasy", 8}};
    int asked = 0;
    t.bestMovesOf = [&asked](const std::string& board) {
        ++asked;
        return board == "daily-2027-03-01" ? 17 : -4;
    };
    LocalServicesKit kit(dir.file("kit.sqlite"), t);
    kit.setListener(&ranks);
    const struct {
        const char* board;
        int score;
    } results[] = {{"daily-2027-03-01", 20}, {"daily-2027-03-01", 18}, {"daily-2027-03-01", 20},
                   {"daily-2027-03-01", 25}, {"daily-2027-03-02", 30}, {"taeasy", 9}};
    for (const auto& r : results) kit.submitScore(r.board, r.score);
    EXPECT_TRUE(ranks.ranks.empty());  // on the next frame, as every event
    env.frame();
    EXPECT_EQ(ranks.ranks, (std::vector<std::string>{
                               "daily-2027-03-01 1/1 tied 0 best 17",
                               "daily-2027-03-01 1/2 tied 0 best 17",
                               "daily-2027-03-01 2/3 tied 1 best 17",
                               "daily-2027-03-01 4/4 tied 0 best 17",
                               "daily-2027-03-02 1/1 tied 0 best 0",  // not known: 0, never negative
                               "taeasy 1/1 tied 0 best 8",
                           }));
    EXPECT_EQ(kit.leaderboardSubtitle("daily-2027-03-01"), "Best possible: 17 moves");
    EXPECT_EQ(kit.leaderboardSubtitle("daily-2027-03-02"), "");
    EXPECT_GT(asked, 0);

    ranks.ranks.clear();
    kit.setRanksOnDevice(false);
    kit.submitScore("daily-2027-03-01", 10);
    env.frame();
    EXPECT_TRUE(ranks.ranks.empty());
    EXPECT_EQ(kit.scoreCount("daily-2027-03-01"), 5);
}

// The game's kit texts know a daily board's best possible count from its date's puzzle.
TEST_F(LocalKitTest, TheGamesTextsGiveADailyBoardItsPuzzlesBest) {
    const LocalKitTexts t = corvanta::programs::kitTexts();
    ASSERT_TRUE(t.bestMovesOf);
    const CalendarDate date{2027, 3, 1};
    const int best = dailyPuzzle(date).best;
    EXPECT_GT(best, 0);
    EXPECT_EQ(t.bestMovesOf(dailyBoardName(date)), best);
    EXPECT_EQ(t.bestMovesOf(dailyBoardName(date)), best);  // made once, then remembered
    for (const char* other : {"taeasy", "daily-2027-02-30", "daily-", "", "daily-2027-03-01x"}) {
        EXPECT_EQ(t.bestMovesOf(other), 0) << other;
    }
}

TEST_F(LocalKitTest, NamelessRecordsAreRefusedWithALogLine) {
    auto kit = makeKit(dir.file("kit.sqlite"));
    kit->submitScore("", 5);
    kit->unlockAchievement("");
    env.frame();
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(kit->scoreCount(""), 0);
    EXPECT_TRUE(kit->unlockedAchievements().empty());
    EXPECT_EQ(env.app.logs.size(), 2u);
}

// ---------------------------------------------------------------------------------------
// Storage

TEST_F(LocalKitTest, AchievementsAndScoresSurviveARestart) {
    const std::string path = dir.file("kit.sqlite");
    const std::string odd = "x'); DROP TABLE kit_scores; --";
    {
        auto kit = makeKit(path);
        kit->unlockAchievement("endless50");
        now += 5;
        kit->unlockAchievement("stagemodeclear");
        kit->unlockAchievement("endless50");
        kit->submitScore("taeasy", 30);
        kit->submitScore("taeasy", 12);
        now += kDay;
        kit->submitScore("taeasy", 18);
        kit->submitScore(odd, 7);
    }
    auto kit = makeKit(path);
    EXPECT_EQ(kit->unlockedAchievements(), (std::vector<std::string>{"endless50", "stagemodeclear"}));
    EXPECT_FALSE(kit->isAchievementUnlocked("endless20"));
    const auto best = kit->bestScores("taeasy", 10);
    ASSERT_EQ(best.size(), 3u);
    EXPECT_EQ(best[0].score, 12);
    EXPECT_EQ(best[0].submittedAt, kNoon + 5);
    EXPECT_EQ(best[1].score, 18);
    EXPECT_EQ(best[1].submittedAt, kNoon + 5 + kDay);
    EXPECT_EQ(best[2].score, 30);
    EXPECT_EQ(kit->bestScores("taeasy", 2).size(), 2u);
    EXPECT_EQ(kit->scoreCount(odd), 1);  // a name is data, never SQL
    EXPECT_EQ(kit->scoreCount("tamedium"), 0);
}

TEST_F(LocalKitTest, SharesTheSettingsStoresDatabaseWithoutDisturbingIt) {
    {
        corvanta::sdl::SqliteKeyValueStore store(dir.path());
        store.setIntegerForKey("dat2001", 41);
        auto kit = corvanta::local_kit::makeLocalServicesKit(store.database(), texts());
        kit->unlockAchievement("endless100");
        store.setIntegerForKey("dat2001", 42);
        store.flush();
        kit->submitScore("tavhard", 9);
    }
    corvanta::sdl::SqliteKeyValueStore store(dir.path());
    EXPECT_EQ(store.getIntegerForKey("dat2001", 0), 42);
    LocalServicesKit kit(store.database(), texts());
    EXPECT_TRUE(kit.isAchievementUnlocked("endless100"));
    EXPECT_EQ(kit.scoreCount("tavhard"), 1);
}

TEST_F(LocalKitTest, TextValuesAreReplacedWholeAndSurviveARestart) {
    const std::string path = dir.file("kit.sqlite");
    const std::string big(200 * 1024, 'x');
    const std::vector<std::pair<std::string, std::string>> values = {
        {"token", "first"},
        {"token", "second"},  // replaces
        {"x'); DROP TABLE kit_texts; --", "a key is data"},
        {"empty", ""},
        {"big", big},
        {"words", std::string("\xe7\x8e\xa9\xe5\xae\xb6 \"quoted\"\n\0inside", 22)},
    };
    {
        corvanta::local_kit::KitDatabase db(path);
        for (const auto& [key, value] : values) EXPECT_TRUE(db.saveText(key, value)) << key;
        EXPECT_EQ(db.loadText("token"), "second");
    }
    corvanta::local_kit::KitDatabase db(path);
    EXPECT_EQ(db.loadText("token"), "second");
    EXPECT_EQ(db.loadText("x'); DROP TABLE kit_texts; --"), "a key is data");
    EXPECT_EQ(db.loadText("empty"), "");
    EXPECT_EQ(db.loadText("big"), big);
    EXPECT_EQ(db.loadText("words"), values.back().second);
    EXPECT_EQ(db.loadText("never saved"), std::nullopt);
}

TEST_F(LocalKitTest, ATextWrittenInsideAnotherUsersTransactionIsKeptWithIt) {
    corvanta::sdl::SqliteKeyValueStore store(dir.path());
    corvanta::local_kit::KitDatabase db(store.database());
    ASSERT_EQ(sqlite3_exec(store.database(), "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(db.saveText("token", "inside"));
    ASSERT_EQ(sqlite3_exec(store.database(), "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(db.loadText("token"), std::nullopt);  // the savepoint belonged to the outer transaction
    EXPECT_TRUE(db.saveText("token", "outside"));
    EXPECT_EQ(db.loadText("token"), "outside");
}

TEST_F(LocalKitTest, AFileThatCannotBeOpenedGivesAWorkingKitForTheRun) {
    auto kit = makeKit(dir.file("no/such/folder/kit.sqlite"));
    EXPECT_TRUE(env.app.logged("local kit: cannot open"));
    kit->unlockAchievement("endless20");
    kit->submitScore("taeasy", 4);
    EXPECT_TRUE(kit->isAchievementUnlocked("endless20"));
    EXPECT_EQ(kit->bestScores("taeasy", 1).at(0).score, 4);
}

TEST_F(LocalKitTest, RatingPromptIsReadyAndShowsNothing) {
    auto kit = makeKit(dir.file("kit.sqlite"));
    kit->initPlayServices();
    kit->initRatingPrompt();
    EXPECT_TRUE(kit->isRatingPromptReady());
    env.stepFrames(5);
    EXPECT_EQ(kit->openOverlay(), nullptr);
    EXPECT_EQ(env.runningScene()->getChildrenCount(), 0u);
}

TEST_F(LocalKitTest, TheBridgeReachesTheInstalledKit) {
    auto kit = makeKit(dir.file("kit.sqlite"));
    engine::PlatformServices services{&env.renderer, &env.text, &env.audio, &env.store,
                                      &env.files,    &env.images, &env.app, kit.get()};
    engine::Platform::install(services);
    SDKBoxBridge::submitScore(11, "tamedium");
    SDKBoxBridge::unlockAchievement("endless200");
    EXPECT_EQ(kit->bestScores("tamedium", 1).at(0).score, 11);
    EXPECT_TRUE(kit->isAchievementUnlocked("endless200"));
}

// ---------------------------------------------------------------------------------------
// Screens

void collectLabels(const engine::Node* node, std::vector<std::string>& out) {
    for (const engine::Node* child : node->getChildren()) {
        if (auto* label = dynamic_cast<const engine::Label*>(child)) out.push_back(label->getString());
        collectLabels(child, out);
    }
}

std::vector<std::string> labelsOf(const engine::Node* node) {
    std::vector<std::string> out;
    if (node) collectLabels(node, out);
    return out;
}

size_t indexOf(const std::vector<std::string>& v, const std::string& s) {
    return size_t(std::find(v.begin(), v.end(), s) - v.begin());
}

class KitScreenTest : public LocalKitTest {
protected:
    void SetUp() override {
        LocalKitTest::SetUp();
        // The game below: a layer that counts every touch it is offered.
        engine::Layer* layer = engine::Layer::create();
        auto* below = engine::EventListenerTouchOneByOne::create();
        below->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++touchesBelow;
            return true;
        };
        env.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(below, layer);
        env.runningScene()->addChild(layer, 0, "sceneLayer");
        kit = makeKit(dir.file("kit.sqlite"));
        geometry = corvanta::local_kit::overlayGeometry(env.visibleSize(), engine::Vec2::ZERO);
    }
    engine::Vec2 closePoint() const {
        return {geometry.closeButton.getMidX(), geometry.closeButton.getMidY()};
    }
    engine::Vec2 panelPoint() const { return {geometry.panel.getMidX(), geometry.panel.getMidY()}; }

    std::unique_ptr<LocalServicesKit> kit;
    corvanta::local_kit::OverlayGeometry geometry;
    int touchesBelow = 0;
};

TEST_F(KitScreenTest, TheOverlayOpensAboveEverythingSwallowsTouchesAndCloses) {
    enum class Way { CloseButton, TapOutside, BackPress };
    struct Case {
        const char* name;
        Way way;
    };
    for (const Case c : {Case{"close button", Way::CloseButton}, Case{"tap outside", Way::TapOutside},
                         Case{"back press", Way::BackPress}}) {
        SCOPED_TRACE(c.name);
        touchesBelow = 0;
        kit->showLeaderboard("taeasy");
        engine::Node* overlay = kit->openOverlay();
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->getParent(), env.runningScene());
        EXPECT_GT(overlay->getLocalZOrder(), 99999);

        env.tap(panelPoint());
        env.tap(closePoint() + engine::Vec2(0, geometry.closeButton.size.height));  // near, not on it
        EXPECT_EQ(kit->openOverlay(), overlay);
        EXPECT_EQ(touchesBelow, 0);

        if (c.way == Way::BackPress) {
            EXPECT_TRUE(engine::requestBack());
        } else {
            env.tap(c.way == Way::CloseButton ? closePoint() : engine::Vec2(5, 5));
        }
        EXPECT_EQ(kit->openOverlay(), nullptr);
        EXPECT_EQ(touchesBelow, 0);

        env.tap(panelPoint());
        EXPECT_EQ(touchesBelow, 1);
    }
}

TEST_F(KitScreenTest, TurningTheWindowLaysTheOpenOverlayOutAgain) {
    kit->showAchievements();
    ASSERT_NE(kit->openOverlay(), nullptr);
    env.setFrameSize(2880, 1920);  // landscape: the visible area is now 2880 wide
    env.frame();
    const engine::Size visible = env.visibleSize();
    ASSERT_GT(visible.width, visible.height);

    engine::Node* overlay = kit->openOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getParent(), env.runningScene());
    EXPECT_GT(overlay->getLocalZOrder(), 99999);
    // The dimmed cover spans the whole new area, and only one overlay is open.
    float coverWidth = 0;
    for (engine::Node* child : overlay->getChildren())
        coverWidth = std::max(coverWidth, child->getBoundingBox().size.width);
    EXPECT_GE(coverWidth, visible.width);
    EXPECT_EQ(env.runningScene()->getChildrenCount(), 2u);

    // The close button is where the new layout draws it.
    const corvanta::local_kit::OverlayGeometry turned = corvanta::local_kit::overlayGeometry(visible, engine::Vec2::ZERO);
    env.tap({turned.closeButton.getMidX(), turned.closeButton.getMidY()});
    EXPECT_EQ(kit->openOverlay(), nullptr);
    EXPECT_EQ(touchesBelow, 0);
}

TEST_F(KitScreenTest, ADragFromThePanelToOutsideDoesNotClose) {
    kit->showAchievements();
    env.swipe(panelPoint(), {5, 5});
    EXPECT_NE(kit->openOverlay(), nullptr);
    kit->closeOverlay();
    EXPECT_EQ(kit->openOverlay(), nullptr);
}

TEST_F(KitScreenTest, TheLeaderboardListsTheBestScoresWithTheirDates) {
    for (int score : {40, 25, 33}) kit->submitScore("taeasy", score);
    now += kDay;
    kit->submitScore("taeasy", 19);
    kit->submitScore("tahard", 1);
    kit->showLeaderboard("taeasy");
    const auto labels = labelsOf(kit->openOverlay());
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels[0], "EASY");
    const size_t first = indexOf(labels, "19 moves"), second = indexOf(labels, "25 moves");
    ASSERT_LT(first, labels.size());
    ASSERT_LT(second, labels.size());
    EXPECT_LT(first, second);
    EXPECT_EQ(labels[first - 1], "1st");
    EXPECT_EQ(labels[first + 1], "2024-03-02");
    EXPECT_EQ(labels[second + 1], "2024-03-01");
    EXPECT_EQ(indexOf(labels, "1 moves"), labels.size());  // the other board's score is not here
}

// Equal counts share a rank, counted over every score of the board on this device (also
// those below the listed ten), and a second line says how many others hold it; the next
// rank comes after all of them. The title's line gives the puzzle's fewest moves.
TEST_F(KitScreenTest, EqualCountsShareARankAndTheBoardSaysItsBestPossibleCount) {
    LocalKitTexts t = texts();
    t.bestMoves = {{"taeasy", 8}};
    kit->setTexts(t);
    for (int score : {9, 9, 9, 12}) kit->submitScore("taeasy", score);
    for (int i = 0; i < 12; ++i) kit->submitScore("taeasy", 20);  // beyond the ten listed
    struct Row {
        std::string left, middle, detail;
    };
    std::vector<Row> rows;
    for (const auto& row : kit->leaderboardRows("taeasy")) rows.push_back({row.left, row.middle, row.detail});
    ASSERT_EQ(rows.size(), size_t(LocalServicesKit::kShownScores));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].left, "1st");
        EXPECT_EQ(rows[i].middle, "9 moves");
        EXPECT_EQ(rows[i].detail, "1st, with 2 others");
    }
    EXPECT_EQ(rows[3].left, "4th");
    EXPECT_EQ(rows[3].detail, "");
    EXPECT_EQ(rows[4].left, "5th");
    EXPECT_EQ(rows[4].detail, "5th, with 11 others");

    kit->showLeaderboard("taeasy");
    const auto labels = labelsOf(kit->openOverlay());
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels[0], "EASY");
    EXPECT_EQ(labels[1], "Best possible: 8 moves");
    kit->showLeaderboard("tahard");  // no count known: no line
    EXPECT_EQ(indexOf(labelsOf(kit->openOverlay()), "Best possible: 8 moves"), labelsOf(kit->openOverlay()).size());
}

// Ranks in the three languages: English ordinals (11th to 13th included), thousands
// grouped, one other or many.
TEST(RankTexts, SayTheRankAndHowManyShareItInEachLanguage) {
    struct Case {
        const char* language;
        long long rank, others;
        const char* text;
    };
    const Case cases[] = {
        {"en", 1, 0, "1st"},
        {"en", 2, 0, "2nd"},
        {"en", 3, 0, "3rd"},
        {"en", 4, 0, "4th"},
        {"en", 11, 0, "11th"},
        {"en", 12, 0, "12th"},
        {"en", 13, 0, "13th"},
        {"en", 21, 0, "21st"},
        {"en", 112, 0, "112th"},
        {"en", 1001, 0, "1,001st"},
        {"en", 1, 1, "1st, with 1 other"},
        {"en", 1, 1203, "1st, with 1,203 others"},
        {"zh", 1, 0, "第1名"},
        {"zh", 1, 1203, "第1名，与另外1,203人并列"},
        {"ja", 2, 0, "2位"},
        {"ja", 1, 1203, "1位（ほか1,203人と同位）"},
        {"fr", 3, 2, "3rd, with 2 others"},  // any other language: English
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rankText(c.language, c.rank, c.others), c.text) << c.language << " " << c.rank << " " << c.others;
    }
    // The local kit's own default, for a kit set up without the game's texts.
    EXPECT_EQ(corvanta::local_kit::englishRank(1, 1203), "1st, with 1,203 others");
    EXPECT_EQ(corvanta::local_kit::englishRank(13, 0), "13th");
}

TEST_F(KitScreenTest, UnknownAndEmptyBoardsShowAnEmptyBoardWithTheirName) {
    for (const char* board : {"nosuchboard", ""}) {
        SCOPED_TRACE(board);
        kit->showLeaderboard(board);
        const auto labels = labelsOf(kit->openOverlay());
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(labels[0], board);
        EXPECT_LT(indexOf(labels, "No scores yet"), labels.size());
    }
    // Opening again replaced the screen rather than stacking a second one.
    EXPECT_EQ(env.runningScene()->getChildrenCount(), 2u);
}

TEST_F(KitScreenTest, AchievementsShowUnlockedAndLockedApart) {
    kit->unlockAchievement("endless50");
    kit->unlockAchievement("someday");  // not in the game's list: shown by its name
    kit->showAchievements();
    const auto labels = labelsOf(kit->openOverlay());
    const size_t unlocked = indexOf(labels, "Unlocked"), locked = indexOf(labels, "Locked");
    ASSERT_LT(unlocked, labels.size());
    ASSERT_LT(locked, labels.size());
    EXPECT_EQ(labels[0], "Achievements");
    const auto at = [&](const std::string& s) { return indexOf(labels, s); };
    EXPECT_GT(at("50 Endless Stars"), unlocked);
    EXPECT_LT(at("50 Endless Stars"), locked);
    EXPECT_LT(at("someday"), locked);
    for (const char* title : {"50 Stages Cleared", "20 Endless Stars", "100 Endless Stars", "200 Endless Stars"}) {
        EXPECT_GT(at(title), locked) << title;
        EXPECT_LT(at(title), labels.size()) << title;
    }
}

// Each achievement with its image; a locked one says how far the player is (never past
// its goal), an unlocked one when it was unlocked.
TEST_F(KitScreenTest, AchievementsShowTheirImageAndLockedOnesTheirProgress) {
    LocalKitTexts t = texts();
    t.goals = {{"stagemodeclear", {"btn-trophy.png", 50, "%d / %d stages"}},
               {"endless20", {"star.png", 20, "%d / %d stars"}},
               {"endless50", {"star.png", 50, "%d / %d stars"}},
               {"endless200", {"star.png", 200, "%d / %d stars"}}};
    int stars = 12;
    t.progress = [&stars](const std::string& name) { return name == "stagemodeclear" ? 37 : stars; };
    kit->setTexts(t);
    kit->unlockAchievement("endless100");  // no goal given: no image, no progress
    std::map<std::string, corvanta::local_kit::OverlayRow> rows;
    for (const auto& row : kit->achievementRows()) rows[row.middle] = row;
    EXPECT_EQ(rows["50 Stages Cleared"].detail, "37 / 50 stages");
    EXPECT_EQ(rows["50 Stages Cleared"].icon, "btn-trophy.png");
    EXPECT_TRUE(rows["50 Stages Cleared"].dimmed);
    EXPECT_EQ(rows["20 Endless Stars"].detail, "12 / 20 stars");
    EXPECT_EQ(rows["20 Endless Stars"].icon, "star.png");
    EXPECT_EQ(rows["200 Endless Stars"].detail, "12 / 200 stars");
    EXPECT_EQ(rows["100 Endless Stars"].detail, "");
    EXPECT_FALSE(rows["100 Endless Stars"].dimmed);
    EXPECT_EQ(rows["100 Endless Stars"].right, "2024-03-01");
    stars = 1250;  // more than any goal, and a count the screen groups
    for (const auto& row : kit->achievementRows()) rows[row.middle] = row;
    EXPECT_EQ(rows["200 Endless Stars"].detail, "200 / 200 stars");
    stars = -3;  // a damaged count
    for (const auto& row : kit->achievementRows()) rows[row.middle] = row;
    EXPECT_EQ(rows["50 Endless Stars"].detail, "0 / 50 stars");

    // On screen: the image beside each of them, the progress under the title.
    env.addImage("star.png", 80, 80);
    env.addImage("btn-trophy.png", 150, 150);
    kit->showAchievements();
    const auto labels = labelsOf(kit->openOverlay());
    EXPECT_LT(indexOf(labels, "0 / 50 stars"), labels.size());
    std::map<std::pair<float, float>, int> images;  // sprites by their image's size
    std::function<void(const engine::Node*)> visit = [&](const engine::Node* node) {
        if (auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
            ++images[{sprite->getContentSize().width, sprite->getContentSize().height}];
        }
        for (const engine::Node* child : node->getChildren()) visit(child);
    };
    visit(kit->openOverlay());
    EXPECT_EQ((images[{80.0f, 80.0f}]), 3) << "a star beside each endless goal";
    EXPECT_EQ((images[{150.0f, 150.0f}]), 1) << "the trophy beside the stages";
}

TEST_F(KitScreenTest, TitlesComeFromTheConfiguration) {
    LocalKitTexts t = texts();
    t.leaderboards[0].second = "简单";
    t.close = "返回";
    kit->setTexts(t);
    kit->showLeaderboard("taeasy");
    const auto labels = labelsOf(kit->openOverlay());
    EXPECT_EQ(labels.front(), "简单");
    EXPECT_LT(indexOf(labels, "返回"), labels.size());
}

// A text as drawn: its words and its box in scene coordinates.
struct DrawnText {
    std::string text;
    engine::Rect box;
};

void collectDrawn(const engine::Node* node, std::vector<DrawnText>& out) {
    for (const engine::Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        if (auto* label = dynamic_cast<const engine::Label*>(child)) {
            const engine::Size size = label->getContentSize();
            if (!label->getString().empty() && size.width > 0 && size.height > 0) {
                out.push_back({label->getString(),
                               label->getNodeToWorldTransform().applyToRect({0, 0, size.width, size.height})});
            }
        }
        collectDrawn(child, out);
    }
}

bool hasLatinLetter(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// Overlapping by more than a touch of edges.
bool overlap(const engine::Rect& a, const engine::Rect& b) {
    constexpr float kSlack = 0.5f;
    return a.getMinX() + kSlack < b.getMaxX() && b.getMinX() + kSlack < a.getMaxX() &&
           a.getMinY() + kSlack < b.getMaxY() && b.getMinY() + kSlack < a.getMaxY();
}

bool inside(const engine::Rect& inner, const engine::Rect& outer) {
    constexpr float kSlack = 0.5f;
    return inner.getMinX() + kSlack >= outer.getMinX() && inner.getMaxX() <= outer.getMaxX() + kSlack &&
           inner.getMinY() + kSlack >= outer.getMinY() && inner.getMaxY() <= outer.getMaxY() + kSlack;
}

// Checks the open screen: every text lies in the panel, none overlaps another. Returns
// what was drawn.
std::vector<DrawnText> checkNoOverlap(const engine::Node* overlay, const corvanta::local_kit::OverlayGeometry& g) {
    std::vector<DrawnText> drawn;
    if (overlay) collectDrawn(overlay, drawn);
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_TRUE(inside(drawn[i].box, g.panel)) << "\"" << drawn[i].text << "\" leaves the panel";
        for (size_t j = i + 1; j < drawn.size(); ++j) {
            EXPECT_FALSE(overlap(drawn[i].box, drawn[j].box))
                << "\"" << drawn[i].text << "\" overlaps \"" << drawn[j].text << "\"";
        }
    }
    return drawn;
}

corvanta::local_kit::OverlayContent listContent(const std::string& title, std::vector<corvanta::local_kit::OverlayRow> rows,
                                                const std::string& close, const std::string& font) {
    corvanta::local_kit::OverlayContent content;
    content.title = title;
    content.rows = std::move(rows);
    content.close = close;
    content.font = font;
    return content;
}

TEST_F(KitScreenTest, NoTwoTextsOfAScreenOverlapInAnyLanguageOrShape) {
    for (const char* name : {"stagemodeclear", "endless20", "endless100"}) kit->unlockAchievement(name);
    for (int i = 0; i < LocalServicesKit::kShownScores; ++i) kit->submitScore("tavhard", 100 + i);
    struct Shape {
        const char* name;
        float width, height;
    };
    const Shape shapes[] = {{"portrait", 1280, 1920}, {"landscape", 2880, 1920}, {"tall phone", 1080, 2520},
                            {"narrow phone", 390, 844}};
    kit->submitScore("tahard", 30);  // the screen of an empty board says so
    // 24 characters, as wide as a name can be: 12 of one kind, 12 of the other (3 bytes each).
    const std::string longCjkName = "名名名名名名名名名名名名字字字字字字字字字字字字";
    for (const Shape& shape : shapes) {
        env.setFrameSize(shape.width, shape.height);
        env.frame();
        const corvanta::local_kit::OverlayGeometry g =
            corvanta::local_kit::overlayGeometry(env.visibleSize(), env.director()->getVisibleOrigin());
        for (const char* language : {"en", "zh", "ja"}) {
            env.app.language = language;
            const LocalKitTexts texts = corvanta::programs::kitTexts();
            kit->setTexts(texts);
            struct Screen {
                const char* name;
                std::function<void()> open;
                std::vector<std::string> listed;  // texts every row of which must be shown
            };
            std::vector<std::string> titles, scores;
            for (const auto& [id, title] : texts.achievements) titles.push_back(title);
            for (int i = 0; i < LocalServicesKit::kShownScores; ++i) {
                scores.push_back(corvanta::local_kit::formatCounts(texts.moves, 100 + i));
            }
            // The network kit's name bar above a full list, and its editor with a message,
            // both with the longest name (in the language's own script, wide characters
            // beyond English).
            const std::string longName = std::string(language) == "en" ? "Wwwwwwwwwwwwwwwwwwwwwwww" : longCjkName;
            corvanta::local_kit::OverlayContent withBar =
                listContent(texts.leaderboards[3].second, kit->leaderboardRows("tavhard"), texts.close, texts.font);
            withBar.action = corvanta::local_kit::OverlayAction{texts.nameLabel, longName, texts.changeName, {}};
            corvanta::local_kit::OverlayContent editing = withBar;
            editing.editor = corvanta::local_kit::OverlayEditor{};
            editing.editor->text = longName.substr(0, longName.size() / 2);
            editing.editor->composing = longName.substr(longName.size() / 2);
            editing.editor->editing = true;
            editing.editor->hint = texts.nameHint;
            editing.editor->message = texts.nameRefused;
            editing.editor->ok = texts.ok;
            editing.editor->cancel = texts.cancel;
            std::vector<std::string> barTexts = scores;
            barTexts.insert(barTexts.end(), {texts.nameLabel, longName, texts.changeName});
            const Screen screens[] = {
                {"achievements", [&] { kit->showAchievements(); }, titles},
                {"leaderboard", [&] { kit->showLeaderboard("tavhard"); }, scores},
                {"empty leaderboard", [&] { kit->showLeaderboard("taeasy"); }, {texts.noScores}},
                {"name bar", [&] { kit->openScreen(withBar); }, barTexts},
                {"name editor", [&] { kit->openScreen(editing); },
                 {texts.nameHint, texts.nameRefused, texts.ok, texts.cancel, editing.editor->text,
                  editing.editor->composing}}};
            for (const Screen& screen : screens) {
                SCOPED_TRACE(std::string(shape.name) + ", " + language + ", " + screen.name);
                screen.open();
                ASSERT_NE(kit->openOverlay(), nullptr);
                // Page by page (the next-page button does nothing when there is one page).
                std::vector<std::string> shown, lastPage;
                for (int turns = 0; turns < 10; ++turns) {
                    std::vector<std::string> page;
                    for (const DrawnText& t : checkNoOverlap(kit->openOverlay(), g)) {
                        page.push_back(t.text);
                        if (std::string(language) != "en") {
                            EXPECT_FALSE(hasLatinLetter(t.text)) << t.text;
                        }
                        if (t.text != texts.close) {
                            EXPECT_FALSE(overlap(t.box, g.closeButton)) << "\"" << t.text << "\" is on the close button";
                        }
                    }
                    if (page == lastPage) break;
                    shown.insert(shown.end(), page.begin(), page.end());
                    lastPage = page;
                    env.tap({g.nextPage.getMidX(), g.nextPage.getMidY()});
                    ASSERT_NE(kit->openOverlay(), nullptr);
                }
                for (const std::string& text : screen.listed) EXPECT_LT(indexOf(shown, text), shown.size()) << text;
                kit->closeOverlay();
            }
        }
    }
}

TEST_F(KitScreenTest, TheBarAndTheEditorAnswerTapsOnTheirPartsAndKeepTheTouchRule) {
    std::map<std::string, int> taps;
    const auto count = [&](const char* what) { return [&taps, what] { ++taps[what]; }; };
    corvanta::local_kit::OverlayContent withBar = listContent("EASY", kit->leaderboardRows("taeasy"), "Close", "Arial");
    withBar.action = corvanta::local_kit::OverlayAction{"Your name", "Ann", "Change", count("change")};
    withBar.onClose = count("closed");
    corvanta::local_kit::OverlayContent editing = withBar;
    editing.editor = corvanta::local_kit::OverlayEditor{};
    editing.editor->ok = "OK";
    editing.editor->cancel = "Cancel";
    editing.editor->onField = count("field");
    editing.editor->onOk = count("ok");
    editing.editor->onCancel = count("cancel");
    corvanta::local_kit::OverlayContent sending = editing;
    sending.editor->okEnabled = false;

    const auto mid = [](const engine::Rect& r) { return engine::Vec2(r.getMidX(), r.getMidY()); };
    struct Case {
        const char* name;
        const corvanta::local_kit::OverlayContent* content;
        engine::Rect at;
        const char* expected;  // the handler that runs, or null
    };
    const Case cases[] = {
        {"Change", &withBar, geometry.actionButton, "change"},
        {"the bar beside Change", &withBar, {geometry.actionBar.origin, {50, 50}}, nullptr},
        {"the field's place without an editor", &withBar, geometry.editField, nullptr},
        {"the field", &editing, geometry.editField, "field"},
        {"OK", &editing, geometry.okButton, "ok"},
        {"Cancel", &editing, geometry.cancelButton, "cancel"},
        {"the editor beside its parts", &editing, {geometry.editor.getMinX() + 5, geometry.okButton.getMaxY() + 20, 20, 20},
         nullptr},
        {"OK while sending", &sending, geometry.okButton, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        taps.clear();
        kit->openScreen(*c.content);
        engine::Node* overlay = kit->openOverlay();
        env.tap(mid(c.at));
        std::map<std::string, int> expected;
        if (c.expected) expected[c.expected] = 1;
        EXPECT_EQ(taps, expected);
        EXPECT_EQ(kit->openOverlay(), overlay);  // a handler's job, not the overlay's, to change it
        // A drag that starts on the part and ends off it runs nothing.
        env.swipe(mid(c.at), mid(c.at) + engine::Vec2(0, 400));
        EXPECT_EQ(taps, expected);
        EXPECT_EQ(touchesBelow, 0);
    }
    // The player closing it is told; the kit replacing it or closing it is not.
    for (const auto* content : {&withBar, &editing}) {
        taps.clear();
        kit->openScreen(*content);
        kit->openScreen(*content);
        kit->closeOverlay();
        EXPECT_TRUE(taps.empty());
        kit->openScreen(*content);
        env.tap(closePoint());
        EXPECT_EQ(kit->openOverlay(), nullptr);
        EXPECT_EQ(taps, (std::map<std::string, int>{{"closed", 1}}));
        kit->openScreen(*content);
        env.tap({5, 5});
        EXPECT_EQ(kit->openOverlay(), nullptr);
        EXPECT_EQ(taps, (std::map<std::string, int>{{"closed", 2}}));
    }
}

// On phones from 360 x 640 CSS px up, either way up, and a tablet: every control of the
// kit's screens (close, the page turns, Change, the field, OK, Cancel) takes a touch area
// of at least 48 x 48 CSS px, no two of them share a point, a tap anywhere inside one
// (up to its corners) runs that one only, and no text is under 12 CSS px. The test's
// frame sizes are CSS px.
TEST_F(KitScreenTest, EveryControlIsAFingerWideAndEveryTextReadableOnEveryPhone) {
    constexpr float kLeastTouch = 48, kLeastText = 12;
    struct Shape {
        const char* name;
        float width, height;
    };
    const Shape shapes[] = {{"360 x 640", 360, 640}, {"640 x 360", 640, 360}, {"390 x 844", 390, 844},
                            {"768 x 1024", 768, 1024}};
    for (int i = 0; i < 40; ++i) kit->submitScore("tavhard", 60 + i % 7);  // pages, and shared ranks
    std::map<std::string, int> taps;
    const auto count = [&](const char* what) { return [&taps, what] { ++taps[what]; }; };
    for (const Shape& shape : shapes) {
        env.setFrameSize(shape.width, shape.height);
        env.frame();
        const float unitsPerPixel = env.visibleSize().height / shape.height;
        const corvanta::local_kit::OverlayGeometry g =
            corvanta::local_kit::overlayGeometry(env.visibleSize(), env.director()->getVisibleOrigin());
        for (const char* language : {"en", "zh", "ja"}) {
            env.app.language = language;
            const LocalKitTexts texts = corvanta::programs::kitTexts();
            kit->setTexts(texts);
            corvanta::local_kit::OverlayContent withBar = listContent(
                texts.leaderboards[3].second, kit->leaderboardRows("tavhard"), texts.close, texts.font);
            for (int i = 0; i < 3; ++i) withBar.rows.insert(withBar.rows.end(), withBar.rows.begin(), withBar.rows.begin() + 10);
            withBar.subtitle = kit->leaderboardSubtitle("tavhard");
            withBar.action = corvanta::local_kit::OverlayAction{texts.nameLabel, "Ann", texts.changeName, count("change")};
            withBar.onClose = count("close");
            corvanta::local_kit::OverlayContent editing = withBar;
            editing.editor = corvanta::local_kit::OverlayEditor{};
            editing.editor->text = "Ann";
            editing.editor->hint = texts.nameHint;
            editing.editor->message = texts.nameRefused;
            editing.editor->ok = texts.ok;
            editing.editor->cancel = texts.cancel;
            editing.editor->onField = count("field");
            editing.editor->onOk = count("ok");
            editing.editor->onCancel = count("cancel");
            struct Control {
                const char* name;
                engine::Rect rect;
                const char* handler;  // what a tap on it runs (page turns: none of these)
            };
            struct Screen {
                const char* name;
                const corvanta::local_kit::OverlayContent* content;
                std::vector<Control> controls;
            };
            const Screen screens[] = {
                {"name bar and pages", &withBar,
                 {{"close", g.closeButton, "close"},
                  {"previous page", g.previousPage, nullptr},
                  {"next page", g.nextPage, nullptr},
                  {"Change", g.actionButton, "change"}}},
                {"name editor", &editing,
                 {{"close", g.closeButton, "close"},
                  {"field", g.editField, "field"},
                  {"OK", g.okButton, "ok"},
                  {"Cancel", g.cancelButton, "cancel"}}},
            };
            for (const Screen& screen : screens) {
                SCOPED_TRACE(std::string(shape.name) + ", " + language + ", " + screen.name);
                kit->openScreen(*screen.content);
                ASSERT_NE(kit->openOverlay(), nullptr);
                // What the screen has: its touch areas (menu items) and its texts.
                std::vector<engine::Rect> areas;
                std::function<void(engine::Node*)> visit = [&](engine::Node* node) {
                    if (auto* item = dynamic_cast<engine::MenuItem*>(node); item && item->isVisible()) {
                        areas.push_back(enginetest::screenBox(item));
                    }
                    if (auto* label = dynamic_cast<engine::Label*>(node); label && !label->getString().empty()) {
                        EXPECT_GE(label->getSystemFontSize() / unitsPerPixel, kLeastText - 0.01f)
                            << "\"" << label->getString() << "\"";
                    }
                    for (engine::Node* child : node->getChildren()) visit(child);
                };
                visit(kit->openOverlay());
                EXPECT_EQ(areas.size(), screen.controls.size());
                for (size_t i = 0; i < areas.size(); ++i) {
                    EXPECT_GE(areas[i].size.width / unitsPerPixel, kLeastTouch - 0.01f);
                    EXPECT_GE(areas[i].size.height / unitsPerPixel, kLeastTouch - 0.01f);
                    for (size_t j = i + 1; j < areas.size(); ++j) EXPECT_FALSE(areas[i].intersectsRect(areas[j]));
                }
                for (const Control& control : screen.controls) {
                    SCOPED_TRACE(control.name);
                    EXPECT_TRUE(std::any_of(areas.begin(), areas.end(), [&](const engine::Rect& r) {
                        return std::abs(r.getMidX() - control.rect.getMidX()) < 1 &&
                               std::abs(r.getMidY() - control.rect.getMidY()) < 1 &&
                               std::abs(r.size.width - control.rect.size.width) < 1;
                    })) << "a touch area where the layout puts it";
                    if (!control.handler) continue;
                    // Its middle and 3 CSS px in from each corner.
                    const float in = 3 * unitsPerPixel;
                    const engine::Rect& r = control.rect;
                    for (const engine::Vec2& at : {engine::Vec2(r.getMidX(), r.getMidY()),
                                                   engine::Vec2(r.getMinX() + in, r.getMinY() + in),
                                                   engine::Vec2(r.getMaxX() - in, r.getMinY() + in),
                                                   engine::Vec2(r.getMinX() + in, r.getMaxY() - in),
                                                   engine::Vec2(r.getMaxX() - in, r.getMaxY() - in)}) {
                        taps.clear();
                        if (!kit->openOverlay()) kit->openScreen(*screen.content);
                        env.tap(at);
                        EXPECT_EQ(taps, (std::map<std::string, int>{{control.handler, 1}}))
                            << "a tap at " << at.x << ", " << at.y;
                    }
                }
                EXPECT_EQ(touchesBelow, 0);
                kit->closeOverlay();
            }
        }
    }
}

TEST_F(KitScreenTest, RowsBeyondThePanelGoOnPagesTurnedBothWays) {
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i) names.push_back("extra" + std::to_string(i));
    for (const std::string& name : names) kit->unlockAchievement(name);
    kit->showAchievements();
    const auto page = [&] {
        std::vector<std::string> texts;
        for (const DrawnText& t : checkNoOverlap(kit->openOverlay(), geometry)) texts.push_back(t.text);
        return texts;
    };
    const engine::Vec2 next(geometry.nextPage.getMidX(), geometry.nextPage.getMidY());
    const engine::Vec2 previous(geometry.previousPage.getMidX(), geometry.previousPage.getMidY());
    const std::vector<std::string> first = page();
    EXPECT_LT(indexOf(first, "extra0"), first.size());
    EXPECT_EQ(indexOf(first, "extra29"), first.size());
    env.tap(previous);  // nothing before the first page
    EXPECT_EQ(page(), first);

    std::vector<std::string> seen = first;
    std::vector<std::string> current = first;
    for (int turns = 0; turns < 10; ++turns) {
        env.tap(next);
        const std::vector<std::string> now = page();
        if (now == current) break;  // the last page stays
        seen.insert(seen.end(), now.begin(), now.end());
        current = now;
    }
    for (const std::string& name : names) EXPECT_LT(indexOf(seen, name), seen.size()) << name;
    EXPECT_NE(current, first);
    env.tap(previous);
    EXPECT_NE(page(), current);
    EXPECT_NE(kit->openOverlay(), nullptr);
    EXPECT_EQ(touchesBelow, 0);
}

// However many rows come before it, a heading shares its page with its first row.
TEST_F(KitScreenTest, AHeadingNeverEndsAPageAlone) {
    const engine::Vec2 next(geometry.nextPage.getMidX(), geometry.nextPage.getMidY());
    const std::vector<std::string> locked = {"50 Stages Cleared", "20 Endless Stars", "50 Endless Stars",
                                             "100 Endless Stars", "200 Endless Stars"};
    for (int extra = 1; extra <= 24; ++extra) {
        SCOPED_TRACE(extra);
        kit->unlockAchievement("extra" + std::to_string(extra));
        kit->showAchievements();
        bool headingSeen = false;
        std::vector<std::string> previous;
        for (int turns = 0; turns < 10; ++turns) {
            std::vector<std::string> texts;
            for (const DrawnText& t : checkNoOverlap(kit->openOverlay(), geometry)) texts.push_back(t.text);
            if (texts == previous) break;  // the last page stays
            if (indexOf(texts, "Locked") < texts.size()) {
                headingSeen = true;
                EXPECT_TRUE(std::any_of(locked.begin(), locked.end(),
                                        [&](const std::string& title) { return indexOf(texts, title) < texts.size(); }));
            }
            previous = texts;
            env.tap(next);
        }
        EXPECT_TRUE(headingSeen);
        kit->closeOverlay();
    }
}

TEST_F(LocalKitTest, WithoutARunningSceneTheScreensAreSkipped) {
    env.director()->reset();
    auto kit = makeKit(dir.file("kit.sqlite"));
    kit->showLeaderboard("taeasy");
    kit->showAchievements();
    EXPECT_EQ(kit->openOverlay(), nullptr);
    EXPECT_TRUE(env.app.logged("local kit: no scene"));
}

}  // namespace

// Keys on the overlay: Return presses Close (its first focus), Escape closes, the other
// keys go round its buttons, and none reaches the screen below. The ring shows once a key
// has been pressed, around the focused button.
TEST_F(KitScreenTest, KeysPressTheOverlaysButtonsAndNeverTheScreenBelow) {
    int keysBelow = 0;
    auto* below = engine::EventListenerKey::create();
    below->onKeyPressed = [&](engine::Key, engine::Event*) {
        ++keysBelow;
        return true;
    };
    env.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        below, env.runningScene()->getChildByName("sceneLayer"));
    env.director()->getKeyFocus()->setRingImage("white.png");
    env.addImage("white.png", 1, 1);
    auto key = [&](engine::Key k) {
        env.director()->getEventDispatcher()->injectKey(k);
        env.frame();
    };
    struct Case {
        const char* name;
        std::vector<engine::Key> keys;
    };
    for (const Case& c : {Case{"Return on Close", {engine::Key::Confirm}},
                          Case{"Escape", {engine::Key::Right, engine::Key::Back}},
                          Case{"round and back to Close", {engine::Key::Next, engine::Key::Previous, engine::Key::Confirm}}}) {
        SCOPED_TRACE(c.name);
        kit->showLeaderboard("taeasy");
        engine::Node* overlay = kit->openOverlay();
        ASSERT_NE(overlay, nullptr);
        env.frame();
        for (size_t i = 0; i + 1 < c.keys.size(); ++i) {
            key(c.keys[i]);
            EXPECT_EQ(kit->openOverlay(), overlay);
        }
        key(c.keys.back());
        EXPECT_EQ(kit->openOverlay(), nullptr);
    }
    EXPECT_EQ(keysBelow, 0);

    kit->showLeaderboard("taeasy");
    env.frame();
    key(engine::Key::Previous);
    key(engine::Key::Next);  // back on Close
    // The engine's ring, drawn over the scene, stands around Close.
    const engine::Rect ring = env.director()->getKeyFocus()->ringRect();
    EXPECT_TRUE(ring.getMinX() < geometry.closeButton.getMinX() && ring.getMaxX() > geometry.closeButton.getMaxX() &&
                ring.getMinY() < geometry.closeButton.getMinY() && ring.getMaxY() > geometry.closeButton.getMaxY())
        << ring.origin.x << ", " << ring.origin.y << " " << ring.size.width << " x " << ring.size.height;
    EXPECT_EQ(keysBelow, 0);
}
