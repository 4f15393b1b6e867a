// Browser entry point: the page's settings, the front end, the services kit, the game.
// main returns once the frame loop is set up; everything lives on for the page's life.
#include <cstdlib>
#include <memory>
#include <string>

#include "locale/ServiceTitles.h"
#include "platform/local_kit/LocalServicesKit.h"
#include "platform/web/WebBindings.h"
#include "platform/web/WebFrontEnd.h"
#include "platform/web/WebKitStorage.h"
#include "scenes/GameApp.h"

namespace {

std::string configString(const char* key) {
    char* value = cvw_config_string(key);
    if (!value) return {};
    std::string out(value);
    std::free(value);
    return out;
}

corvanta::web::WebConfig pageConfig() {
    corvanta::web::WebConfig config;
    config.restPack = configString("rest");
    config.sounds = configString("sounds");
    config.language = configString("lang");
    config.mute = configString("mute") == "1";
    const std::string ratio = configString("maxPixelRatio");
    if (!ratio.empty()) {
        const float r = std::strtof(ratio.c_str(), nullptr);
        if (r >= 0.5f && r <= 4.0f) config.maxPixelRatio = r;
    }
    return config;
}

// The kit's screen texts from the game's titles, in the player's language.
local_kit::LocalKitTexts kitTexts() {
    const ServiceTitles titles = serviceTitles();
    local_kit::LocalKitTexts texts;
    texts.leaderboards = titles.leaderboards;
    texts.achievements = titles.achievements;
    texts.close = titles.close;
    texts.unlockedHeading = titles.unlockedHeading;
    return texts;
}

}  // namespace

int main() {
    static corvanta::web::WebFrontEnd frontEnd(pageConfig());
    if (!frontEnd.start()) return 1;
    engine::log("main: Corvanta %s starting in the browser", CORVANTA_VERSION);
    static auto kit = std::make_unique<local_kit::LocalServicesKit>(
        std::make_unique<corvanta::web::WebKitStorage>(frontEnd.storage()), kitTexts());
    frontEnd.setServicesKit(kit.get());
    static GameApp app;
    return frontEnd.run(app) ? 0 : 1;
}
