#pragma once
// The play scene under the Director with the in-memory doubles: boards written as text,
// fake images of the packaged sizes, and helpers to start a puzzle and swipe on it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/Board.h"
#include "core/GameLogicManager.h"
#include "data/DataManager.h"
#include "data/ProgressKeys.h"
#include "engine/Engine.h"
#include "scenes/play/BoardSymbols.h"
#include "scenes/play/Game.h"
#include "scenes/play/StarBar.h"
#include "support/EngineTestEnv.h"
#include "ui/GenericMessageBoxSmall.h"

namespace playtest {

using engine::Color3B;
using engine::Vec2;

// A grid from 36 one-character codes, row 0 first, blanks ignored: "." is NoCell,
// a digit is that code.
inline Grid grid(const std::string& text) {
    Grid g = filledGrid(CellCode::NoCell);
    int i = 0;
    for (char ch : text) {
        if (i == 36 || ch == ' ') continue;
        g[i / 6][i % 6] = ch == '.' ? -1 : ch - '0';
        ++i;
    }
    return g;
}

inline std::string gridText(const Grid& g) {
    std::string out;
    for (int r = 0; r < 6; ++r) {
        if (r) out += '|';
        for (int c = 0; c < 6; ++c) {
            if (c) out += ',';
            out += std::to_string(g[r][c]);
        }
    }
    return out;
}

inline std::string stageText(const Grid& borders, const Grid& pieces) { return gridText(borders) + "+" + gridText(pieces); }

inline std::string format(const char* fmt, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, n);
    return buf;
}

// Every image the play scene and its message box load, at the packaged sizes.
inline void addGameImages(enginetest::EngineTestEnv& env) {
    env.addImage("whitepixel.png", 1, 1);
    env.addImage("gradient.png", 1, 2048);
    env.addImage("border-3.png", 128, 128);
    env.addImage("btn-labelled-tile.png", 128, 128);
    env.addImage("piece-3.png", 150, 150);
    for (const char* mask : {"0000", "1000", "0100", "0010", "0001", "1010", "1001", "0110", "0101", "1111"}) {
        env.addImage(std::string("base-1-") + mask + ".png", 162, 162);
    }
    env.addImage("star.png", 80, 80);
    env.addImage("btn-retry.png", 128, 128);
    env.addImage("btn-skip.png", 128, 128);
    env.addImage("arrow-up.png", 96, 120);
    env.addImage("tut-correct.png", 112, 112);
    env.addImage("pop-bg-small.png", 800, 640);
    env.addImage("btn-ok.png", 300, 300);
    env.addImage("btn-cancel.png", 300, 300);
    for (int code = 1; code <= 7; ++code) env.addImage("symbol-" + std::to_string(code) + ".png", 72, 72);
}

// A 3 x 3 board at rows 1 to 3 and columns 1 to 3: one piece of colour 1 in the middle,
// its target in the top-left corner of the block (never reached in one move).
inline const char* kCrossTargets =
    ". . . . . ."
    ". 1 0 0 . ."
    ". 0 0 0 . ."
    ". 0 0 0 . ."
    ". . . . . ."
    ". . . . . .";
inline const char* kCrossPieces =
    ". . . . . ."
    ". 0 0 0 . ."
    ". 0 1 0 . ."
    ". 0 0 0 . ."
    ". . . . . ."
    ". . . . . .";

// Two pieces, each one move from its target: (2,1) right onto (2,2), (3,3) up onto (2,3).
inline const char* kTwoMoveTargets =
    ". . . . . ."
    ". 0 0 0 . ."
    ". 0 2 3 . ."
    ". 0 0 0 . ."
    ". . . . . ."
    ". . . . . .";
inline const char* kTwoMovePieces =
    ". . . . . ."
    ". 0 0 0 . ."
    ". 2 0 0 . ."
    ". 0 0 3 . ."
    ". . . . . ."
    ". . . . . .";

// One move from solved: the piece at (2,1) goes right onto its target (2,2).
inline const char* kOneMoveTargets =
    ". . . . . ."
    ". 0 0 0 . ."
    ". 0 2 0 . ."
    ". 0 0 0 . ."
    ". . . . . ."
    ". . . . . .";
inline const char* kOneMovePieces =
    ". . . . . ."
    ". 0 0 0 . ."
    ". 2 0 0 . ."
    ". 0 0 0 . ."
    ". . . . . ."
    ". . . . . .";

