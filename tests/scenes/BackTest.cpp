// The phone's back on every screen: each press closes one level (a fan, a box, a kit
// screen) or leaves the screen by its Back button, and only the title with nothing open
// leaves the press to the platform.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "platform/local_kit/KitStorage.h"
#include "platform/local_kit/LocalServicesKit.h"
#include "scenes/StageSelect.h"
#include "scenes/TimeAttackSelect.h"
#include "scenes/Title.h"
#include "scenes/play/Game.h"
#include "ui/GenericMessageBox.h"
#include "ui/GenericMessageBoxSmall.h"

namespace scenetest {
namespace {

using corvanta::local_kit::LocalServicesKit;

// A kit storage that keeps nothing: the kit holds its records in memory for the test.
class NoStorage : public corvanta::local_kit::KitStorage {
public:
    // The storage is never ready, loads come back empty and writes report failure, so nothing one
    // test does can reach another through it.
    bool ready() const override { return false; }
    std::vector<corvanta::local_kit::StoredAchievement> loadAchievements() override { return {}; }
    std::vector<corvanta::local_kit::StoredScore> loadScores() override { return {}; }
    bool insertAchievement(const std::string&, long long) override { return false; }
    bool insertScore(const std::string&, int, long long) override { return false; }
    std::optional<std::string> loadText(const std::string&) override { return std::nullopt; }
    bool saveText(const std::string&, const std::string&) override { return false; }
};

// Fixture that turns the state of the screen into one string, so that a case is just a list of
// strings to compare after each press.
class BackTest : public SceneTest {
public:  // the cases below reach the screens through these
    using SceneTest::clearStages;
    using SceneTest::current;
    // Installs the platform services again with a LocalServicesKit in the kit's place, because its
    // overlay is one of the levels a press has to close. The other services are the test
    // environment's own, so the store a case clears is the one the game reads.
    BackTest() : kit(std::make_unique<NoStorage>(), corvanta::local_kit::LocalKitTexts{}) {
        engine::PlatformServices services;
        services.renderer = &env.renderer;
        services.text = &env.text;
        services.audio = &env.audio;
        services.store = &env.store;
        services.files = &env.files;
        services.images = &env.images;
        services.app = &env.app;
        services.kit = &kit;
        engine::Platform::install(services);
    }

    // Where the player is: the screen, then what is open on it.
    std::string where() const {
        engine::Scene* scene = env.runningScene();
        // An unexpected screen reads "?", which fails the comparison with a readable message.
        std::string at = current<Title>()              ? "title"
                         : current<StageSelect>()      ? "stage select"
                         : current<TimeAttackSelect>() ? "time-attack select"
                         : current<Game>()             ? "play"
                                                       : "?";
        if (Title* title = current<Title>()) {
            // The additions come in a fixed order: fans, busy, another puzzle, boxes, kit screen.
            // Expected strings must follow it, as in "title + settings + box".
            if (title->modesOpen) at += " + modes";
            if (title->settingsOpen) at += " + settings";
        }
        if (Game* game = current<Game>()) {
            if (game->busy) at += " (busy)";
            // Shows when a press has led to a different Game from the one the case started on.
            // With firstGame null, any play screen gets this mark, so a case that expects plain
            // "play" needs firstGame set first.
            if (game != firstGame) at += " (another puzzle)";
        }
        // Boxes are looked for among the direct children of the node named "sceneLayer" only; one
        // attached deeper would not be reported.
        if (engine::Node* layer = scene ? scene->getChildByName("sceneLayer") : nullptr) {
            for (engine::Node* child : layer->getChildren()) {
                auto* box = dynamic_cast<message_box::Body*>(child);
                // A closed box may still be a child for a while, so those marked killed are left
                // out.
                if (box && !box->killed) at += " + box";
            }
        }
        // The kit's overlay hangs on the scene itself, not on the layer searched above.
        if (scene && scene->getChildByName(LocalServicesKit::kOverlayName)) at += " + kit screen";
        return at;
    }
    // Two seconds let slides, fans and scene changes finish before where() is read.
    void settle() { env.step(2.0f); }
    void startTitle() {
        env.runScene(Title::createScene());
        settle();
    }
    void press(engine::Node* button) {
        tap(button);
        settle();
    }
    // Sets up a play scene without going through the menus. The mode, stage and entry must be in
    // place before Game::createScene(). Only Stage and TimeAttack load a board from a file here;
    // the endless and blind cases pass -1 as the stage.
    void startPlay(int mode, int stage, int entry) {
        data()->mode = mode;
        data()->curStage = stage;
        data()->sceneEntry = entry;
        if (mode == GameMode::Stage) data()->loadStageDataFromFile(stage, "s");
        if (mode == GameMode::TimeAttack) data()->loadStageDataFromFile(stage, "ta");
        env.runScene(Game::createScene());
        settle();
    }

