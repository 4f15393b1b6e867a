#pragma once
// Plays the real game headless: the desktop front end offscreen (software renderer into
// memory, SDL audio on whatever driver SDL_AUDIODRIVER names), the local services kit on
// the settings file, and GameApp from the splash on, one frame of 1/60 s at a time.
//
// Input goes in the way a player's does: as SDL mouse and finger events handed to the
// front end (which maps window pixels to design units), scheduled frame by frame; going
// to the background and back as the window's minimise and restore events; a turn of the
// device as a new frame size through the front end's resize protocol.
//
// It also reads what is on screen, for drivers that aim at buttons or solve boards, and
// for the soak's checks; it never changes the game's state other than through input.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "core/Board.h"
#include "core/Solver.h"
#include "engine/Engine.h"

class Game;
class GameApp;

namespace corvanta::local_kit {
class LocalServicesKit;
}
namespace corvanta::sdl {
class SdlFrontEnd;
}

namespace soak {

struct DriverConfig {
    int width = 128, height = 192;  // the offscreen frame, pixels
    std::string dataDir;            // where the settings file lives
    std::string resourceDir;        // empty: found as the game finds it
    std::string language = "en";
    bool mute = false;  // no audio device at all
    std::optional<long> seed;  // the random generator's seed for the run; none: the clock
};

class GameDriver {
public:
    explicit GameDriver(DriverConfig config);
    ~GameDriver();
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    // Starts the front end and launches the game (the splash). False when either fails.
    bool start();
    // Hands this frame's scheduled events to the front end, then runs one frame of 1/60 s
    // (nothing runs in the background, as on a device).
    void frame();
    uint64_t framesRun() const { return frames_; }
    // Seconds of frames run in the foreground.
    double foregroundSeconds() const { return foregroundFrames_ / 60.0; }

    // --- input: scheduled after whatever is scheduled already
    void tap(const engine::Vec2& design, int holdFrames = 2);
    void swipe(const engine::Vec2& from, const engine::Vec2& to, int steps = 4);
    // A second finger on the touch screen going down, moving and up while other input runs.
    void fingerTap(const engine::Vec2& design, int holdFrames = 3);
    // Minimised for `frames` frames, then restored.
    void background(int frames);
    // The device turns: a new frame size at the next frame.
    void turn(int width, int height);
    // Frames with nothing scheduled.
    void wait(int frames);
    bool idle() const { return schedule_.empty(); }
    bool inBackground() const;
    int width() const { return width_; }
    int height() const { return height_; }

    // --- what is on screen
    // The "sceneLayer" of the scene shown (the incoming one during a cross-fade).
    engine::Layer* sceneLayer() const;
    template <class T>
    T* layer() const {
        return dynamic_cast<T*>(sceneLayer());
    }
    bool inTransition() const;
    // Whether the screen takes input now: no cross-fade, and the scene's layer is neither
    // busy nor leaving (a play scene whose message box is open takes input through it).
    bool acceptsInput() const;
    // The buttons a finger could press now: enabled, they and every ancestor visible,
    // their centre on screen.
    std::vector<engine::MenuItem*> pressableButtons() const;
    engine::Vec2 centreOf(const engine::Node* node) const;
    engine::Size visibleSize() const;

    // --- puzzles
    // Every cell holds what its target asks for (the game's own test, on copies).
    static bool solved(const Grid& borders, const Grid& pieces);
    // A solution of the board the play scene shows: the shortest one the search finds
    // within `effort` expanded states, else any (empty when none is found).
    static std::vector<solver::Move> solutionOf(const Game& game, size_t effort = 20000);
    static std::vector<solver::Move> solutionOf(const Grid& borders, const Grid& pieces, size_t effort = 20000);
    // The piece grid after `move`.
    static Grid afterMove(Grid pieces, const solver::Move& move);
    // Schedules the swipe that makes `move` on the play scene's board.
    void swipeMove(const Game& game, const solver::Move& move);

    corvanta::sdl::SdlFrontEnd& frontEnd() { return *frontEnd_; }
    const DriverConfig& config() const { return config_; }

private:
    // Runs `action` at the start of the frame `index` frames from now (0: the next one).
    void at(size_t index, std::function<void()> action);
    void send(const SDL_Event& e);
    SDL_Event mouse(Uint32 type, const engine::Vec2& design) const;
    SDL_Event finger(Uint32 type, SDL_FingerID id, const engine::Vec2& design) const;
    SDL_Event window(Uint8 what) const;

    DriverConfig config_;
    std::unique_ptr<corvanta::sdl::SdlFrontEnd> frontEnd_;
    std::unique_ptr<corvanta::local_kit::LocalServicesKit> kit_;
    std::unique_ptr<GameApp> app_;
    std::deque<std::vector<std::function<void()>>> schedule_;
    uint64_t frames_ = 0;
    uint64_t foregroundFrames_ = 0;
    int width_, height_;
    SDL_FingerID nextFinger_ = 100;
};

}  // namespace soak