inline constexpr float kEntrance = 0.7f;  // the board slides in over 0.65 s
inline constexpr float kFrame = 1.0f / 60;

enum class Dir { Left, Right, Up, Down };

inline Vec2 delta(Dir d, float distance = 60) {
    switch (d) {
        case Dir::Left: return Vec2(-distance, 0);
        case Dir::Right: return Vec2(distance, 0);
        case Dir::Up: return Vec2(0, distance);
        case Dir::Down: return Vec2(0, -distance);
    }
    return Vec2();
}

class PlayTest : public ::testing::Test {
protected:
    explicit PlayTest(float frameWidth = 1280, float frameHeight = 1920) : env(frameWidth, frameHeight) {
        addGameImages(env);
        DataManager* d = data();
        d->mode = GameMode::Stage;
        d->curStage = -1;
        d->sceneEntry = SceneEntry::Direct;
        d->bgColor = DataManager::getBGColor(1);
        d->loadData();  // the fresh store: every progress value at its default
    }

    static DataManager* data() { return DataManager::getInstance(); }

    void addStage(int number, const char* targets, const char* pieces) {
        env.addFile(format("s%d.dat", number), stageText(grid(targets), grid(pieces)));
    }
    void addTimeAttack(int difficulty, const char* targets, const char* pieces) {
        env.addFile(format("ta%d.dat", difficulty), stageText(grid(targets), grid(pieces)));
    }

    // Builds and runs a play scene of the current DataManager state and lets the
    // entrance finish (unless told not to).
    Game* start(bool finishEntrance = true) {
        env.runScene(Game::createScene());
        Game* game = current();
        if (finishEntrance) env.step(kEntrance);
        return game;
    }
    Game* startStage(int number, int entry = SceneEntry::StageSelectToPlay, bool finishEntrance = true) {
        data()->mode = GameMode::Stage;
        data()->curStage = number;
        data()->sceneEntry = entry;
        data()->loadStageDataFromFile(number, "s");
        return start(finishEntrance);
    }
    Game* startTimeAttack(int difficulty, int entry = SceneEntry::TimeAttackSelectToPlay) {
        data()->mode = GameMode::TimeAttack;
        data()->curStage = difficulty;
        data()->sceneEntry = entry;
        data()->loadStageDataFromFile(difficulty, "ta");
        return start();
    }
    Game* startGenerated(int mode, int entry = SceneEntry::TitleToPlay, bool finishEntrance = true) {
        data()->mode = mode;
        data()->curStage = -1;
        data()->sceneEntry = entry;
        return start(finishEntrance);
    }