    LocalServicesKit kit;
    // Null when a case starts on another screen.
    Game* firstGame = nullptr;  // the play scene a case starts on
};

TEST_F(BackTest, EachPressClosesOneLevelAndOnlyTheBareTitleLeavesTheGame) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas can capture nothing and get the fixture as
        // their argument.
        void (*reach)(BackTest&);
        // One press fewer than entries: three strings mean two presses. The last must be "title",
        // since the check after the loop expects the bare title.
        std::vector<std::string> levels;  // where the player is, then after each press
    };
    const Case cases[] = {
        {"the modes fan",
         [](BackTest& t) {
             t.startTitle();
             t.press(t.current<Title>()->btnExtraModes);
         },
         {"title + modes", "title"}},
        {"the credits over the settings fan",
         [](BackTest& t) {
             t.startTitle();
             t.press(t.current<Title>()->btnSettings);
             t.press(t.current<Title>()->btnCredit);
         },
         {"title + settings + box", "title + settings", "title"}},
        {"achievements over the settings fan",
         [](BackTest& t) {
             t.startTitle();
             t.press(t.current<Title>()->btnSettings);
             t.press(t.current<Title>()->btnTrophy);
         },
         {"title + settings + kit screen", "title + settings", "title"}},
        {"stage select",
         [](BackTest& t) {
             // With stages cleared, Play opens stage select; for a new player, as in the next
             // case, it goes straight into play.
             t.clearStages(3, 1);
             t.startTitle();
             t.press(t.current<Title>()->btnPlay);
         },
         {"stage select", "title"}},
        {"a new player's stage 1, which has no Back button",
         [](BackTest& t) {
             t.startTitle();
             t.press(t.current<Title>()->btnPlay);
         },
         {"play", "title"}},
        {"stage 2", [](BackTest& t) { t.startPlay(GameMode::Stage, 2, SceneEntry::StageSelectToPlay); },
         {"play", "stage select", "title"}},
        {"the skip question of an endless puzzle",
         [](BackTest& t) {
             t.startPlay(GameMode::Endless, -1, SceneEntry::TitleToPlay);
             // Retry in endless asks before skipping, and the game is busy while the box is open.
             // The first press must undo both, so the next level is "play" without "(busy)".
             t.press(t.current<Game>()->btnRetry);
         },
         {"play (busy) + box", "play", "title"}},
        {"a blind puzzle", [](BackTest& t) { t.startPlay(GameMode::Blind, -1, SceneEntry::TitleToPlay); },
         {"play", "title"}},
        {"a leaderboard over time-attack select",
         [](BackTest& t) {
             t.startTitle();
             t.press(t.current<Title>()->btnExtraModes);
             t.press(t.current<Title>()->btnTimeAttack);
             t.press(t.current<TimeAttackSelect>()->btnRank[1]);
         },
         {"time-attack select + kit screen", "time-attack select", "title"}},
        {"a time-attack puzzle",
         [](BackTest& t) { t.startPlay(GameMode::TimeAttack, 0, SceneEntry::TimeAttackSelectToPlay); },
         {"play", "time-attack select", "title"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The kit is shared by all the cases, so an overlay left by a failed one is closed here.
        kit.closeOverlay();
        // The store is emptied before resetProgress(), which reads progress back from it; the
        // other way round, the previous case's progress would return.
        env.store.values.clear();  // a new player in every case
        resetProgress();
        c.reach(*this);
        // Taken once the case has reached its start and before the first where(), which compares
        // against it.
        firstGame = current<Game>();
        // A wrong start ends the whole test, as the presses after it would mean nothing; a wrong
        // level below is only reported and the presses go on.
        ASSERT_EQ(where(), c.levels.front());
        for (size_t i = 1; i < c.levels.size(); ++i) {
            EXPECT_TRUE(engine::requestBack()) << "press " << i;
            settle();
            EXPECT_EQ(where(), c.levels[i]) << "after press " << i;
        }
        // The bare title leaves the press to the platform and stays as it is.
        EXPECT_FALSE(engine::requestBack());
        // Time for a change wrongly started by that press to show itself.
        settle();
        EXPECT_EQ(where(), "title");
    }
}

TEST_F(BackTest, PressesWhileAScreenIsLeavingMakeNoSecondChange) {
    startPlay(GameMode::Stage, 2, SceneEntry::StageSelectToPlay);
    EXPECT_TRUE(engine::requestBack());
    // Short enough that the change begun by the first press is still running.
    env.step(0.1f);
    // The press is taken, yet must not count as a second level: from stage 2 that would end on the
    // title instead of stage select.
    EXPECT_TRUE(engine::requestBack());  // the board is still sliding out
    settle();
    EXPECT_EQ(where(), "stage select");

    clearStages(3, 1);
    startTitle();
    // tap() and not press(), which would settle and let the title finish leaving.
    tap(current<Title>()->btnPlay);
    env.step(0.1f);
    EXPECT_TRUE(engine::requestBack());  // the title slides out: not a bare title
    settle();
    EXPECT_EQ(where(), "stage select");
}

}  // namespace
}  // namespace scenetest
