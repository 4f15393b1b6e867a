// The colour symbols on the board: with the switch on every piece carries its colour's
// symbol and travels with it, every coloured target a mark of it; the memory modes hide
// a symbol exactly while they hide its colour.
#include <string>
#include <vector>

#include "PlayTestSupport.h"
#include "data/ColourSymbols.h"

namespace playtest {
namespace {

using engine::Sprite;

constexpr float kLandAndTint = 0.165f + 0.25f + 0.01f;
const Color3B kGrey(175, 175, 175);

// Every colour once as a piece, on a board with room to move (row 1 is free).
const char* kRainbowTargets =
    ". . . . . ."
    "0 0 0 0 0 0"
    "1 2 3 4 5 6"
    "0 7 0 0 0 0"
    ". . . . . ."
    ". . . . . .";
const char* kRainbowPieces =
    ". . . . . ."
    "0 0 0 0 0 0"
    "7 1 2 3 4 5"
    "0 6 0 0 0 0"
    ". . . . . ."
    ". . . . . .";

bool shows(const Sprite* symbol, int code) {
    auto* cache = engine::Director::getInstance()->getTextureCache();
    return symbol && symbol->getTexture() == cache->getTextureForKey(colour_symbols::imageFor(code)) &&
           symbol->getColor() == colour_symbols::inkFor(code);
}

class Symbols : public PlayTest {
protected:
    Game* startRainbow(bool symbolsOn) {
        data()->symbolsOn = symbolsOn ? 1 : 0;
        addStage(7, kRainbowTargets, kRainbowPieces);
        return startStage(7);
    }
    // Swipes a piece onto an empty neighbour: the `turn`-th of the pieces that can move,
    // in reading order and counting round, so that the board keeps changing.
    void moveAPiece(Game* game, int turn) {
        struct Move {
            int row, col;
            Dir dir;
        };
        const Grid& p = game->gameLogic->pieces;
        const int dr[4] = {0, 0, -1, 1}, dc[4] = {-1, 1, 0, 0};
        const Dir dirs[4] = {Dir::Left, Dir::Right, Dir::Up, Dir::Down};
        std::vector<Move> moves;
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c)
                for (int k = 0; k < 4; ++k) {
                    const int rr = r + dr[k], cc = c + dc[k];
                    if (p[r][c] > 0 && rr >= 0 && rr < 6 && cc >= 0 && cc < 6 && p[rr][cc] == 0)
                        moves.push_back({r, c, dirs[k]});
                }
        ASSERT_FALSE(moves.empty());
        const Move& m = moves[static_cast<size_t>(turn) % moves.size()];
        swipe(game, m.row, m.col, m.dir);
    }
};

TEST_F(Symbols, EveryPieceAndColouredTargetCarriesItsColoursSymbolOnlyWhenSwitchedOn) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "switched on" : "switched off");
        Game* game = startRainbow(on);
        const Grid& b = game->gameLogic->borders;
        const Grid& p = game->gameLogic->pieces;
        int pieces = 0, marks = 0;
        for (int r = 0; r < 6; ++r) {
            for (int c = 0; c < 6; ++c) {
                const std::string at = std::to_string(r) + "," + std::to_string(c);
                if (Sprite* piece = game->pieceSprites[r][c]) {
                    Sprite* symbol = board_symbols::symbolOf(piece);
                    ASSERT_EQ(symbol != nullptr, on) << at;
                    if (!symbol) continue;
                    ++pieces;
                    EXPECT_TRUE(shows(symbol, p[r][c])) << at;
                    const engine::Size size = piece->getContentSize();
                    EXPECT_EQ(symbol->getPosition(), Vec2(size.width / 2, size.height / 2)) << at;
                    EXPECT_EQ(symbol->getOpacity(), 255) << at;
                }
                if (Sprite* target = game->borderSprites[r][c]) {
                    Sprite* mark = board_symbols::symbolOf(target);
                    EXPECT_EQ(mark != nullptr, on && b[r][c] > 0) << at << ": an empty target has no mark";
                    if (!mark) continue;
                    ++marks;
                    EXPECT_TRUE(shows(mark, b[r][c])) << at;
                    EXPECT_FLOAT_EQ(mark->getScale(), board_symbols::kMarkScale) << at;
                    // In the target's top-left corner, where the piece's own symbol is not.
                    const engine::Size size = target->getContentSize();
                    EXPECT_LT(mark->getPositionX(), size.width / 2 - 30) << at;
                    EXPECT_GT(mark->getPositionY(), size.height / 2 + 30) << at;
                    // Targets are drawn over the pieces: the mark shows on a piece too.
                    EXPECT_GT(target->getLocalZOrder(), game->pieceSprites[2][0]->getLocalZOrder());
                }
            }
        }
        EXPECT_EQ(pieces, on ? 7 : 0);
        EXPECT_EQ(marks, on ? 7 : 0);
    }
}

