#pragma once
// Application services of the platform: device language, web pages, the log, haptics,
// sharing a text.
#include <functional>
#include <string>

#include "engine/ValueTypes.h"

namespace engine {

// What became of a text handed to shareText.
enum class ShareResult {
    Shared,       // the system's share sheet took it (a phone's browser)
    Copied,       // on the clipboard, for the player to paste
    Cancelled,    // the player closed the share sheet, or the browser refused it: not an error
    Unavailable,  // neither sharing nor the clipboard works here
};
using ShareDone = std::function<void(ShareResult)>;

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
    // Offers a short text to other apps: the system's share sheet where the platform has one
    // (a touch device's browser), else the clipboard. `done`, when given, is called once
    // with what became of it: at once on the desktop, later in a browser (never inside
    // the call there).
    virtual void shareText(const std::string& /*text*/, ShareDone done = {}) {
        if (done) done(ShareResult::Unavailable);
    }
    // The address where the game is played (the browser's page), "" where there is none.
    virtual std::string gameAddress() { return ""; }
};

}  // namespace engine
