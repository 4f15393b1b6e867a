/*
 * Gives the game its language, link opening, text sharing and log output on the desktop, through
 * SDL and the standard library. The constructor settles the language once, from the override or
 * the environment. openURL lets web addresses through and asks isAllowedLocalPage about the rest,
 * which accepts nothing until allowLocalPages has set pageDirectory_. A failure to open or copy is
 * logged and reported to the caller.
 */
#include "platform/sdl/SdlAppServices.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/platform/Platform.h"

namespace corvanta::sdl {

SdlAppServices::SdlAppServices(std::string languageOverride) {
    language_ = languageOf(languageOverride);
    // An override that languageOf cannot read, such as "german", falls back to the environment
    // like an empty one.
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

// A value without a language does not end the search: with LC_ALL=C and LANG=de_DE.UTF-8 the
// result is "de". LANGUAGE=pt_BR:en is cut to pt_BR and gives "pt".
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

namespace {

// "%41" -> "A"; false for a broken escape or an encoded NUL.
bool percentDecode(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits have to be inside the text, so a "%4" at the end is refused. For "%41" the
        // value is 4 * 16 + 1 = 65, the letter A.
        if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            return false;
        }
        auto hex = [](char d) { return std::isdigit(static_cast<unsigned char>(d)) ? d - '0' : std::tolower(d) - 'a' + 10; };
        const char c = static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
        if (c == '\0') return false;
        out += c;
        i += 2;
    }
    return true;
}

}  // namespace

void SdlAppServices::allowLocalPages(const std::string& directory) {
    // Cleared first, so an empty or unresolvable directory leaves no page allowed. The canonical
    // form is needed because isAllowedLocalPage compares it with canonical file paths.
    pageDirectory_.clear();
    if (directory.empty()) return;
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::canonical(directory, ec);
    if (!ec) pageDirectory_ = dir.string();
}

bool SdlAppServices::isAllowedLocalPage(const std::string& url) const {
    namespace fs = std::filesystem;
    if (pageDirectory_.empty() || url.rfind("file://", 0) != 0) return false;
    std::string path;
    if (!percentDecode(url.substr(7), path) || path.empty() || path.front() != '/') return false;
    std::error_code ec;
    // Resolving after decoding means that "..", "%2e%2e" and symbolic links are gone before the
    // comparison; a file that does not exist fails here.
    const fs::path file = fs::canonical(path, ec);
    if (ec || !fs::is_regular_file(file, ec) || file.extension() != ".html") return false;
    // The slash keeps a sibling out: with /a/pages as the directory, /a/pages2/x.html does not
    // match.
    const std::string inside = pageDirectory_ + "/";
    return file.string().rfind(inside, 0) == 0;
}

bool SdlAppServices::openURL(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0 && !isAllowedLocalPage(url)) {
        engine::log("app: not opening \"%s\": only http and https addresses and the game's own pages are opened",
                    url.c_str());
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        engine::log("app: could not open %s: %s", url.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

void SdlAppServices::shareText(const std::string& text, engine::ShareDone done) {
    engine::ShareResult result = engine::ShareResult::Copied;
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        engine::log("app: could not copy the text: %s", SDL_GetError());
        result = engine::ShareResult::Unavailable;
    }
    // Called before shareText returns, for success and failure alike; an empty callback is
    // skipped.
    if (done) done(result);
}

void SdlAppServices::writeLog(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    if (line.empty() || line.back() != '\n') std::fputc('\n', stdout);
    // Flushed on each call so that the last lines are not left in the buffer if the program
    // crashes.
    std::fflush(stdout);
}

}  // namespace corvanta::sdl
