#pragma once
// Application services of the platform: device language, web pages, the log.
#include <string>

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
    // How long (seconds) the platform has already been showing the first screen's picture
    // itself before the game's first frame (a browser page paints it while the game's code
    // is still coming), so that the game's first screen goes on from there; 0 where the
    // game draws from the start.
    virtual double launchScreenSeconds() { return 0; }
};

}  // namespace engine
