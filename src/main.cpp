// Desktop entry point: the command line, the front end, the services kit, the game.
#include <iostream>

#include "app/CommandLine.h"
#include "app/Showcase.h"
#include "engine/platform/Platform.h"
#include "platform/local_kit/LocalServicesKit.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "platform/sdl/SqliteKeyValueStore.h"

int main(int argc, char** argv) {
    corvanta::app::Options options;
    if (auto exitCode = corvanta::app::parseCommandLine(argc, argv, options, CORVANTA_VERSION, std::cout, std::cerr)) {
        return *exitCode;
    }
    corvanta::sdl::SdlFrontEnd frontEnd(options.frontEnd);
    if (!frontEnd.start()) return 1;
    engine::log("main: Corvanta %s starting", CORVANTA_VERSION);
    // The kit keeps its tables in the settings file.
    auto kit = local_kit::makeLocalServicesKit(frontEnd.store().database(), local_kit::LocalKitTexts{});
    frontEnd.setServicesKit(kit.get());
    int code = 0;
    {
        corvanta::app::ShowcaseApp app;
        code = frontEnd.run(app);
    }
    frontEnd.setServicesKit(nullptr);
    return code;
}
