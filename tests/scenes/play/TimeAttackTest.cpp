// Time attack: the moves label, counting, and the record at the end of a puzzle.
#include "PlayTestSupport.h"
#include "core/MoveRecord.h"
#include "scenes/TimeAttackSelect.h"

namespace playtest {
namespace {

class TimeAttack : public PlayTest {
protected:
    // The stored record of a difficulty as of the last flush, if it holds a valid check.
    std::optional<int> savedBest(int difficulty) const {
        const auto& v = env.store.flushedValues;
        auto value = v.find(format(progress::kKeyTaBestFormat, difficulty));
        auto check = v.find(format(progress::kKeyTaBestCheckFormat, difficulty));
        if (value == v.end() || check == v.end()) return std::nullopt;
        if (!DataManager::checkHash(value->second, check->second, progress::taBestSalt(difficulty))) return std::nullopt;
        return value->second;
    }
};

TEST_F(TimeAttack, LabelShowsTheBestAndACountFromZero) {
    addTimeAttack(0, kCrossTargets, kCrossPieces);
    Game* game = startTimeAttack(0, SceneEntry::TimeAttackSelectToPlay);
    EXPECT_EQ(game->lblMoves->getString(), "Best: 999\t\t\t\tNow: 00");
    env.step(0.5f);
    EXPECT_EQ(worldOf(game->lblMoves), Vec2(640, 0.95f * 1920));  // slid in from above
    EXPECT_TRUE(game->lblMoves->isVisible());
    EXPECT_EQ(game->lblMoves->getOpacity(), 175);
}

TEST_F(TimeAttack, OnlyAcceptedMovesCount) {
    addTimeAttack(1, kCrossTargets, kCrossPieces);
    data()->taBest[1] = 12;
    Game* game = startTimeAttack(1);
    EXPECT_EQ(game->lblMoves->getString(), "Best: 12\t\t\t\tNow: 00");
    swipe(game, 2, 2, Vec2(15, 0));  // too short
    swipe(game, 2, 2, Dir::Right);   // a move
    swipe(game, 2, 1, Dir::Left);    // towards no cell
    EXPECT_EQ(game->lblMoves->getString(), "Best: 12\t\t\t\tNow: 01");
    swipe(game, 1, 2, Dir::Right);  // an empty cell into an empty cell: accepted, nothing to animate
    EXPECT_EQ(game->lblMoves->getString(), "Best: 12\t\t\t\tNow: 02");
    EXPECT_EQ(game->moves, 2);
}

TEST_F(TimeAttack, CountStopsAt999) {
    addTimeAttack(0, kCrossTargets, kCrossPieces);
    Game* game = startTimeAttack(0);
    for (int i = 0; i < 1200; ++i) game->updateMoves();
    EXPECT_EQ(game->moves, 999);
    EXPECT_EQ(game->lblMoves->getString(), "Best: 999\t\t\t\tNow: 999");
}

TEST_F(TimeAttack, NewBestIsSavedSubmittedOnceAndCelebrated) {
    addTimeAttack(2, kTwoMoveTargets, kTwoMovePieces);
    Game* game = startTimeAttack(2);
    swipe(game, 2, 1, Dir::Right);
    swipe(game, 3, 3, Dir::Up);  // solves the board while the first piece is still travelling
    env.step(0.4f);
    EXPECT_EQ(data()->taBest[2], 2);
    EXPECT_EQ(savedBest(2), 2);
    ASSERT_EQ(env.kit.scores.size(), 1u);
    EXPECT_EQ(env.kit.scores[0], std::make_pair(std::string("tahard"), 2));
    EXPECT_GT(largeParticles(game), 0);
    GenericMessageBoxSmall* box = openBox(game);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->lblMessage->getString(), "Congratulations!\nNew Minimum Move!");
    EXPECT_TRUE(box->btnYes->isVisible());
    EXPECT_FALSE(box->btnNo->isVisible());
    EXPECT_TRUE(game->busy);
    answer(box, true);
    env.step(0.7f);
    engine::Scene* scene = currentScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(dynamic_cast<TimeAttackSelect*>(scene->getChildByName("sceneLayer")), nullptr);
    EXPECT_EQ(env.kit.scores.size(), 1u);
}

// A solve with detours, a refused swipe, a too short one and a move from an empty cell into
// an empty cell: the record holds every accepted move, replays to the solved board with the
// count shown, and goes with the new best. A retry starts a new list.
TEST_F(TimeAttack, TheSolveIsRecordedMoveByMoveAndSubmittedWithTheBest) {
    addTimeAttack(2, kTwoMoveTargets, kTwoMovePieces);
    Game* game = startTimeAttack(2);
    struct Swipe {
        int row, col;
        Vec2 d;
    };
    const Swipe swipes[] = {
        {2, 2, delta(Dir::Left)},   // into the piece at (2,1): refused
        {1, 1, delta(Dir::Right)},  // empty into empty: a move
        {3, 3, delta(Dir::Left)},   // a detour and back
        {3, 2, Vec2(10, 0)},        // too short
        {3, 2, delta(Dir::Right)},
        {2, 1, delta(Dir::Right)},
        {3, 3, delta(Dir::Up)},     // solves
    };
    for (const Swipe& s : swipes) {
        swipe(game, s.row, s.col, s.d);
        env.step(0.2f);
    }
    const std::vector<move_record::Move> expected = {{1, 1, 1}, {3, 3, 0}, {3, 2, 1}, {2, 1, 1}, {3, 3, 2}};
    EXPECT_EQ(game->moveRecord(), expected);
    EXPECT_EQ(game->moves, 5);
    const move_record::ReplayResult replayed =
        move_record::replay(grid(kTwoMoveTargets), grid(kTwoMovePieces), game->moveRecord());
    EXPECT_TRUE(replayed.solved);
    ASSERT_EQ(env.kit.scores.size(), 1u);
    EXPECT_EQ(env.kit.scores[0], std::make_pair(std::string("tahard"), 5));
    EXPECT_EQ(env.kit.records, std::vector<std::string>{move_record::encode(expected)});

    answer(openBox(game), true);
    env.step(0.7f);
    // Again, with a detour, then retry: the new scene's list starts empty.
    Game* again = startTimeAttack(2);
    swipe(again, 3, 3, Dir::Left);
    env.step(0.2f);
    tapNode(again->btnRetry);
    env.step(1.5f);
    Game* retried = current();
    ASSERT_NE(retried, nullptr);
    EXPECT_TRUE(retried->moveRecord().empty());
    EXPECT_EQ(retried->moves, 0);
    swipe(retried, 2, 1, Dir::Right);
    swipe(retried, 3, 3, Dir::Up);
    env.step(0.4f);
    ASSERT_EQ(env.kit.records.size(), 2u);
    EXPECT_EQ(env.kit.records.back(), "211332");  // only this puzzle's moves
}

TEST_F(TimeAttack, OnlyTimeAttackKeepsARecord) {
    addStage(1, kCrossTargets, kCrossPieces);
    Game* game = startStage(1);
    swipe(game, 2, 2, Dir::Right);
    EXPECT_TRUE(game->moveRecord().empty());
}

TEST_F(TimeAttack, EqualCountIsNotARecord) {
    addTimeAttack(3, kOneMoveTargets, kOneMovePieces);
    data()->taBest[3] = 1;
    Game* game = startTimeAttack(3);
    const int flushes = env.store.flushCount;
    swipe(game, 2, 1, Dir::Right);
    env.step(0.3f);
    GenericMessageBoxSmall* box = openBox(game);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->lblMessage->getString(), "Try again to beat your best score");
    EXPECT_EQ(data()->taBest[3], 1);
    EXPECT_TRUE(env.kit.scores.empty());
    EXPECT_TRUE(env.kit.records.empty());
    EXPECT_EQ(env.store.flushCount, flushes);
    EXPECT_EQ(largeParticles(game), 0);
}

