// Frame cost of the real game at its heaviest moments, and of N animated sprites, against
// a plain SDL baseline that draws exactly the same quads.
//
// Each moment is played by the engine (Director::mainLoop: actions, traversal, quads
// through the offscreen SdlRenderer), and the quads of every frame are recorded on the
// way to the renderer. The baseline then draws those recorded frames on its own software
// renderer of the same size: the same textures, the same vertices already in pixels,
// one SDL_RenderGeometry call per run of quads with one texture and blend (two for the
// premultiplied gradient, as the software renderer needs), clear and present. So the
// ratio engine / baseline is what the engine adds to drawing the same picture.
//
// Moments (each replayed from its start in every round):
//   stage-clear    a 6 x 6 stage is solved: the fireworks, the board sliding out, the
//                  cross-fade to the next stage and its entrance
//   stage-select   stage select with five groups open and 50 stages cleared: every tile
//                  flying in, the stage ping and the unlock button's ping
//   title-fans     the title's settings fan opening, then the modes fan opening while
//                  the settings fan closes
//   sprites-N      N sprites bobbing and turning (N = 100, 400, 1,600, 6,400)
//
//   figures_frame [--rounds R] [--only NAME] [--width PIXELS]
//   figures_frame --record-first-frame FILE   (the splash's first frame, for figures_plain_sdl)
// Prints one line per moment and frame size: milliseconds per frame of each side and
// their ratio (medians over the rounds). The moments run at the game's offscreen size
// (1280 x 1920) and at 128 x 192; the sprites at 128 x 192 only (or at --width).
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "engine/Engine.h"
#include "platform/sdl/ResourceFiles.h"
#include "platform/sdl/SdlImageDecoder.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlTextRasterizer.h"
#include "platform/sdl/SqliteKeyValueStore.h"
#include "scenes/Splash.h"
#include "scenes/StageSelect.h"
#include "scenes/Title.h"
#include "scenes/play/Game.h"
#include "FrameReplay.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

using figures::Baseline;
using figures::RecordingRenderer;

constexpr float kDt = 1.0f / 60;

// A moment: `start` builds its scene and brings it to the point where the moment begins
// (not timed); then `frames` frames of the moment are timed, `during` (if any) running
// before each of them with the frame's number.
struct Moment {
    std::string name;
    int frames;
    std::function<void()> start;
    std::function<void(int)> during;
};

// The platform of the game on an offscreen renderer of the given size.
class GamePlatform {
public:
    GamePlatform(int width, int height)
        : files_(corvanta::sdl::ResourceFiles::locate().empty() ? CORVANTA_RESOURCE_DIR
                                                                 : corvanta::sdl::ResourceFiles::locate()),
          text_(&files_, "en") {
        sdl_ = corvanta::sdl::SdlRenderer::createOffscreen(width, height);
        recorder_ = std::make_unique<RecordingRenderer>(*sdl_, sdl_->view());
        PlatformServices s;
        s.renderer = recorder_.get();
        s.files = &files_;
        s.images = &images_;
        s.text = &text_;
        s.store = &store_;
        s.app = &quiet_;
        Platform::install(s);
        Director* d = Director::getInstance();
        d->reset();
        d->setOpenGLView(GLView::createWithFrameSize("figures", float(width), float(height)));
        d->getOpenGLView()->setDesignResolutionSize(1280, 1920, ResolutionPolicy::FIXED_HEIGHT);
        recorder_->setView(d->getVisibleSize());
    }
    ~GamePlatform() {
        Director::getInstance()->reset();
        Platform::install({});
    }
    RecordingRenderer& recorder() { return *recorder_; }
    corvanta::sdl::SdlRenderer& sdl() { return *sdl_; }

private:
    class Quiet : public ApplicationServices {
    public:
        std::string getCurrentLanguageCode() override { return "en"; }
        bool openURL(const std::string&) override { return false; }
        void writeLog(const std::string&) override {}
    };
    corvanta::sdl::ResourceFiles files_;
    corvanta::sdl::SdlImageDecoder images_;
    corvanta::sdl::SdlTextRasterizer text_;
    corvanta::sdl::SqliteKeyValueStore store_;  // in memory
    Quiet quiet_;
    std::unique_ptr<corvanta::sdl::SdlRenderer> sdl_;
    std::unique_ptr<RecordingRenderer> recorder_;
};

void runFor(float seconds) {
    for (float t = 0; t < seconds; t += kDt) Director::getInstance()->mainLoop(kDt);
}

template <class T>
T* sceneLayer() {
    Scene* s = Director::getInstance()->getRunningScene();
    return s ? dynamic_cast<T*>(s->getChildByName("sceneLayer")) : nullptr;
}

void show(Scene* scene) {
    Director* d = Director::getInstance();
    if (d->getRunningScene()) {
        d->replaceScene(scene);
        d->mainLoop(kDt);
    } else {
        d->runWithScene(scene);
    }
}

Moment stageClear() {
    return {"stage-clear", 120, [] {
                DataManager* data = DataManager::getInstance();
                data->mode = GameMode::Stage;
                data->curStage = 45;
                data->loadStageDataFromFile(45, "s");
                data->sceneEntry = SceneEntry::StageSelectToPlay;
                data->bgColor = DataManager::getBGColor(1);
                show(Game::createScene());
                runFor(1.5f);  // the entrance
                if (Game* g = sceneLayer<Game>()) {
                    g->busy = true;
                    g->animateStageClear();
                }
            },
            {}};
}

