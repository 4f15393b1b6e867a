#pragma once
// Device language, web pages, the log, haptics and the browser bar's colour in the browser.
#include <string>

#include "engine/platform/ApplicationServices.h"

namespace corvanta::web {

class WebAppServices : public engine::ApplicationServices {
public:
    // The language of the browser's first preferred language ("zh-CN" -> "zh"), unless
    // an override (two letters) is given.
    explicit WebAppServices(const std::string& languageOverride = {});

    std::string getCurrentLanguageCode() override { return language_; }
    // http and https addresses, and pages packaged with the game (a plain file name such
    // as "about.html"), open in a new tab without a link back to the game (noopener).
    bool openURL(const std::string& url) override;
    // Log lines go to the browser's console.
    void writeLog(const std::string& line) override;
    // navigator.vibrate, where the browser has it.
    void vibrate(int milliseconds) override;
    // The page's theme colour (<meta name="theme-color">) and its own background.
    void setBarColour(const engine::Color3B& colour) override;
    // Since the page painted its own splash (the logo fading in) before the game's code came.
    double launchScreenSeconds() override;
    // On a touch device with the Web Share API, its share sheet; else the clipboard. A
    // share the player cancels (or the browser refuses) is Cancelled, not a failure.
    // `done` comes later, from the page.
    void shareText(const std::string& text, engine::ShareDone done = {}) override;
    // The page's own address (its origin and path, without the query): where the game is.
    std::string gameAddress() override;

    // Whether openURL takes the address.
    static bool isOpenable(const std::string& url);

private:
    std::string language_ = "en";
};

}  // namespace corvanta::web
