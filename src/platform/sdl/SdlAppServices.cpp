#include "platform/sdl/SdlAppServices.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "engine/platform/Platform.h"

namespace corvanta::sdl {

SdlAppServices::SdlAppServices(std::string languageOverride) {
    language_ = languageOf(languageOverride);
    if (language_.empty()) language_ = languageFromEnvironment();
}

std::string SdlAppServices::languageOf(const std::string& locale) {
    if (locale.size() < 2) return {};
    if (!std::isalpha(static_cast<unsigned char>(locale[0])) || !std::isalpha(static_cast<unsigned char>(locale[1]))) {
        return {};
    }
    // "en", "en_US", "en-GB", "en.UTF-8", "en@euro"; not "eng" or "C.UTF-8" / "POSIX".
    if (locale.size() > 2 && std::string("_-.@:").find(locale[2]) == std::string::npos) return {};
    std::string code{static_cast<char>(std::tolower(static_cast<unsigned char>(locale[0]))),
                     static_cast<char>(std::tolower(static_cast<unsigned char>(locale[1])))};
    return code;
}

std::string SdlAppServices::languageFromEnvironment() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string v = value;
        if (std::string(name) == "LANGUAGE") v = v.substr(0, v.find(':'));  // a list; the first is preferred
        std::string code = languageOf(v);
        if (!code.empty()) return code;
    }
    return "en";
}

bool SdlAppServices::openURL(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        engine::log("app: not opening \"%s\": only http and https addresses are opened", url.c_str());
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        engine::log("app: could not open %s: %s", url.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

void SdlAppServices::writeLog(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    if (line.empty() || line.back() != '\n') std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace corvanta::sdl
