// A journey through the whole game, for its peak memory: the real game offscreen (by
// default at its offscreen size, 1280 x 1920 pixels), played through its front end with
// taps and swipes the way a player goes: the splash and the title; stage mode (the first
// stages solved, then stage select); endless (two puzzles solved); time attack (select,
// the easy puzzle solved, its box, back); blind and re-blind (a board solved each, their
// boxes); the settings fan, the credits and the achievements screen; a turn of the device
// to landscape and back in the middle. Exit code 0 when the whole journey was made.
// The boards are solved (with the stage solver) in a helper process, not in the game's.
//
//   figures_journey [--window WxH] [--data-dir DIR] [--seed N] [--record-heaviest-frame FILE]
// (--seed: the game's random seed instead of the clock, so that two journeys play the
// same boards; --record-heaviest-frame: keeps the frame whose textures weigh the most,
// with its images, for the baseline figures_plain_sdl --frame FILE; this run's memory is
// not the figure, as it keeps images the game does not.)
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "GameDriver.h"
#include "HeaviestFrame.h"
#include "core/GameLogicManager.h"
#include "data/DataManager.h"
#include "scenes/StageSelect.h"
#include "scenes/TimeAttackSelect.h"
#include "scenes/Title.h"
#include "scenes/play/Game.h"
#include "ui/GenericMessageBox.h"
#include "ui/GenericMessageBoxSmall.h"

using namespace engine;

namespace {

soak::GameDriver* driver = nullptr;
int step = 0;

// The boards are solved in a helper process of its own, started before the game and
// detached from this one (a grandchild that is never waited for), so that the search's
// memory is not counted as the game's: this program's peak memory is the figure.
class SolverHelper {
public:
    void start() {
        int toHelper[2], fromHelper[2];
        if (pipe(toHelper) != 0 || pipe(fromHelper) != 0) std::exit(1);
        const pid_t middle = fork();
        if (middle == 0) {
            if (fork() == 0) {
                close(toHelper[1]);
                close(fromHelper[0]);
                serve(toHelper[0], fromHelper[1]);
            }
            _exit(0);
        }
        waitpid(middle, nullptr, 0);
        close(toHelper[0]);
        close(fromHelper[1]);
        out_ = toHelper[1];
        in_ = fromHelper[0];
    }
    std::vector<solver::Move> solve(const Grid& borders, const Grid& pieces) {
        std::vector<solver::Move> moves;
        if (!writeAll(out_, &borders, sizeof borders) || !writeAll(out_, &pieces, sizeof pieces)) return moves;
        uint32_t n = 0;
        if (!readAll(in_, &n, sizeof n) || n > 100000) return moves;
        moves.resize(n);
        if (n && !readAll(in_, moves.data(), n * sizeof(solver::Move))) moves.clear();
        return moves;
    }

private:
    static bool readAll(int fd, void* p, size_t n) {
        for (auto* c = static_cast<char*>(p); n > 0;) {
            const ssize_t got = read(fd, c, n);
            if (got <= 0) return false;
            c += got;
            n -= size_t(got);
        }
        return true;
    }
    static bool writeAll(int fd, const void* p, size_t n) {
        for (auto* c = static_cast<const char*>(p); n > 0;) {
            const ssize_t put = write(fd, c, n);
            if (put <= 0) return false;
            c += put;
            n -= size_t(put);
        }
        return true;
    }
    [[noreturn]] static void serve(int in, int out) {
        Grid borders, pieces;
        while (readAll(in, &borders, sizeof borders) && readAll(in, &pieces, sizeof pieces)) {
            std::vector<solver::Move> moves = soak::GameDriver::solutionOf(borders, pieces, 400000);
            const uint32_t n = uint32_t(moves.size());
            if (!writeAll(out, &n, sizeof n) || (n && !writeAll(out, moves.data(), n * sizeof(solver::Move)))) break;
        }
        _exit(0);
    }
    int out_ = -1, in_ = -1;
};
SolverHelper helper;
std::string heaviestFile;
Renderer* realRenderer = nullptr;

[[noreturn]] void lost(const std::string& where) {
    std::fprintf(stderr, "journey: lost at step %d: %s\n", step, where.c_str());
    std::exit(1);
}

// Puts a recorder between the engine and the front end's renderer.
std::unique_ptr<figures::HeaviestFrameRecorder> recordFrames() {
    realRenderer = Platform::renderer();
    if (!realRenderer) lost("no renderer to record");
    auto recorder = std::make_unique<figures::HeaviestFrameRecorder>(*realRenderer);
    Platform::installRenderer(recorder.get());
    return recorder;
}

void frames(int n) {
    for (int i = 0; i < n; ++i) driver->frame();
}

// Runs frames until `done` holds (and the screen takes input), at most `seconds`.
void until(const std::string& what, const std::function<bool()>& done, float seconds = 20) {
    ++step;
    for (int i = 0; i < int(seconds * 60); ++i) {
        if (driver->idle() && done() && driver->acceptsInput()) return;
        driver->frame();
    }
    lost("waiting for " + what);
}

// Taps a button once it stands still on screen (entrances slide buttons in).
void press(MenuItem* item, const std::string& what) {
    if (!item) lost("no button " + what);
    ++step;
    Vec2 last(-1e9f, -1e9f);
    int still = 0;
    for (int i = 0; i < 300 && still < 3; ++i) {
        const Vec2 c = driver->centreOf(item);
        const Size v = driver->visibleSize();
        const bool onScreen = c.x > 0 && c.y > 0 && c.x < v.width && c.y < v.height;
        still = onScreen && c.distance(last) < 0.5f ? still + 1 : 0;
        last = c;
        driver->frame();
    }
    if (still < 3) lost("the button " + what + " never stood still on screen");
    if (std::getenv("JOURNEY_DEBUG")) {
        long pages = 0, resident = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
            std::fclose(f);
        }
        std::fprintf(stderr, "journey: step %d, %s, frame %llu, resident %ld KiB\n", step, what.c_str(),
                     static_cast<unsigned long long>(driver->framesRun()), resident * (sysconf(_SC_PAGESIZE) / 1024));
    }
    driver->tap(driver->centreOf(item), 2);
    while (!driver->idle()) driver->frame();
}

