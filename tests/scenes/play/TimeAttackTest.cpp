// Time attack: the moves label, counting, and the record at the end of a puzzle.
#include "PlayTestSupport.h"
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
    EXPECT_EQ(env.store.flushCount, flushes);
    EXPECT_EQ(largeParticles(game), 0);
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
