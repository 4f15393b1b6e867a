#pragma once
// Device language, web pages and the log on the desktop.
#include <string>

#include "engine/platform/ApplicationServices.h"

namespace corvanta::sdl {

class SdlAppServices : public engine::ApplicationServices {
public:
    // languageOverride: a two-letter code that wins over the system locale (from --lang).
    explicit SdlAppServices(std::string languageOverride = {});

    std::string getCurrentLanguageCode() override { return language_; }
    // http and https addresses, handed to the desktop's browser (no shell involved); and
    // file:// addresses of ".html" pages inside the directory given to allowLocalPages.
    bool openURL(const std::string& url) override;
    // The directory whose pages may be opened as file:// addresses (the game's packaged
    // pages); empty (the default) allows none.
    void allowLocalPages(const std::string& directory);
    // Whether a file:// address names an ".html" file inside the allowed directory.
    bool isAllowedLocalPage(const std::string& url) const;
    void writeLog(const std::string& line) override;
    // The desktop has no share sheet: the text goes on the clipboard (SDL's).
    void shareText(const std::string& text, engine::ShareDone done = {}) override;

    // The two-letter language of the environment: the first of LANGUAGE, LC_ALL,
    // LC_MESSAGES, LANG that names one ("zh_CN.UTF-8" -> "zh"); "en" when none does.
    static std::string languageFromEnvironment();
    // The language of one locale value, empty for "C", "POSIX" and anything unreadable.
    static std::string languageOf(const std::string& locale);

private:
    std::string language_;
    std::string pageDirectory_;  // canonical, empty = no local pages
};

}  // namespace corvanta::sdl