template <class T>
T* on() {
    return driver->layer<T>();
}

// The OK button of the open message box of the current layer, if any.
MenuItem* boxOk() {
    Layer* l = driver->sceneLayer();
    if (!l) return nullptr;
    for (Node* child : l->getChildren()) {
        if (auto* b = dynamic_cast<GenericMessageBoxSmall*>(child); b && !b->killed) return b->btnYes;
        if (auto* b = dynamic_cast<GenericMessageBox*>(child); b && !b->killed) return b->btnYes;
    }
    return nullptr;
}

// Solves the board on screen move by move, as a player would swipe it.
void solveBoard() {
    Game* g = on<Game>();
    if (!g || !g->gameLogic) lost("no board to solve");
    // The plan is followed to its end (planning again after each move could go round in
    // circles with plans that are not the shortest); again only if a move did not land.
    for (int plans = 0; plans < 20; ++plans) {
        if (soak::GameDriver::solved(g->gameLogic->borders, g->gameLogic->pieces)) return;
        const auto plan = helper.solve(g->gameLogic->borders, g->gameLogic->pieces);
        if (plan.empty()) lost("no solution found");
        Grid expected = g->gameLogic->pieces;
        for (const solver::Move& move : plan) {
            expected = soak::GameDriver::afterMove(expected, move);
            driver->swipeMove(*g, move);
            driver->wait(14);
            while (!driver->idle()) driver->frame();
            if (on<Game>() != g) return;
            if (g->gameLogic->pieces != expected) break;
        }
    }
    if (!soak::GameDriver::solved(g->gameLogic->borders, g->gameLogic->pieces)) lost("the board stayed unsolved");
}

void openExtraModes() {
    until("the title", [] { return on<Title>() != nullptr; });
    if (!on<Title>()->modesOpen) press(on<Title>()->btnExtraModes, "extra modes");
    frames(30);
}

void backToTitle() {
    if (Game* g = on<Game>()) press(g->btnBack, "back");
    until("the title", [] { return on<Title>() != nullptr; });
}

}  // namespace

