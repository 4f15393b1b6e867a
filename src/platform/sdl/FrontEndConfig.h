#pragma once
// How the desktop front end starts: window, language, data and sound (from the command line).
#include <string>

namespace corvanta::sdl {

struct FrontEndConfig {
    enum class Orientation { Portrait, Landscape };

    std::string language;                       // two letters; empty = from the system locale
    Orientation orientation = Orientation::Portrait;
    int windowWidth = 0, windowHeight = 0;      // pixels; 0 = fitted to the screen (or the default offscreen size)
    bool fullscreen = false;
    std::string dataDir;                        // empty = $XDG_DATA_HOME/corvanta or ~/.local/share/corvanta
    std::string resourceDir;                    // empty = found next to the executable or from CORVANTA_RESOURCES
    bool mute = false;                          // no audio device at all
    bool offscreen = false;                     // no window: a software renderer into memory
    std::string screenshot;                     // PNG written after the last frame
    int frames = 0;                             // frames to run, then quit; 0 = until the window closes
                                                // (offscreen: 180)
    std::string windowTitle = "Corvanta";

    static constexpr int kOffscreenWidth = 1280;
    static constexpr int kOffscreenHeight = 1920;
    static constexpr int kOffscreenFrames = 180;
};

}  // namespace corvanta::sdl
