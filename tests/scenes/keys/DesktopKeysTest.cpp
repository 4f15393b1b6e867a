// The whole game by keys and by gamepad on the desktop front end: SDL key and game
// controller events into the real front end offscreen, the real game and its stages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>

#include "core/GameLogicManager.h"
#include "core/Solver.h"
#include "data/DataManager.h"
#include "engine/Engine.h"
#include "platform/sdl/FrontEndConfig.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "platform/sdl/SdlRenderer.h"
#include "scenes/GameApp.h"
#include "scenes/StageSelect.h"
#include "scenes/Title.h"
#include "scenes/play/Game.h"

namespace {

namespace fs = std::filesystem;
const fs::path kResources = CORVANTA_TEST_RESOURCES;
constexpr float kFrame = 1.0f / 60;

struct TempDir {
    fs::path path;
    TempDir() {
        std::random_device rd;
        path = fs::temp_directory_path() / ("corvanta-keys-" + std::to_string(rd()));
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// One way of pressing the game's keys: the keyboard's, or a gamepad's buttons.
struct Presser {
    const char* name;
    std::function<void(corvanta::sdl::SdlFrontEnd&, engine::Key)> press;
};

SDL_Event keyEvent(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

void pressKey(corvanta::sdl::SdlFrontEnd& f, engine::Key key) {
    switch (key) {
        case engine::Key::Up: f.handleEvent(keyEvent(SDLK_UP)); break;
        case engine::Key::Down: f.handleEvent(keyEvent(SDLK_DOWN)); break;
        case engine::Key::Left: f.handleEvent(keyEvent(SDLK_LEFT)); break;
        case engine::Key::Right: f.handleEvent(keyEvent(SDLK_RIGHT)); break;
        case engine::Key::Confirm: f.handleEvent(keyEvent(SDLK_RETURN)); break;
        case engine::Key::Back: f.handleEvent(keyEvent(SDLK_ESCAPE)); break;
        case engine::Key::Next: f.handleEvent(keyEvent(SDLK_TAB)); break;
        case engine::Key::Previous: f.handleEvent(keyEvent(SDLK_TAB, KMOD_LSHIFT)); break;
    }
    f.frame(kFrame);
}

// A button down for a frame and up again.
void pressButton(corvanta::sdl::SdlFrontEnd& f, engine::Key key) {
    Uint8 button = SDL_CONTROLLER_BUTTON_A;
    switch (key) {
        case engine::Key::Up: button = SDL_CONTROLLER_BUTTON_DPAD_UP; break;
        case engine::Key::Down: button = SDL_CONTROLLER_BUTTON_DPAD_DOWN; break;
        case engine::Key::Left: button = SDL_CONTROLLER_BUTTON_DPAD_LEFT; break;
        case engine::Key::Right: button = SDL_CONTROLLER_BUTTON_DPAD_RIGHT; break;
        case engine::Key::Back: button = SDL_CONTROLLER_BUTTON_B; break;
        default: break;
    }
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = button;
    f.handleEvent(e);
    f.frame(kFrame);
    e.type = SDL_CONTROLLERBUTTONUP;
    f.handleEvent(e);
    f.frame(kFrame);
}

class DesktopKeys : public ::testing::TestWithParam<Presser> {
protected:
    void SetUp() override {
        corvanta::sdl::FrontEndConfig config;
        config.offscreen = true;
        config.mute = true;
        config.windowWidth = 320;
        config.windowHeight = 480;
        config.dataDir = data.path.string();
        config.resourceDir = kResources.string();
        frontEnd = std::make_unique<corvanta::sdl::SdlFrontEnd>(config);
        ASSERT_TRUE(frontEnd->start());
    }
    void TearDown() override { frontEnd.reset(); }

    void launch(GameApp::StartPoint start) {
        app = std::make_unique<GameApp>(start);
        ASSERT_TRUE(frontEnd->launch(*app));
        wait(1.5f);
    }
    void wait(float seconds) {
        for (float t = 0; t < seconds; t += kFrame) frontEnd->frame(kFrame);
    }
    void press(engine::Key key) { GetParam().press(*frontEnd, key); }
    template <typename T>
    static T* screen() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (auto* t = dynamic_cast<engine::TransitionScene*>(scene)) scene = t->getInScene();
        return scene ? dynamic_cast<T*>(scene->getChildByName("sceneLayer")) : nullptr;
    }

    // Solves the stage on screen with the solver's moves, by keys alone: the cursor to
    // each piece, hold, push, let go.
    void solveByKeys() {
        Game* game = screen<Game>();
        ASSERT_NE(game, nullptr);
        const solver::Result solution = solver::solve(game->gameLogic->borders, game->gameLogic->pieces);
        ASSERT_FALSE(solution.moves.empty());
        press(engine::Key::Left);  // the first key shows the cursor (it stays at the edge or moves)
        for (const solver::Move& m : solution.moves) {
            for (engine::Key key : cursorPath(game, game->cursorCell(), {m.row, m.col})) press(key);
            ASSERT_EQ(game->cursorCell(), (Game::Cell{m.row, m.col}));
            press(engine::Key::Confirm);
            ASSERT_TRUE(game->cursorHolds());
            press(m.direction == Direction::Up     ? engine::Key::Up
                  : m.direction == Direction::Down ? engine::Key::Down
                  : m.direction == Direction::Left ? engine::Key::Left
                                                   : engine::Key::Right);
            press(engine::Key::Confirm);
            wait(0.2f);
        }
    }

    // The arrows that take a free cursor from one cell to another: an arrow goes to the
    // next cell of the board that way, over holes, and stays at the edge.
    static std::vector<engine::Key> cursorPath(Game* game, Game::Cell from, Game::Cell to) {
        const Grid& board = game->gameLogic->borders;
        const std::pair<engine::Key, int> arrows[] = {{engine::Key::Up, Direction::Up},
                                                      {engine::Key::Down, Direction::Down},
                                                      {engine::Key::Left, Direction::Left},
                                                      {engine::Key::Right, Direction::Right}};
        std::map<std::pair<int, int>, std::vector<engine::Key>> paths{{{from.row, from.col}, {}}};
        std::vector<Game::Cell> queue{from};
        for (size_t i = 0; i < queue.size(); ++i) {
            const Game::Cell at = queue[i];
            if (at == to) return paths[{at.row, at.col}];
            for (auto [key, direction] : arrows) {
                Game::Cell next = at;
                for (Game::Cell c = at.step(direction); c.valid(); c = c.step(direction)) {
                    if (board[c.row][c.col] >= 0) {
                        next = c;
                        break;
                    }
                }
                if (paths.count({next.row, next.col})) continue;
                paths[{next.row, next.col}] = paths[{at.row, at.col}];
                paths[{next.row, next.col}].push_back(key);
                queue.push_back(next);
            }
        }
        return {};
    }

    TempDir data;
    std::unique_ptr<corvanta::sdl::SdlFrontEnd> frontEnd;
    std::unique_ptr<GameApp> app;
};

TEST_P(DesktopKeys, AStageIsSolvedWithoutATouch) {
    launch({GameApp::Start::Play, GameMode::Stage, 3});
    solveByKeys();
    EXPECT_TRUE(screen<Game>()->gameLogic->isStageCleared());
    wait(1.0f);
    EXPECT_EQ(DataManager::getInstance()->cleared[2], 1) << "stage 3 kept as cleared";
}

TEST_P(DesktopKeys, PlayIsPressedOnTheTitleAndBackLeavesTheStageSelect) {
    launch({GameApp::Start::Title, 0, 0});
    wait(2.0f);
    ASSERT_NE(screen<Title>(), nullptr);
    press(engine::Key::Confirm);  // Play, the title's main button: a new player's stage 1
    wait(2.0f);
    EXPECT_NE(screen<Game>(), nullptr);

    engine::Director::getInstance()->reset();
    launch({GameApp::Start::StageSelect, 0, 0});
    ASSERT_NE(screen<StageSelect>(), nullptr);
    press(engine::Key::Back);
    wait(2.0f);
    EXPECT_NE(screen<Title>(), nullptr);
}

// The ring and the cursor as the desktop renderer draws them: nothing of either before a
// key, the ring's dark outline around Play after one, the cursor's frame on a held piece.
// With CORVANTA_UPDATE_DOCS set the frames go to the README's pictures.
TEST(DesktopKeysLook, TheRingAndTheCursorAreDrawnOnlyOnceAKeyIsPressed) {
    TempDir data;
    corvanta::sdl::FrontEndConfig config;
    config.offscreen = true;
    config.mute = true;
    config.windowWidth = 640;
    config.windowHeight = 960;
    config.dataDir = data.path.string();
    config.resourceDir = kResources.string();
    corvanta::sdl::SdlFrontEnd frontEnd(config);
    ASSERT_TRUE(frontEnd.start());
    GameApp app({GameApp::Start::Title, 0, 0});
    ASSERT_TRUE(frontEnd.launch(app));
    for (int i = 0; i < 240; ++i) frontEnd.frame(kFrame);
    engine::KeyFocus* focus = engine::Director::getInstance()->getKeyFocus();
    const auto outlineAt = [&](const engine::Image& im, const engine::Rect& ring) {
        // The middle of the ring's top edge, in pixels (half a pixel a design unit).
        const int x = static_cast<int>(ring.getMidX() / 2), y = static_cast<int>(960 - (ring.getMaxY() - 1) / 2);
        const uint8_t* p = &im.rgba[(static_cast<size_t>(y) * im.width + x) * 4];
        return p[0] == 40 && p[1] == 40 && p[2] == 48;
    };
    frontEnd.frame(kFrame);
    const engine::Image before = frontEnd.renderer().readPixels();
    EXPECT_LE(focus->ringRect().size.width, 0);
    const engine::Rect play = engine::KeyFocus::ringAround(engine::KeyFocus::worldBox(focus->focused()));
    EXPECT_FALSE(outlineAt(before, play));

    pressKey(frontEnd, engine::Key::Down);
    pressKey(frontEnd, engine::Key::Up);  // back on Play, the ring drawn now
    const engine::Image after = frontEnd.renderer().readPixels();
    ASSERT_EQ(focus->ringRect(), play);
    EXPECT_TRUE(outlineAt(after, play));
    if (const char* docs = std::getenv("CORVANTA_UPDATE_DOCS"); docs && *docs) {
        frontEnd.saveScreenshot(CORVANTA_SOURCE_DIR "/docs/keys-title.png");
    }

    // Stage 2 with its first piece held: a dark frame on it.
    engine::Director::getInstance()->reset();
    GameApp stage({GameApp::Start::Play, GameMode::Stage, 2});
    ASSERT_TRUE(frontEnd.launch(stage));
    for (int i = 0; i < 120; ++i) frontEnd.frame(kFrame);
    for (engine::Key k : {engine::Key::Right, engine::Key::Right, engine::Key::Confirm, engine::Key::Left}) {
        pressKey(frontEnd, k);
    }
    for (int i = 0; i < 30; ++i) frontEnd.frame(kFrame);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    Game* game = scene ? dynamic_cast<Game*>(scene->getChildByName("sceneLayer")) : nullptr;
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->cursorHolds());
    const engine::Rect frame = engine::KeyFocus::worldBox(game->cursorFrame()->getChildren()[1]);  // the top bar
    const engine::Image held = frontEnd.renderer().readPixels();
    const int x = static_cast<int>(frame.getMidX() / 2), y = static_cast<int>(960 - frame.getMidY() / 2);
    const uint8_t* p = &held.rgba[(static_cast<size_t>(y) * held.width + x) * 4];
    EXPECT_TRUE(p[0] < 120 && p[1] < 120 && p[2] < 120) << "dark on the white board: " << int(p[0]) << ","
                                                         << int(p[1]) << "," << int(p[2]);
    if (const char* docs = std::getenv("CORVANTA_UPDATE_DOCS"); docs && *docs) {
        frontEnd.saveScreenshot(CORVANTA_SOURCE_DIR "/docs/keys-stage.png");
    }
}

INSTANTIATE_TEST_SUITE_P(Presses, DesktopKeys,
                         ::testing::Values(Presser{"keyboard", pressKey}, Presser{"gamepad", pressButton}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
