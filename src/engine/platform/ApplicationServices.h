#pragma once
// Application services of the platform: device language, web pages, the log, haptics.
#include <string>

#include "engine/ValueTypes.h"

namespace engine {

class ApplicationServices {
public:
    virtual ~ApplicationServices() = default;
    // Two-letter ISO 639-1 code of the device language ("en", "zh", "ja", ...).
    virtual std::string getCurrentLanguageCode() = 0;
    // Opens a web address in the user's browser; returns false when it cannot.
    virtual bool openURL(const std::string& url) = 0;
    // One finished log line (the engine's log() formats it).
    virtual void writeLog(const std::string& line) = 0;
    // A short haptic pulse of about `milliseconds` where the device has a vibrator;
    // nothing elsewhere (the desktop).
    virtual void vibrate(int /*milliseconds*/) {}
    // The colour the system's bars around the game take (the browser's address bar);
    // nothing where there are none.
    virtual void setBarColour(const Color3B& /*colour*/) {}
    // How long (seconds) the platform has already been showing the first screen's picture
    // itself before the game's first frame (a browser page paints it while the game's code
    // is still coming), so that the game's first screen goes on from there; 0 where the
    // game draws from the start.
    virtual double launchScreenSeconds() { return 0; }
};

}  // namespace engine