int main(int argc, char** argv) {
    soak::DriverConfig config;
    config.width = 1280;
    config.height = 1920;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--window") == 0) std::sscanf(argv[i + 1], "%dx%d", &config.width, &config.height);
        if (std::strcmp(argv[i], "--data-dir") == 0) config.dataDir = argv[i + 1];
        if (std::strcmp(argv[i], "--seed") == 0) config.seed = std::strtol(argv[i + 1], nullptr, 10);
        if (std::strcmp(argv[i], "--record-heaviest-frame") == 0) heaviestFile = argv[i + 1];
    }
    helper.start();  // first, while this process is small
    const bool ownDir = config.dataDir.empty();
    if (ownDir) config.dataDir = (std::filesystem::temp_directory_path() / ("corvanta-journey-" + std::to_string(getpid()))).string();
    if (!std::freopen("/dev/null", "w", stdout)) return 1;  // the game's log
    {
        soak::GameDriver d(config);
        driver = &d;
        if (!d.start()) lost("the game did not start");
        std::unique_ptr<figures::HeaviestFrameRecorder> recorder;
        if (!heaviestFile.empty()) recorder = recordFrames();

        // Stage mode: a first-time player goes straight to stage 1.
        until("the title", [] { return on<Title>() != nullptr; });
        press(on<Title>()->btnPlay, "play");
        for (int stage = 1; stage <= 3; ++stage) {
            until("stage " + std::to_string(stage),
                  [stage] { return on<Game>() && DataManager::getInstance()->curStage == stage; });
            if (stage == 2) {
                d.turn(config.height, config.width);  // to landscape and back
                frames(60);
                d.turn(config.width, config.height);
                frames(60);
            }
            solveBoard();
        }
        until("stage 4", [] { return on<Game>() && DataManager::getInstance()->curStage == 4; });
        press(on<Game>()->btnBack, "back to stage select");
        until("stage select", [] { return on<StageSelect>() != nullptr; });
        frames(120);  // the tiles and the ping
        press(on<StageSelect>()->btnBack, "back to the title");

        // Endless: two puzzles.
        openExtraModes();
        press(on<Title>()->btnEndless, "endless");
        for (int n = 0; n < 2; ++n) {
            until("an endless puzzle", [] { return on<Game>() != nullptr; }, 30);
            solveBoard();
            frames(30);
        }
        until("the next endless puzzle", [] { return on<Game>() != nullptr; }, 30);
        backToTitle();

        // Time attack: the easy puzzle, its box, back.
        openExtraModes();
        press(on<Title>()->btnTimeAttack, "time attack");
        until("time-attack select", [] { return on<TimeAttackSelect>() != nullptr; });
        press(on<TimeAttackSelect>()->btnDifficulty[0], "easy");
        until("the easy puzzle", [] { return on<Game>() != nullptr; });
        solveBoard();
        until("the time-attack box", [] { return boxOk() != nullptr; });
        press(boxOk(), "the box's OK");
        until("time-attack select again", [] { return on<TimeAttackSelect>() != nullptr; });
        press(on<TimeAttackSelect>()->btnBack, "back to the title");

        // Blind and re-blind: a board each, the box, then the skip question.
        for (bool reblind : {false, true}) {
            openExtraModes();
            press(reblind ? on<Title>()->btnReBlind : on<Title>()->btnBlind, reblind ? "re-blind" : "blind");
            until("a memory board", [] { return on<Game>() != nullptr; });
            solveBoard();
            until("the well-done box", [] { return boxOk() != nullptr; });
            press(boxOk(), "the box's OK");
            until("the skip question", [] { return boxOk() != nullptr; });
            press(boxOk(), "skip");
            until("the next memory board", [] { return on<Game>() != nullptr && !on<Game>()->busy; });
            backToTitle();
        }

        // The settings fan: the credits and the achievements screen.
        until("the title", [] { return on<Title>() != nullptr; });
        press(on<Title>()->btnSettings, "settings");
        frames(30);
        press(on<Title>()->btnCredit, "credits");
        until("the credits box", [] { return boxOk() != nullptr; });
        press(boxOk(), "the credits' OK");
        frames(30);
        press(on<Title>()->btnTrophy, "achievements");
        frames(90);
        std::fprintf(stderr, "journey: made in %llu frames\n", static_cast<unsigned long long>(d.framesRun()));
        if (recorder) {
            if (Platform::renderer() != recorder.get()) lost("the recorder was replaced");
            if (!recorder->save(heaviestFile)) lost("cannot write " + heaviestFile);
            std::fprintf(stderr, "journey: the heaviest frame draws %.1f MiB of images in %zu quads\n",
                         double(recorder->bytes()) / (1 << 20), recorder->quads());
            Platform::installRenderer(realRenderer);  // before the recorder goes
        }
    }
    if (ownDir) std::filesystem::remove_all(config.dataDir);
    return 0;
}