    // The Game of the running scene (the incoming one during a cross-fade), or null.
    engine::Scene* currentScene() const {
        engine::Scene* scene = env.runningScene();
        if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene)) scene = transition->getInScene();
        return scene;
    }
    Game* current() const {
        engine::Scene* scene = currentScene();
        return scene ? dynamic_cast<Game*>(scene->getChildByName("sceneLayer")) : nullptr;
    }

    // The screen point of a cell centre.
    static Vec2 cellPoint(Game* game, int row, int col) {
        return game->boardLayer->convertToWorldSpace(Game::cellCenter(row, col));
    }
    // A swipe from a cell centre: down, then up `d` away, one frame each.
    void swipe(Game* game, int row, int col, Vec2 d) {
        const Vec2 from = cellPoint(game, row, col);
        env.press(from);
        env.release(from + d);
    }
    void swipe(Game* game, int row, int col, Dir d) { swipe(game, row, col, delta(d)); }

    static Vec2 worldOf(engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    void tapNode(engine::Node* node) { env.tap(worldOf(node)); }

    // The message box open on the scene, if any.
    GenericMessageBoxSmall* openBox(Game* game) const {
        for (engine::Node* child : game->getChildren()) {
            if (auto* box = dynamic_cast<GenericMessageBoxSmall*>(child); box && !box->killed) return box;
        }
        return nullptr;
    }
    // Waits for the box to open and presses OK or Cancel.
    void answer(GenericMessageBoxSmall* box, bool ok) {
        env.step(0.4f);
        tapNode(ok ? box->btnYes : box->btnNo);
    }

    // The large firework particles currently in flight (mainLayer, z 99, piece image).
    static int largeParticles(Game* game) {
        int n = 0;
        auto* piece = engine::Director::getInstance()->getTextureCache()->getTextureForKey("piece-3.png");
        for (engine::Node* child : game->mainLayer->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (sprite && sprite->getLocalZOrder() == 99 && sprite->getTexture() == piece) ++n;
        }
        return n;
    }

    // Sound effects played so far whose file starts with `prefix` ("sfx-th", "sfx-tl", "bling").
    int effects(const std::string& prefix, float pitch = -1) const {
        int n = 0;
        for (const auto& e : env.audio.effects) {
            if (e.file.rfind(prefix, 0) == 0 && (pitch < 0 || e.pitch == pitch)) ++n;
        }
        return n;
    }
    int chimes() const { return effects("sfx-th", 0.85f); }
    int buzzes() const { return effects("sfx-tl"); }
    int buttonSounds() const { return effects("sfx-th", 1.0f); }

    // Puts the board of a built scene into the given arrangement of pieces (the same
    // number of pieces), moving and recolouring the existing piece sprites to match.
    static void arrange(Game* game, const Grid& pieces) {
        std::vector<engine::Sprite*> pool;
        for (auto& row : game->pieceSprites) {
            for (auto*& sprite : row) {
                if (sprite) pool.push_back(sprite);
                sprite = nullptr;
            }
        }
        size_t next = 0;
        for (int r = 0; r < 6; ++r) {
            for (int c = 0; c < 6; ++c) {
                game->gameLogic->pieces[r][c] = pieces[r][c];
                if (pieces[r][c] > 0 && next < pool.size()) {
                    engine::Sprite* sprite = pool[next++];
                    sprite->stopAllActions();
                    sprite->setPosition(Game::cellCenter(r, c));
                    sprite->setColor(DataManager::getPieceColor(pieces[r][c]));
                    if (board_symbols::symbolOf(sprite)) board_symbols::putOnPiece(sprite, pieces[r][c]);
                    game->pieceSprites[r][c] = sprite;
                }
            }
        }
        ASSERT_EQ(next, pool.size()) << "the arrangement must hold as many pieces as the board";
        // Settle them as the build step does.
        for (int r = 0; r < 6; ++r) {
            for (int c = 0; c < 6; ++c) {
                if (game->pieceSprites[r][c]) game->animateMovePieceFromTo(r, c, r, c, 1, true);
            }
        }
    }

    // Gives a built scene other targets (on the same cells) and pieces.
    static void arrangeBoth(Game* game, const Grid& borders, const Grid& pieces) {
        for (int r = 0; r < 6; ++r) {
            for (int c = 0; c < 6; ++c) {
                ASSERT_EQ(borders[r][c] < 0, game->borderSprites[r][c] == nullptr) << r << "," << c;
                game->gameLogic->borders[r][c] = borders[r][c];
                if (engine::Sprite* target = game->borderSprites[r][c]) {
                    target->stopAllActions();
                    target->setColor(DataManager::getPieceColor(borders[r][c]));
                    if (board_symbols::enabled()) board_symbols::putOnTarget(target, borders[r][c]);
                }
            }
        }
        arrange(game, pieces);
    }

    // A solved arrangement of the built board with one piece pulled back by one move:
    // returns the cell of the piece and the direction that solves the board.
    struct OneMove {
        int row = -1, col = -1;
        Dir dir = Dir::Left;
    };
    static OneMove arrangeOneMoveFromSolved(Game* game) {
        Grid pieces = game->gameLogic->borders;
        const Grid& b = game->gameLogic->borders;
        const int dr[4] = {0, 0, -1, 1};
        const int dc[4] = {-1, 1, 0, 0};
        const Dir back[4] = {Dir::Right, Dir::Left, Dir::Down, Dir::Up};  // from the pulled-to cell
        for (int r = 0; r < 6; ++r) {
            for (int c = 0; c < 6; ++c) {
                if (b[r][c] <= 0) continue;
                for (int k = 0; k < 4; ++k) {
                    const int rr = r + dr[k], cc = c + dc[k];
                    if (rr < 0 || rr > 5 || cc < 0 || cc > 5 || b[rr][cc] != 0) continue;
                    pieces[rr][cc] = pieces[r][c];
                    pieces[r][c] = 0;
                    arrange(game, pieces);
                    return OneMove{rr, cc, back[k]};
                }
            }
        }
        ADD_FAILURE() << "no piece next to an empty target";
        return {};
    }

    enginetest::EngineTestEnv env;
};

}  // namespace playtest