Moment stageSelect() {
    return {"stage-select", 90, [] {
                DataManager* data = DataManager::getInstance();
                data->unlockedGroups = 5;
                for (int i = 0; i < DataManager::kNumStages; ++i) data->cleared[i] = i < 50 ? 1 : 0;
                data->achievementFlags[0] = 1;
                data->sceneEntry = SceneEntry::TitleToSelect;
                data->bgColor = DataManager::getBGColor(2);
                show(StageSelect::createScene());
            },
            {}};
}

Moment titleFans() {
    return {"title-fans", 45, [] {
                DataManager* data = DataManager::getInstance();
                data->bgColor = DataManager::getBGColor(0);
                show(Title::createScene());
                runFor(Title::kIntroTime + 0.2f);
                if (Title* t = sceneLayer<Title>()) t->toggleSettings(false);
            },
            [](int frame) {
                // The modes fan opens (and the settings fan closes) a quarter second in.
                if (frame == 15)
                    if (Title* t = sceneLayer<Title>()) t->toggleModes(false);
            }};
}

// N sprites bobbing and turning, as in the front end's frame benchmark.
Moment sprites(int n) {
    return {"sprites-" + std::to_string(n), n >= 6400 ? 20 : 40, [n] {
                Scene* scene = Scene::create();
                const float w = 1280, h = 1920;
                const int columns = int(std::ceil(std::sqrt(n * w / h)));
                const int rows = (n + columns - 1) / columns;
                static const Color3B colours[] = {{233, 84, 84}, {246, 190, 60}, {72, 180, 110}, {70, 140, 230}};
                for (int i = 0; i < n; ++i) {
                    Sprite* s = Sprite::create("piece-3.png");
                    s->setPosition(Vec2((i % columns + 0.5f) * w / columns, (i / columns + 0.5f) * (h - 60) / rows));
                    s->setColor(colours[i % 4]);
                    s->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.6f, Vec2(0, 60)),
                                                                        MoveBy::create(0.6f, Vec2(0, -60)), nullptr)));
                    s->runAction(RepeatForever::create(RotateBy::create(2.0f, 360)));
                    scene->addChild(s);
                }
                show(scene);
            },
            {}};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Result {
    double engineMs, baselineMs;
    size_t quads;
};

Result measure(GamePlatform& platform, const Moment& m, int rounds, int width, int height) {
    Director* d = Director::getInstance();
    RecordingRenderer& rec = platform.recorder();
    // Record the moment once.
    m.start();
    rec.frames.clear();
    rec.recording = true;
    for (int f = 0; f < m.frames; ++f) {
        if (m.during) m.during(f);
        d->mainLoop(kDt);
    }
    rec.recording = false;
    size_t quads = 0;
    for (const auto& f : rec.frames) quads += f.quads.size();
    Baseline baseline(width, height);
    baseline.prepare(rec);
    if (std::getenv("FIGURES_DEBUG")) {
        std::fprintf(stderr, "%s: last frame %zu quads, engine calls %d, baseline batches %zu\n", m.name.c_str(),
                     rec.frames.back().quads.size(), platform.sdl().drawCallsLastFrame(),
                     baseline.batchesIn(baseline.frameCount() - 1));
    }
    std::vector<double> engineRounds, baselineRounds;
    for (int r = 0; r < rounds; ++r) {
        m.start();
        double total = 0;
        for (int f = 0; f < m.frames; ++f) {
            if (m.during) m.during(f);
            const auto t0 = Clock::now();
            d->mainLoop(kDt);
            total += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        }
        engineRounds.push_back(total / m.frames);
        const auto t0 = Clock::now();
        for (size_t f = 0; f < baseline.frameCount(); ++f) baseline.draw(f);
        baselineRounds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count() /
                                 double(baseline.frameCount()));
    }
    return {median(engineRounds), median(baselineRounds), quads / size_t(std::max(1, m.frames))};
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    std::string only;
    // The game's offscreen size, where filling pixels is most of the cost, and a small
    // frame, where what the engine does per node shows.
    std::vector<int> widths = {1280, 128};
    const int kGrowthWidth = 128;  // sprites fill little there: their count is the work
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--only") == 0) only = argv[i + 1];
        if (std::strcmp(argv[i], "--width") == 0) widths = {std::atoi(argv[i + 1])};
    }
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--record-first-frame") == 0) {
            // The game's first frame (its splash) at the offscreen size, for the start-up
            // baseline, which draws it again with plain SDL.
            GamePlatform platform(1280, 1920);
            RecordingRenderer& rec = platform.recorder();
            show(Splash::createScene());
            rec.recording = true;
            Director::getInstance()->mainLoop(kDt);
            rec.recording = false;
            return rec.frames.empty() || !figures::saveFrame(argv[i + 1], rec, 0) ? 1 : 0;
        }
    }
    std::vector<Moment> moments = {stageClear(), stageSelect(), titleFans()};
    for (int n : {100, 400, 1600, 6400}) moments.push_back(sprites(n));

    std::printf("%-14s %-10s %12s %12s %8s %10s\n", "moment", "pixels", "engine ms", "plain ms", "ratio",
                "quads/frame");
    for (int width : widths) {
        const int height = width * 3 / 2;
        GamePlatform platform(width, height);
        for (const Moment& m : moments) {
            if (!only.empty() && m.name.rfind(only, 0) != 0) continue;
            if (m.name.rfind("sprites-", 0) == 0 && width != kGrowthWidth && widths.size() > 1) continue;
            const Result r = measure(platform, m, rounds, width, height);
            std::printf("%-14s %4dx%-5d %12.3f %12.3f %8.2f %10zu\n", m.name.c_str(), width, height, r.engineMs,
                        r.baselineMs, r.engineMs / r.baselineMs, r.quads);
            std::fflush(stdout);
        }
    }
    return 0;
}
