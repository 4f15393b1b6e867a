// Keys in play: the cursor that appears with the first key, holding and pushing a piece
// as a swipe would, Escape, and Tab over to the buttons.
#include "PlayTestSupport.h"
#include "core/MoveRecord.h"
#include "scenes/StageSelect.h"
#include "scenes/TimeAttackSelect.h"

namespace playtest {
namespace {

using engine::Key;
using Cell = Game::Cell;

class Cursor : public PlayTest {
protected:
    void key(Key k) {
        env.director()->getEventDispatcher()->injectKey(k);
        env.frame();
    }
    void keys(std::initializer_list<Key> list) {
        for (Key k : list) key(k);
    }
    static bool frameShown(Game* game) { return game->cursorFrame() && game->cursorFrame()->isVisible(); }
    // The frame's width: its bottom bar's height in design units.
    static float frameLine(Game* game) {
        engine::Node* bar = game->cursorFrame()->getChildren()[0];
        return bar->getContentSize().height * bar->getScaleY();
    }
};

TEST_F(Cursor, NothingShowsUntilAKeyIsPressedThenTheFrameSitsOnTheFirstPiece) {
    addStage(5, kTwoMoveTargets, kTwoMovePieces);
    Game* game = startStage(5);
    swipe(game, 3, 3, Dir::Left);
    env.step(0.3f);
    EXPECT_FALSE(frameShown(game)) << "touch play shows no cursor";
    EXPECT_LE(env.director()->getKeyFocus()->ringRect().size.width, 0) << "and no ring";

    key(Key::Confirm);  // (2,1) is the first piece in reading order (the other is now (3,2))
    ASSERT_TRUE(frameShown(game));
    EXPECT_EQ(game->cursorCell(), (Cell{2, 1}));
    EXPECT_TRUE(game->cursorHolds());
    EXPECT_EQ(game->cursorFrame()->getPosition(), Game::cellCenter(2, 1));
    const float held = frameLine(game);
    key(Key::Confirm);
    EXPECT_FALSE(game->cursorHolds());
    EXPECT_LT(frameLine(game), held) << "a held piece has the thicker frame";
    EXPECT_LE(env.director()->getKeyFocus()->ringRect().size.width, 0) << "the cursor, not the ring, is the focus";
}

TEST_F(Cursor, ArrowsMoveOverTheBoardAndStopAtItsEdge) {
    addStage(5, kCrossTargets, kCrossPieces);
    Game* game = startStage(5);
    key(Key::Left);  // the first key: the cursor starts on (2,2) and moves
    struct Step {
        Key key;
        Cell at;
    };
    for (Step s : {Step{Key::Left, {2, 1}}, Step{Key::Up, {1, 1}}, Step{Key::Up, {1, 1}}, Step{Key::Right, {1, 2}},
                   Step{Key::Right, {1, 3}}, Step{Key::Right, {1, 3}}, Step{Key::Down, {2, 3}},
                   Step{Key::Down, {3, 3}}, Step{Key::Down, {3, 3}}}) {
        key(s.key);
        EXPECT_EQ(game->cursorCell(), s.at) << s.at.row << "," << s.at.col;
        EXPECT_EQ(game->cursorFrame()->getPosition(), Game::cellCenter(s.at.row, s.at.col));
    }
    EXPECT_EQ(game->gameLogic->pieces[2][2], 1) << "a free cursor moves no piece";
    key(Key::Confirm);
    EXPECT_FALSE(game->cursorHolds()) << "an empty cell has nothing to hold";
}

// The time-attack solve of the swipe tests, by keys: the same moves recorded and counted,
// a refused push moves neither the piece nor the cursor, and the best is submitted.
TEST_F(Cursor, AHeldPieceIsPushedCellByCellExactlyAsASwipeWould) {
    addTimeAttack(2, kTwoMoveTargets, kTwoMovePieces);
    Game* game = startTimeAttack(2);
    keys({Key::Confirm, Key::Up, Key::Down});  // hold (2,1), up to (1,1), back down
    EXPECT_EQ(game->cursorCell(), (Cell{2, 1}));
    keys({Key::Left});  // towards no cell: refused
    EXPECT_EQ(game->cursorCell(), (Cell{2, 1}));
    EXPECT_EQ(game->moves, 2);
    keys({Key::Right, Key::Confirm});  // onto its target, let go
    env.step(0.3f);
    EXPECT_EQ(chimes(), 1) << "the landing checks of a swipe";
    keys({Key::Down, Key::Right, Key::Confirm, Key::Up});  // to (3,3), hold, up: solved
    env.step(0.4f);
    const std::vector<move_record::Move> expected = {{2, 1, 2}, {1, 1, 3}, {2, 1, 1}, {3, 3, 2}};
    EXPECT_EQ(game->moveRecord(), expected);
    EXPECT_EQ(data()->taBest[2], 4);
    ASSERT_EQ(env.kit.scores.size(), 1u);
    EXPECT_EQ(env.kit.scores[0], std::make_pair(std::string("tahard"), 4));
    EXPECT_TRUE(move_record::replay(grid(kTwoMoveTargets), grid(kTwoMovePieces), expected).solved);

    GenericMessageBoxSmall* box = openBox(game);
    ASSERT_NE(box, nullptr);
    env.step(0.4f);
    key(Key::Up);  // the question takes the keys now, not the board
    EXPECT_EQ(game->cursorCell(), (Cell{2, 3}));
    key(Key::Confirm);  // OK
    env.step(0.7f);
    EXPECT_NE(dynamic_cast<TimeAttackSelect*>(currentScene()->getChildByName("sceneLayer")), nullptr);
}

TEST_F(Cursor, EscapeLetsGoFirstAndThenIsTheScreensBack) {
    addStage(5, kCrossTargets, kCrossPieces);
    Game* game = startStage(5);
    keys({Key::Confirm});
    ASSERT_TRUE(game->cursorHolds());
    key(Key::Back);
    EXPECT_FALSE(game->cursorHolds());
    EXPECT_EQ(current(), game) << "letting go stays in play";
    key(Key::Back);
    env.step(1.5f);
    EXPECT_NE(dynamic_cast<StageSelect*>(currentScene()->getChildByName("sceneLayer")), nullptr);
}

TEST_F(Cursor, TabGoesOverToTheButtonsAndAnArrowComesBack) {
    addStage(5, kCrossTargets, kCrossPieces);
    Game* game = startStage(5);
    key(Key::Confirm);  // holds the piece
    key(Key::Next);
    EXPECT_FALSE(frameShown(game));
    EXPECT_FALSE(game->cursorHolds()) << "leaving the board lets go";
    engine::MenuItem* focused = env.director()->getKeyFocus()->focused();
    ASSERT_NE(focused, nullptr);
    EXPECT_GT(env.director()->getKeyFocus()->ringRect().size.width, 0);
    const Cell before = game->cursorCell();
    key(Key::Right);
    EXPECT_TRUE(frameShown(game));
    EXPECT_EQ(game->cursorCell(), before.step(Direction::Right));
    EXPECT_LE(env.director()->getKeyFocus()->ringRect().size.width, 0);

    key(Key::Next);
    if (focused != game->btnRetry) key(Key::Next);  // on to Retry
    ASSERT_EQ(env.director()->getKeyFocus()->focused(), game->btnRetry);
    key(Key::Confirm);
    env.step(1.5f);
    Game* retried = current();
    ASSERT_NE(retried, nullptr);
    EXPECT_NE(retried, game) << "Return pressed Retry";
}

}  // namespace
}  // namespace playtest
