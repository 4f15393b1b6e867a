// The pages behind the settings panel's more-games, social and privacy buttons, and the
// credits text.
#include "scenes/GameConfig.h"

#include "engine/PercentEncoding.h"
#include "engine/platform/Platform.h"

#ifndef CORVANTA_MORE_GAMES_URL
#define CORVANTA_MORE_GAMES_URL "about.html"
#endif
#ifndef CORVANTA_SOCIAL_URL
#define CORVANTA_SOCIAL_URL "about.html"
#endif
#ifndef CORVANTA_PRIVACY_URL
#define CORVANTA_PRIVACY_URL "privacy.html"
#endif
#ifndef CORVANTA_CREDIT_DEVELOPER
#define CORVANTA_CREDIT_DEVELOPER "The Corvanta team"
#endif
#ifndef CORVANTA_CREDIT_THANKS
#define CORVANTA_CREDIT_THANKS "every player"
#endif

namespace game_config {
namespace {

bool isWebAddress(const std::string& text) {
    return text.rfind("https://", 0) == 0 || text.rfind("http://", 0) == 0;
}

}  // namespace

std::string moreGamesPage() { return CORVANTA_MORE_GAMES_URL; }
std::string socialPage() { return CORVANTA_SOCIAL_URL; }
std::string privacyPage() { return CORVANTA_PRIVACY_URL; }
std::string creditDeveloper() { return CORVANTA_CREDIT_DEVELOPER; }
std::string creditThanks() { return CORVANTA_CREDIT_THANKS; }

std::string pageAddress(const std::string& setting) {
    if (isWebAddress(setting)) return setting;
    const std::string path = setting.empty() ? std::string() : engine::Platform::files().absolutePath(setting);
    if (path.empty() || path.front() != '/') {
        engine::log("settings: the page \"%s\" is neither a web address nor packaged with the game\n",
                    setting.c_str());
        return {};
    }
    return "file://" + engine::percentEncodedPath(path);
}

std::string creditsText() {
    return "Developed by\n\nBrindlemoor Developments\n" + creditDeveloper() + "\n\n\nSpecial Thanks to " +
           creditThanks() + "\n\nv1.2(10)";
}

}  // namespace game_config
