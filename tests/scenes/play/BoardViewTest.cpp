// The board as drawn: centring, the base under the cells, the ripples on the few empty
// cells, and the heads-up display of each mode.
#include <map>
#include <set>

#include "PlayTestSupport.h"

namespace playtest {
namespace {

using engine::Sprite;

engine::Texture2D* texture(const std::string& name) {
    return engine::Director::getInstance()->getTextureCache()->getTextureForKey(name);
}

struct OffsetCase {
    const char* name;
    const char* cells;  // 0 for a cell, . for none
    Vec2 offset;
};

class BoardOffset : public PlayTest, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(BoardOffset, ShiftsTheUsedCellsToTheCentreOfTheScreen) {
    const OffsetCase& c = GetParam();
    addStage(5, c.cells, c.cells);
    Game* game = startStage(5);
    EXPECT_EQ(game->boardOffset, c.offset);
    EXPECT_EQ(game->boardLayer->getPosition(), c.offset);  // its resting place after the entrance

    // The cells in use, seen on screen, sit around the middle of the screen.
    Vec2 lo(1e9f, 1e9f), hi(-1e9f, -1e9f);
    for (int r = 0; r < 6; ++r) {
        for (int col = 0; col < 6; ++col) {
            if (!game->borderSprites[r][col]) continue;
            const Vec2 p = cellPoint(game, r, col);
            lo = Vec2(std::min(lo.x, p.x), std::min(lo.y, p.y));
            hi = Vec2(std::max(hi.x, p.x), std::max(hi.y, p.y));
        }
    }
    const Vec2 middle = (lo + hi) * 0.5f;
    EXPECT_FLOAT_EQ(middle.x, 640);
    EXPECT_FLOAT_EQ(middle.y, 960);
}

INSTANTIATE_TEST_SUITE_P(Boards, BoardOffset,
                         ::testing::Values(OffsetCase{"rightColumnsUnused",
                                                      ". . . . . ."
                                                      "0 0 0 0 . ."
                                                      "0 0 0 0 . ."
                                                      "0 0 0 0 . ."
                                                      "0 0 0 0 . ."
                                                      ". . . . . .",
                                                      {162, 0}},
                                           OffsetCase{"topRowsUnused",
                                                      ". . . . . ."
                                                      ". . . . . ."
                                                      ". 0 0 0 0 ."
                                                      ". 0 0 0 0 ."
                                                      ". 0 0 0 0 ."
                                                      ". 0 0 0 0 .",
                                                      {0, 162}},
                                           OffsetCase{"oneUnusedColumnEachSide",
                                                      ". 0 0 0 0 ."
                                                      ". 0 0 0 0 ."
                                                      ". 0 0 0 0 ."
                                                      ". 0 0 0 0 ."
                                                      ". 0 0 0 0 ."
                                                      ". 0 0 0 0 .",
                                                      {0, 0}},
                                           OffsetCase{"leftAndBottom",
                                                      ". . . 0 0 0"
                                                      ". . . 0 0 0"
                                                      ". . . 0 0 0"
                                                      ". . . . . ."
                                                      ". . . . . ."
                                                      ". . . . . .",
                                                      {-243, -243}}),
                         [](const auto& info) { return std::string(info.param.name); });

class BoardView : public PlayTest {};

TEST_F(BoardView, BaseLayersUseTheMaskOfTheirNeighbours) {
    const char* cells =
        ". . . . . ."
        "0 . 0 0 0 ."
        ". . . 0 . ."
        "0 . . 0 . ."
        "0 . . . . ."
        ". . . . . .";
    addStage(5, cells, cells);
    Game* game = startStage(5);
    const std::map<std::pair<int, int>, std::string> expected = {
        {{1, 0}, "0000"},  // alone
        {{1, 2}, "0001"}, {{1, 3}, "1111"},  // three neighbours: a T-junction
        {{1, 4}, "0010"}, {{2, 3}, "1111"},  // above and below only: a corridor
        {{3, 3}, "1000"}, {{3, 0}, "0100"}, {{4, 0}, "1000"},
    };
    std::map<engine::Texture2D*, std::string> maskOf;
    for (const char* mask : {"0000", "1000", "0100", "0010", "0001", "1010", "1001", "0110", "0101", "1111"}) {
        maskOf[texture(std::string("base-1-") + mask + ".png")] = mask;
    }
    Vec2 direction;  // the diagonal of the stack, the same for every cell
    for (const auto& [cell, mask] : expected) {
        const Vec2 centre = Game::cellCenter(cell.first, cell.second);
        std::map<int, Sprite*> byZ;
        for (engine::Node* child : game->boardLayer->getChildren()) {
            auto* sprite = dynamic_cast<Sprite*>(child);
            if (!sprite || !maskOf.count(sprite->getTexture())) continue;
            if ((sprite->getPosition() - centre).length() > 30) continue;
            byZ[sprite->getLocalZOrder()] = sprite;
            EXPECT_EQ(maskOf[sprite->getTexture()], mask) << cell.first << "," << cell.second;
        }
        ASSERT_EQ(byZ.size(), 3u);
        EXPECT_EQ(byZ[1]->getPosition(), centre);
        EXPECT_EQ(byZ[1]->getColor(), Color3B(255, 255, 255));
        EXPECT_EQ(byZ[0]->getColor(), Color3B(233, 233, 233));
        EXPECT_EQ(byZ[-1]->getColor(), Color3B(211, 211, 211));
        const Vec2 d = byZ[0]->getPosition() - centre;
        EXPECT_EQ(std::abs(d.x), 10);
        EXPECT_EQ(std::abs(d.y), 10);
        EXPECT_EQ(byZ[-1]->getPosition() - centre, d * 2);
        if (direction.isZero()) direction = d;
        EXPECT_EQ(d, direction);
    }
}

TEST_F(BoardView, RipplesOnlyWithFewEmptyCellsOnLargeBoards) {
    struct Case {
        const char* name;
        const char* targets;
        const char* pieces;
        int ripples;
    };
    // 16 cells with 3 empty, 16 with 5 empty, 15 with 3 empty.
    const Case cases[] = {
        {"16 cells, 3 empty",
         ". . . . . ."
         ". 1 1 1 1 ."
         ". 1 1 1 1 ."
         ". 1 1 1 0 ."
         ". 1 1 0 0 ."
         ". . . . . .",
         ". . . . . ."
         ". 0 1 1 1 ."
         ". 1 0 1 1 ."
         ". 1 1 1 0 ."
         ". 1 1 1 1 ."
         ". . . . . .",
         3},
        {"16 cells, 5 empty",
         ". . . . . ."
         ". 1 1 1 1 ."
         ". 1 1 1 1 ."
         ". 1 1 0 0 ."
         ". 1 0 0 0 ."
         ". . . . . .",
         ". . . . . ."
         ". 0 0 1 1 ."
         ". 1 0 1 1 ."
         ". 1 1 0 1 ."
         ". 1 1 1 0 ."
         ". . . . . .",
         0},
        {"15 cells, 3 empty",
         ". . . . . ."
         ". 1 1 1 1 ."
         ". 1 1 1 1 ."
         ". 1 1 1 0 ."
         ". 1 0 0 . ."
         ". . . . . .",
         ". . . . . ."
         ". 0 1 1 1 ."
         ". 1 0 1 1 ."
         ". 1 1 1 0 ."
         ". 1 1 1 . ."
         ". . . . . .",
         0},
    };
    for (const Case& c : cases) {
        addStage(5, c.targets, c.pieces);
        Game* game = startStage(5, SceneEntry::StageSelectToPlay, false);
        std::set<Sprite*> pieces;
        for (auto& row : game->pieceSprites) {
            for (Sprite* s : row) pieces.insert(s);
        }
        auto ripples = [&] {
            std::vector<Sprite*> found;
            for (engine::Node* child : game->boardLayer->getChildren()) {
                auto* sprite = dynamic_cast<Sprite*>(child);
                if (sprite && sprite->getLocalZOrder() == 2 && !pieces.count(sprite)) found.push_back(sprite);
            }
            return found;
        };
        const auto found = ripples();
        EXPECT_EQ(int(found.size()), c.ripples) << c.name;
        for (Sprite* ripple : found) {
            const int row = int(std::lround((405 - ripple->getPositionY()) / 162));
            const int col = int(std::lround((ripple->getPositionX() + 405) / 162));
            EXPECT_EQ(game->gameLogic->pieces[row][col], 0) << c.name;
            EXPECT_EQ(ripple->getOpacity(), 125);
        }
        env.step(2.3f);  // 0.5 s of waiting and 1.65 s of spreading
        EXPECT_TRUE(ripples().empty()) << c.name;
    }
}

TEST_F(BoardView, BackIsHiddenOnStageOneOnly) {
    addStage(1, kCrossTargets, kCrossPieces);
    addStage(2, kCrossTargets, kCrossPieces);
    EXPECT_FALSE(startStage(1)->btnBack->isVisible());
    EXPECT_TRUE(startStage(2)->btnBack->isVisible());
    EXPECT_FALSE(startStage(1, SceneEntry::Direct)->btnBack->isVisible());
    EXPECT_TRUE(startGenerated(GameMode::Endless)->btnBack->isVisible());
    addTimeAttack(1, kCrossTargets, kCrossPieces);
    EXPECT_TRUE(startTimeAttack(1)->btnBack->isVisible());  // difficulty 1 is not stage 1
}

TEST_F(BoardView, StageLabelIsSeenInStageModeOnly) {
    addStage(7, kCrossTargets, kCrossPieces);
    addTimeAttack(0, kCrossTargets, kCrossPieces);
    const float H = env.visibleSize().height;
    auto onScreen = [&](Game* game) {
        env.step(1.2f);  // every slide of the entrance is over
        const Vec2 p = worldOf(game->lblStage);
        return game->lblStage->isVisible() && p.y < H && p.y > 0;
    };
    for (int entry : {SceneEntry::StageSelectToPlay, SceneEntry::Direct}) {
        Game* game = startStage(7, entry);
        EXPECT_TRUE(onScreen(game)) << entry;
        EXPECT_EQ(game->lblStage->getString(), "Stage 07");
        EXPECT_EQ(worldOf(game->lblStage).y, 0.95f * H);
    }
    for (int entry : {SceneEntry::TimeAttackSelectToPlay, SceneEntry::Direct}) {
        EXPECT_FALSE(onScreen(startTimeAttack(0, entry))) << entry;
    }
    for (int mode : {GameMode::Endless, GameMode::Blind, GameMode::ReBlind}) {
        for (int entry : {SceneEntry::TitleToPlay, SceneEntry::Direct}) {
            EXPECT_FALSE(onScreen(startGenerated(mode, entry))) << mode << " " << entry;
        }
    }
}

TEST_F(BoardView, EachModeShowsItsOwnDisplay) {
    addStage(7, kCrossTargets, kCrossPieces);
    addTimeAttack(0, kCrossTargets, kCrossPieces);
    struct Case {
        int mode;
        bool moves, meter;
        const char* retryImage;
    };
    for (const Case& c : {Case{GameMode::Stage, false, false, "btn-retry.png"},
                          Case{GameMode::TimeAttack, true, false, "btn-retry.png"},
                          Case{GameMode::Endless, false, true, "btn-skip.png"},
                          Case{GameMode::Blind, false, false, "btn-skip.png"},
                          Case{GameMode::ReBlind, false, false, "btn-skip.png"}}) {
        Game* game = c.mode == GameMode::Stage        ? startStage(7)
                     : c.mode == GameMode::TimeAttack ? startTimeAttack(0)
                                                      : startGenerated(c.mode);
        EXPECT_EQ(game->lblMoves->isVisible(), c.moves) << c.mode;
        EXPECT_EQ(game->starBar->isVisible(), c.meter) << c.mode;
        EXPECT_EQ(game->btnRetry->getNormalImage()->getTexture(), texture(c.retryImage)) << c.mode;
        EXPECT_EQ(game->starSprites.empty(), c.mode != GameMode::Endless) << c.mode;
    }
}

TEST_F(BoardView, EndlessStarsSlideInToARowBelowTheBoard) {
    data()->mode = GameMode::Endless;
    data()->sceneEntry = SceneEntry::TitleToPlay;
    engine::Scene* scene = Game::createScene();  // built, not yet running
    auto* game = dynamic_cast<Game*>(scene->getChildByName("sceneLayer"));
    ASSERT_NE(game, nullptr);
    const float W = env.visibleSize().width;
    const float H = env.visibleSize().height;
    const int n = game->gameLogic->starWorth;
    ASSERT_GE(n, 2);
    ASSERT_EQ(int(game->starSprites.size()), n);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(game->starSprites[i]->getPosition(), Vec2(W + 100.0f * i - 50.0f * (n - 1), -0.35f * H));
    }
    env.runScene(scene);
    env.step(0.15f * n + 0.4f);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(game->starSprites[i]->getPositionX(), 100.0f * i - 50.0f * (n - 1), 0.01f);
    }
}

}  // namespace
}  // namespace playtest