TEST_F(Symbols, ASymbolTravelsAndShrinksWithItsPiece) {
    Game* game = startRainbow(true);
    Sprite* piece = game->pieceSprites[2][1];
    Sprite* symbol = board_symbols::symbolOf(piece);
    ASSERT_NE(symbol, nullptr);
    swipe(game, 2, 1, Dir::Up);  // onto the empty (1,1), a wrong cell for colour 1
    env.step(0.6f);
    ASSERT_EQ(game->pieceSprites[1][1], piece);
    EXPECT_EQ(board_symbols::symbolOf(piece), symbol);
    EXPECT_TRUE(shows(symbol, 1));
    const engine::Size size = piece->getContentSize();
    const Vec2 centre = piece->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    EXPECT_LT((symbol->getParent()->convertToWorldSpace(symbol->getPosition()) - centre).length(), 0.01f);
    EXPECT_FLOAT_EQ(piece->getScale(), Game::kWrongSpotScale);
}

// Blind hides pieces, re-blind targets: on the hidden side a symbol shows exactly while
// its sprite has its colour (opacity 255) and is gone while it is grey (opacity 0); on the
// other side every symbol shows. Checked once the tints have settled, after every move.
TEST_F(Symbols, MemoryModesHideASymbolExactlyWhileTheyHideItsColour) {
    for (int mode : {GameMode::Blind, GameMode::ReBlind}) {
        SCOPED_TRACE(mode == GameMode::Blind ? "blind" : "re-blind");
        data()->symbolsOn = 1;
        Game* game = startGenerated(mode);
        int hidden = 0, shown = 0;
        auto expectSymbolsFollowColours = [&](const std::string& when) {
            const Grid& b = game->gameLogic->borders;
            const Grid& p = game->gameLogic->pieces;
            for (int r = 0; r < 6; ++r) {
                for (int c = 0; c < 6; ++c) {
                    const std::string at = when + " at " + std::to_string(r) + "," + std::to_string(c);
                    struct Side {
                        Sprite* owner;
                        int code;
                        bool hideable;
                    };
                    const Side sides[] = {{game->pieceSprites[r][c], p[r][c], mode == GameMode::Blind},
                                          {game->borderSprites[r][c], b[r][c], mode == GameMode::ReBlind}};
                    for (const Side& side : sides) {
                        if (!side.owner || side.code <= 0) continue;
                        Sprite* symbol = board_symbols::symbolOf(side.owner);
                        ASSERT_NE(symbol, nullptr) << at;
                        EXPECT_TRUE(shows(symbol, side.code)) << at;
                        const Color3B colour = side.owner->getColor();
                        if (side.hideable && colour == kGrey) {
                            EXPECT_EQ(symbol->getOpacity(), 0) << at << ": a grey sprite gives its colour away";
                            ++hidden;
                        } else {
                            EXPECT_EQ(colour, DataManager::getPieceColor(side.code)) << at;
                            EXPECT_EQ(symbol->getOpacity(), 255) << at << ": a coloured sprite hides its symbol";
                            if (side.hideable) ++shown;
                        }
                    }
                }
            }
        };
        expectSymbolsFollowColours("after the entrance");
        for (int turn = 0; turn < 8; ++turn) {
            moveAPiece(game, turn);
            env.step(kLandAndTint);
            expectSymbolsFollowColours("after move " + std::to_string(turn + 1));
        }
        // Both states were seen on the hidden side, so the check above checked something.
        EXPECT_GT(hidden, 0);
        EXPECT_GT(shown, 0);
    }
}

}  // namespace
}  // namespace playtest