// Back or retry pressed while the solving piece travels: the scene is already leaving when
// the piece lands. A new best is still recorded, saved and submitted, once; a count that
// only equals the best changes nothing.
TEST_F(TimeAttack, ASolveLandingWhileTheSceneLeavesKeepsItsRecord) {
    struct Case {
        const char* name;
        engine::MenuItemImage* Game::*button;
        int bestBefore;
        bool newBest;
    };
    for (Case c : {Case{"back, new best", &Game::btnBack, 999, true},
                   Case{"retry, new best", &Game::btnRetry, 999, true},
                   Case{"back, equal count", &Game::btnBack, 1, false}}) {
        addTimeAttack(0, kOneMoveTargets, kOneMovePieces);
        data()->taBest[0] = c.bestBefore;
        data()->saveData();
        env.kit.scores.clear();
        env.kit.records.clear();
        Game* game = startTimeAttack(0);
        const int flushes = env.store.flushCount;
        swipe(game, 2, 1, Dir::Right);
        tapNode(game->*c.button);  // two frames: the piece is still on its way
        ASSERT_TRUE(game->busy) << c.name;
        env.step(0.3f);
        EXPECT_EQ(openBox(game), nullptr) << c.name;  // the scene is leaving: no question
        const int best = c.newBest ? 1 : c.bestBefore;
        EXPECT_EQ(data()->taBest[0], best) << c.name;
        if (c.newBest) {
            EXPECT_EQ(savedBest(0), 1) << c.name;
            EXPECT_EQ(env.kit.scores, (std::vector<std::pair<std::string, int>>{{"taeasy", 1}})) << c.name;
            EXPECT_EQ(env.kit.records, std::vector<std::string>{"211"}) << c.name;  // (2,1) right
        } else {
            EXPECT_EQ(env.store.flushCount, flushes) << c.name;
            EXPECT_TRUE(env.kit.scores.empty()) << c.name;
        }
        env.step(1.0f);
        engine::Scene* scene = currentScene();
        ASSERT_NE(scene, nullptr) << c.name;
        if (c.button == &Game::btnBack) {
            EXPECT_NE(dynamic_cast<TimeAttackSelect*>(scene->getChildByName("sceneLayer")), nullptr) << c.name;
        } else {
            Game* again = current();
            ASSERT_NE(again, nullptr) << c.name;
            ASSERT_NE(again, game) << c.name;
            EXPECT_EQ(again->lblMoves->getString(), "Best: 01\t\t\t\tNow: 00") << c.name;
        }
        EXPECT_EQ(env.kit.scores.size(), c.newBest ? 1u : 0u) << c.name;  // submitted once
    }
}

TEST_F(TimeAttack, OutsideTimeAttackTheLabelReadsNoRecord) {
    data()->taBest = {5, 6, 7, 8};
    addStage(2, kCrossTargets, kCrossPieces);
    addStage(80, kCrossTargets, kCrossPieces);
    for (int stage : {2, 80}) {
        Game* game = startStage(stage);
        EXPECT_FALSE(game->lblMoves->isVisible());
        EXPECT_EQ(game->lblMoves->getString(), "Best: 999\t\t\t\tNow: 00") << stage;
        swipe(game, 2, 2, Dir::Right);
        EXPECT_EQ(game->moves, 0) << stage;  // only time attack counts
    }
}

}  // namespace
}  // namespace playtest
