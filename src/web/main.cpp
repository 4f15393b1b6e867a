// Browser entry point: the page's settings, the front end, the services kit, the game.
// main returns once the frame loop is set up; everything lives on for the page's life.
// The kit talks to the score service the page names (its own /scores unless the address
// says otherwise), or is the local kit alone with ?scores=off.
#include <cstdlib>
#include <memory>
#include <string>

#include "data/GameTables.h"
#include "platform/local_kit/LocalServicesKit.h"
#include "platform/network_kit/NetworkServicesKit.h"
#include "platform/web/FetchTransport.h"
#include "platform/web/WebBindings.h"
#include "platform/web/WebFrontEnd.h"
#include "platform/web/WebKitStorage.h"
#include "programs/KitTexts.h"
#include "scenes/GameApp.h"
#include "scenes/play/DirectStart.h"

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
    // web/index.html caps the pixel ratio the same way when it sizes the canvas before the
    // code has come.
    const std::string ratio = configString("maxPixelRatio");
    if (!ratio.empty()) {
        const float r = std::strtof(ratio.c_str(), nullptr);
        if (r >= 0.5f && r <= 4.0f) config.maxPixelRatio = r;
    }
    return config;
}

std::unique_ptr<engine::ServicesKit> servicesKit(corvanta::web::WebFrontEnd& frontEnd) {
    auto local = std::make_unique<corvanta::local_kit::LocalServicesKit>(
        std::make_unique<corvanta::web::WebKitStorage>(frontEnd.storage()), corvanta::programs::kitTexts());
    const std::string setting = configString("scores");
    const std::string url = corvanta::web::scoresUrlSetting(setting);
    if (url.empty()) {
        engine::log("main: scores are kept on this device only%s", setting == "off" ? " (?scores=off)" : "");
        return local;
    }
    engine::log("main: world scores from %s", url.c_str());
    return std::make_unique<corvanta::network_kit::NetworkServicesKit>(
        std::move(local), std::make_unique<corvanta::web::FetchTransport>(url), corvanta::programs::kitTexts());
}

// ?daily=YYYY-MM-DD (or ?daily alone, today's): straight into that date's puzzle.
GameApp::StartPoint startPoint() {
    GameApp::StartPoint point;
    const std::string daily = configString("daily");
    if (daily.empty()) return point;
    point.scene = GameApp::Start::Play;
    point.mode = GameMode::Daily;
    point.date = play::dailyDateSetting(daily == "today" ? "" : daily);
    return point;
}

}  // namespace

int main() {
    static corvanta::web::WebFrontEnd frontEnd(pageConfig());
    if (!frontEnd.start()) return 1;
    engine::log("main: Corvanta %s starting in the browser", CORVANTA_VERSION);
    static std::unique_ptr<engine::ServicesKit> kit = servicesKit(frontEnd);
    frontEnd.setServicesKit(kit.get());
    static GameApp app(startPoint(), GameApp::StartSwitches{configString("symbols") == "1"});
    return frontEnd.run(app) ? 0 : 1;
}
