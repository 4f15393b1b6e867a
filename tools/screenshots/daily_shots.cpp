// Draws the daily puzzle's screens through the real front end offscreen on a 360 x 640
// phone at pixel ratio 3 (1080 x 1920 pixels) and writes them as PNG files:
//   corvanta-daily-shots RESOURCE_DIR OUT_DIR [LANGUAGE]
// daily-title.png (the title with today's button; daily-title-done.png once today is
// solved), daily-select.png (the last seven days)
// and daily-card.png (the result card of a solve, its rank line as the service's answer
// brings it; the share text is printed). Today is fixed at 2026-12-31 and the random
// seed at 1, so that the same build makes the same pictures.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "core/DailyPuzzle.h"
#include "core/RandomSource.h"
#include "data/DataManager.h"
#include "engine/Engine.h"
#include "platform/sdl/FrontEndConfig.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlSurface.h"
#include "scenes/GameApp.h"
#include "scenes/Title.h"
#include "scenes/daily/DailyLinks.h"
#include "scenes/daily/DailyResultCard.h"
#include "scenes/daily/DailySelect.h"
#include "services/DailyRanks.h"

namespace {

namespace fs = std::filesystem;

constexpr CalendarDate kToday{2026, 12, 31};

// The two days before today solved on their own dates: a streak of two going in.
void solveSomeDays(DataManager& data) {
    for (int back : {2, 1}) {
        const CalendarDate day = daily::addDays(kToday, -back);
        data.recordDailySolve(day, day, daily::bestPossible(day) + back);
    }
}

template <typename T>
T* current() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<T*>(scene->getChildByName("sceneLayer")) : nullptr;
}

// One picture: a fresh data folder, the title, then `arrange` and a few frames.
bool shot(const fs::path& resources, const fs::path& out, const std::string& language, const std::string& name,
          const std::function<void(corvanta::sdl::SdlFrontEnd&)>& arrange) {
    std::random_device rd;
    const fs::path data = fs::temp_directory_path() / ("corvanta-daily-shots-" + std::to_string(rd()));
    fs::create_directories(data);
    bool ok = false;
    {
        corvanta::sdl::FrontEndConfig config;
        config.offscreen = true;
        config.mute = true;
        config.language = language;
        config.dataDir = data.string();
        config.resourceDir = resources.string();
        config.windowWidth = 1080;
        config.windowHeight = 1920;
        corvanta::sdl::SdlFrontEnd frontEnd(config);
        if (frontEnd.start()) {
            GameApp app(GameApp::StartPoint{GameApp::Start::Title, 0, 0});
            if (frontEnd.launch(app)) {
                solveSomeDays(*DataManager::getInstance());
                arrange(frontEnd);
                frontEnd.frame(0);
                const fs::path file = out / (name + ".png");
                ok = corvanta::sdl::savePng(frontEnd.renderer().readPixels(), file.string());
                std::printf("%s\n", file.string().c_str());
            }
        }
        engine::Director::getInstance()->reset();
    }
    std::error_code ec;
    fs::remove_all(data, ec);
    return ok;
}

void run(corvanta::sdl::SdlFrontEnd& frontEnd, float seconds) {
    for (float t = 0; t < seconds; t += 0.05f) frontEnd.frame(0.05f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s RESOURCE_DIR OUT_DIR [LANGUAGE]\n", argv[0]);
        return 2;
    }
    const fs::path resources = argv[1], out = argv[2];
    const std::string language = argc > 3 ? argv[3] : "en";
    const std::string suffix = language == "en" ? "" : "-" + language;
    daily::setTodayForTesting(kToday);
    seedRunRandom(1);  // the same background colour every time
    bool ok = true;
    for (bool done : {false, true}) {
        ok &= shot(resources, out, language, (done ? "daily-title-done" : "daily-title") + suffix,
                   [done](corvanta::sdl::SdlFrontEnd& f) {
                       if (done) DataManager::getInstance()->recordDailySolve(kToday, kToday, 50);
                       engine::Director::getInstance()->replaceScene(Title::createScene());
                       run(f, 1.5f);
                       if (Title* title = current<Title>()) {
                           title->titleCard->stopAllActions();  // held at rest, not mid-bob
                           title->titleCard->setPosition(0, 0.15f * 1920);
                       }
                   });
    }
    ok &= shot(resources, out, language, "daily-select" + suffix, [](corvanta::sdl::SdlFrontEnd& f) {
        DataManager::getInstance()->sceneEntry = SceneEntry::TitleToSelect;
        engine::Director::getInstance()->replaceScene(DailySelect::createScene());
        run(f, 6.5f);  // every day's fewest count made
    });
    ok &= shot(resources, out, language, "daily-card" + suffix, [](corvanta::sdl::SdlFrontEnd& f) {
        DataManager::getInstance()->sceneEntry = SceneEntry::TitleToSelect;
        engine::Director::getInstance()->replaceScene(DailySelect::createScene());
        run(f, 6.5f);
        DailySelect* select = current<DailySelect>();
        if (!select) return;
        const int best = daily::bestPossible(kToday);
        const bool counted = DataManager::getInstance()->recordDailySolve(kToday, kToday, best + 1);
        DailyResultCard* card = DailyResultCard::create({kToday, best + 1, best, counted}, nullptr);
        if (!card) return;
        select->addChild(card, 99999);
        DailyRanks::record(dailyBoardName(kToday), {12, 345, 0, best});  // as the kit's answer would
        run(f, 0.6f);
        std::printf("share text: %s\n", daily::shareText(kToday, best + 1, best, daily::currentStreak()).c_str());
    });
    return ok ? 0 : 1;
}
