// Starting a puzzle from the command line.
#include "PlayTestSupport.h"
#include "scenes/play/DirectStart.h"

namespace playtest {
namespace {

using DirectStart = PlayTest;

TEST_F(DirectStart, ModeNames) {
    EXPECT_EQ(play::gameModeFromName("stage"), GameMode::Stage);
    EXPECT_EQ(play::gameModeFromName("endless"), GameMode::Endless);
    EXPECT_EQ(play::gameModeFromName("timeattack"), GameMode::TimeAttack);
    EXPECT_EQ(play::gameModeFromName("blind"), GameMode::Blind);
    EXPECT_EQ(play::gameModeFromName("reblind"), GameMode::ReBlind);
    EXPECT_EQ(play::gameModeFromName("daily"), GameMode::Daily);
    for (const char* bad : {"", "Stage", "time-attack", "stage "}) EXPECT_FALSE(play::gameModeFromName(bad)) << bad;
}

TEST_F(DirectStart, PlaysTheChosenPuzzleOnTopOfTheSavedProgress) {
    data()->cleared[2] = 1;
    data()->saveData();
    data()->cleared[2] = 0;  // as at a new launch, before anything is loaded
    addStage(7, kOneMoveTargets, kOneMovePieces);
    addStage(8, kCrossTargets, kCrossPieces);
    env.runScene(play::createDirectStartScene(GameMode::Stage, 7));
    Game* game = current();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(data()->mode, GameMode::Stage);
    EXPECT_EQ(data()->curStage, 7);
    EXPECT_EQ(data()->sceneEntry, SceneEntry::StageSelectToPlay);
    EXPECT_EQ(game->gameLogic->pieces, grid(kOneMovePieces));
    EXPECT_FALSE(env.audio.music.empty());
    env.step(kEntrance);
    swipe(game, 2, 1, Dir::Right);
    env.step(0.3f);
    EXPECT_EQ(env.store.flushedValues[format(progress::kKeyClearedFormat, 6)], 1);
    EXPECT_EQ(env.store.flushedValues[format(progress::kKeyClearedFormat, 2)], 1);  // kept
}

TEST_F(DirectStart, EveryModeAndNumbersOutOfRange) {
    addStage(1, kCrossTargets, kCrossPieces);
    addTimeAttack(0, kOneMoveTargets, kOneMovePieces);
    addTimeAttack(2, kTwoMoveTargets, kTwoMovePieces);
    struct Case {
        int mode, number;
        int expectMode, expectStage, expectEntry;
        const char* board;  // the pieces loaded, or null for a generated board
        bool logged;
    };
    const Case cases[] = {
        {GameMode::TimeAttack, 2, GameMode::TimeAttack, 2, SceneEntry::TimeAttackSelectToPlay, kTwoMovePieces, false},
        {GameMode::TimeAttack, 4, GameMode::TimeAttack, 0, SceneEntry::TimeAttackSelectToPlay, kOneMovePieces, true},
        {GameMode::Stage, 0, GameMode::Stage, 1, SceneEntry::StageSelectToPlay, kCrossPieces, true},
        {GameMode::Stage, 81, GameMode::Stage, 1, SceneEntry::StageSelectToPlay, kCrossPieces, true},
        {9, 1, GameMode::Stage, 1, SceneEntry::StageSelectToPlay, kCrossPieces, true},
        {GameMode::Endless, 5, GameMode::Endless, -1, SceneEntry::TitleToPlay, nullptr, false},
        {GameMode::Blind, 0, GameMode::Blind, -1, SceneEntry::TitleToPlay, nullptr, false},
        {GameMode::ReBlind, 0, GameMode::ReBlind, -1, SceneEntry::TitleToPlay, nullptr, false},
    };
    for (const Case& c : cases) {
        const size_t logs = env.app.logs.size();
        env.runScene(play::createDirectStartScene(c.mode, c.number));
        Game* game = current();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(data()->mode, c.expectMode) << c.mode << " " << c.number;
        EXPECT_EQ(data()->curStage, c.expectStage) << c.mode << " " << c.number;
        EXPECT_EQ(data()->sceneEntry, c.expectEntry);
        if (c.board) {
            EXPECT_EQ(game->gameLogic->pieces, grid(c.board)) << c.mode << " " << c.number;
        }
        bool complained = false;
        for (size_t i = logs; i < env.app.logs.size(); ++i) {
            complained |= env.app.logs[i].find("direct start") != std::string::npos;
        }
        EXPECT_EQ(complained, c.logged) << c.mode << " " << c.number;
    }
}

}  // namespace
}  // namespace playtest
