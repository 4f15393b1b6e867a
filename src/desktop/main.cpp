// Desktop entry point: the command line, the front end, the services kit, the game.
#include <iostream>

#include "core/RandomSource.h"
#include "desktop/CommandLine.h"
#include "programs/KitTexts.h"
#include "engine/platform/Platform.h"
#include "platform/curl/CurlTransport.h"
#include "platform/local_kit/LocalServicesKit.h"
#include "platform/network_kit/NetworkServicesKit.h"
#include "platform/sdl/ResourceFiles.h"
#include "platform/sdl/SdlAppServices.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "platform/sdl/SqliteKeyValueStore.h"
#include "core/CalendarDate.h"
#include "scenes/GameApp.h"
#include "scenes/play/DirectStart.h"

namespace {

// The options' start, as GameApp takes it (already validated).
GameApp::StartPoint startPoint(const corvanta::desktop::StartOptions& start) {
    GameApp::StartPoint point;
    if (!start.mode.empty()) {
        point.scene = GameApp::Start::Play;
        point.mode = play::gameModeFromName(start.mode).value_or(0);
        if (start.mode == "stage") point.number = start.stage > 0 ? start.stage : 1;
        if (start.mode == "timeattack") point.number = start.difficulty >= 0 ? start.difficulty : 0;
        if (start.mode == "daily") point.date = parseCalendarDate(start.date);  // none: today's
    } else if (start.scene == "title") {
        point.scene = GameApp::Start::Title;
    } else if (start.scene == "stageselect") {
        point.scene = GameApp::Start::StageSelect;
    } else if (start.scene == "timeattackselect") {
        point.scene = GameApp::Start::TimeAttackSelect;
    } else if (start.scene == "dailyselect") {
        point.scene = GameApp::Start::DailySelect;
    }
    return point;
}

// The services kit: the network kit when a score service is configured (it keeps
// everything on this computer too), else the local kit alone. Its tables live in the
// settings file either way.
std::unique_ptr<engine::ServicesKit> makeServicesKit(corvanta::sdl::SdlFrontEnd& frontEnd, const std::string& scoresUrl) {
    auto local = corvanta::local_kit::makeLocalServicesKit(frontEnd.store().database(), corvanta::programs::kitTexts());
    if (scoresUrl.empty()) return local;
    engine::log("main: scores go to %s", scoresUrl.c_str());
    return std::make_unique<corvanta::network_kit::NetworkServicesKit>(
        std::move(local), std::make_unique<corvanta::curl::CurlTransport>(scoresUrl), corvanta::programs::kitTexts());
}

}  // namespace

int main(int argc, char** argv) {
    corvanta::desktop::Options options;
    options.scoresUrl = CORVANTA_SCORES_URL;
    if (auto exitCode = corvanta::desktop::parseCommandLine(argc, argv, options, CORVANTA_VERSION, std::cout, std::cerr)) {
        return *exitCode;
    }
    seedRunRandom(options.seed);
    corvanta::sdl::SdlFrontEnd frontEnd(options.frontEnd);
    if (!frontEnd.start()) return 1;
    engine::log("main: Corvanta %s starting", CORVANTA_VERSION);
    // The settings panel may open the pages packaged with the game.
    frontEnd.appServices().allowLocalPages(frontEnd.files().directory());
    auto kit = makeServicesKit(frontEnd, options.scoresUrl);
    frontEnd.setServicesKit(kit.get());
    int code = 0;
    {
        GameApp app(startPoint(options.start), GameApp::StartSwitches{options.symbols});
        code = frontEnd.run(app);
    }
    frontEnd.setServicesKit(nullptr);
    return code;
}
