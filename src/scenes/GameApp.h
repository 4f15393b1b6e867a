#pragma once
// The application object: the launch sequence (design resolution, random seed,
// DataManager, the run's background colour, the services kit, the first scene), going to
// the background and back, and the orientation protocol on the running scene's
// "sceneLayer".
#include <cstdint>
#include <optional>

#include "core/CalendarDate.h"
#include "engine/Engine.h"
#include "scenes/SceneLayer.h"

class GameApp : public engine::Application {
public:
    static constexpr float kDesignWidth = 1280;
    static constexpr float kDesignHeight = 1920;
    // The least visible width: 1080 x 1920 is the 9:16 screen.
    static constexpr float kMinVisibleWidth = 1080;
    // The smallest touch area of a button, in points (a finger's width on a phone).
    static constexpr float kMinimumTouchPoints = 48;

    // Where the run starts after the launch sequence: the splash (the game as players
    // know it), or straight on a screen for the command line and tools.
    enum class Start { Splash, Title, StageSelect, TimeAttackSelect, DailySelect, Play };
    struct StartPoint {
        Start scene = Start::Splash;
        int32_t mode = 0;  // GameMode, for Start::Play
        int number = 1;    // the stage (stage mode) or the difficulty (time attack)
        std::optional<CalendarDate> date = std::nullopt;  // the daily puzzle's date (none: today's)
    };

    // Switches the command line or the page's address turns on at the start, as the
    // settings panel would: on and kept in the progress store.
    struct StartSwitches {
        bool symbols = false;
    };

    GameApp() = default;
    explicit GameApp(StartPoint start) : start_(start) {}
    GameApp(StartPoint start, StartSwitches switches) : start_(start), switches_(switches) {}

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationScreenSizeWillChange() override;
    void applicationScreenSizeDidChange(int width, int height) override;

    // The layer that the orientation hooks go to: "sceneLayer" of the scene about to run,
    // else of the running scene (the incoming one during a cross-fade); null when none.
    static SceneLayer* currentSceneLayer();
    // The first scene for a start point (after the launch sequence).
    static engine::Scene* firstScene(const StartPoint& start);

private:
    StartPoint start_;
    StartSwitches switches_;
};
