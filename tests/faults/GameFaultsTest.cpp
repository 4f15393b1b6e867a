// The real game binary, offscreen, against what can go wrong around it: missing and
// damaged resources, a damaged or unusable settings file, no audio device, no display,
// an unknown language, a bad command line. Each run must end normally (or, for a bad
// command line, with exit code 2 and a message naming the option), never crash, and say
// what went wrong in one log line.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "FaultSupport.h"
#include "data/DataManager.h"
#include "engine/platform/Platform.h"
#include "platform/sdl/SqliteKeyValueStore.h"

using corvanta::sdl::SqliteKeyValueStore;
namespace fs = std::filesystem;

namespace {

struct GameOutcome {
    int exitCode = -1;
    int signal = 0;
    std::string output;  // standard output and standard error together
    bool crashed() const {
        return signal != 0 || output.find("Sanitizer") != std::string::npos ||
               output.find("runtime error") != std::string::npos;
    }
    // The log lines that contain every one of the given texts.
    size_t linesWith(const std::vector<std::string>& texts) const {
        std::istringstream in(output);
        size_t n = 0;
        for (std::string line; std::getline(in, line);) {
            bool all = true;
            for (const std::string& t : texts) all = all && line.find(t) != std::string::npos;
            n += all;
        }
        return n;
    }
};

// Runs the game with the arguments and the environment changes ("NAME=value" sets,
// "NAME" alone unsets). Every run is offscreen-capable and quiet unless told otherwise.
GameOutcome runGame(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& scratch) {
    const std::string outFile = scratch + "/game-output.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        // The game's own leak check (sanitizer builds) knows fontconfig too.
        setenv("LSAN_OPTIONS", "suppressions=" CORVANTA_LSAN_SUPPRESSIONS, 0);
        for (const std::string& e : env) {
            const size_t eq = e.find('=');
            if (eq == std::string::npos) unsetenv(e.c_str());
            else setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
        if (!std::freopen(outFile.c_str(), "w", stdout)) _exit(126);
        dup2(fileno(stdout), 2);
        std::vector<std::string> argv{CORVANTA_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> raw;
        for (auto& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        execv(raw[0], raw.data());
        _exit(127);
    }
    GameOutcome run;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            run.output = "(killed after 120 s)\n";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    run.output += faults::readAll(outFile);
    return run;
}

// A scratch directory with its own copy of the packaged resources and a data directory.
class GameRun : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(CORVANTA_RESOURCE_DIR, resources(), fs::copy_options::recursive);
    }
    std::string resources() const { return dir_ / "resources"; }
    std::string data() const { return dir_ / "data"; }
    std::string scratch() const { return dir_.str(); }
    // The game offscreen at a small size for `frames` frames, with these resources and data.
    GameOutcome play(std::vector<std::string> args, int frames = 150, std::vector<std::string> env = {}) const {
        std::vector<std::string> all{"--offscreen", "--window", "128x192", "--frames", std::to_string(frames),
                                     "--data-dir", data()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<std::string> environment{"CORVANTA_RESOURCES=" + resources(), "SDL_AUDIODRIVER=dummy"};
        environment.insert(environment.end(), env.begin(), env.end());  // the case's own come last and win
        return runGame(all, environment, scratch());
    }
    faults::ScratchDir dir_;
};

std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string b(n, '\0');
    for (char& c : b) c = char(random());
    return b;
}

struct ResourceFault {
    const char* name;
    const char* file;
    // What becomes of the file: nullptr removes it.
    std::function<std::string(const std::string& old)> damage;
    std::vector<std::string> start;        // where the game starts
    std::vector<std::string> expectedLine;  // texts of the one line that reports it
};

class BrokenResource : public GameRun, public ::testing::WithParamInterface<ResourceFault> {};

}  // namespace

TEST_P(BrokenResource, TheGameRunsOnAndSaysSoOnce) {
    const ResourceFault& f = GetParam();
    const std::string path = resources() + "/" + f.file;
    if (f.damage) {
        fs::create_directories(fs::path(path).parent_path());
        faults::writeAll(path, f.damage(fs::exists(path) ? faults::readAll(path) : std::string()));
    } else {
        ASSERT_TRUE(fs::remove(path)) << path << " was expected among the packaged resources";
    }
    const GameOutcome run = play(f.start);
    EXPECT_FALSE(run.crashed()) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.linesWith(f.expectedLine), 1u) << "expected one line with \"" << f.expectedLine.front() << "\" in\n"
                                                 << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Resources, BrokenResource,
    ::testing::Values(
        ResourceFault{"MissingImage", "piece-3.png", nullptr, {"--mode", "stage", "--stage", "12"},
                      {"piece-3.png", "missing"}},
        ResourceFault{"CorruptImage", "border-3.png", [](const std::string&) { return randomBytes(3000, 1); },
                      {"--mode", "stage", "--stage", "12"}, {"border-3.png", "unreadable"}},
        ResourceFault{"TruncatedImage", "whitepixel.png",
                      [](const std::string& old) { return old.substr(0, old.size() / 2); }, {"--scene", "title"},
                      {"whitepixel.png", "unreadable"}},
        ResourceFault{"MissingMusic", "sfx-bgm-3.mp3", nullptr, {}, {"sfx-bgm-3.mp3", "missing"}},
        ResourceFault{"CorruptMusic", "sfx-bgm-3.mp3", [](const std::string&) { return randomBytes(20000, 2); }, {},
                      {"sfx-bgm-3.mp3"}},
        // The stage reader names every file it reads; a missing one gives an empty board.
        ResourceFault{"MissingStage", "s12.dat", nullptr, {"--mode", "stage", "--stage", "12"},
                      {"filename: s12.dat"}},
        ResourceFault{"GarbageStage", "s12.dat", [](const std::string&) { return randomBytes(400, 3); },
                      {"--mode", "stage", "--stage", "12"}, {"stage file s12.dat", "incomplete"}},
        ResourceFault{"MissingTimeAttackPuzzle", "ta2.dat", nullptr, {"--mode", "timeattack", "--difficulty", "2"},
                      {"filename: ta2.dat"}},
        // A packaged font that does not open: the text falls back to an installed font.
        ResourceFault{"CorruptFont", "fonts/arial.ttf", [](const std::string&) { return randomBytes(5000, 4); },
                      {"--scene", "stageselect"}, {"font", "packaged"}}),
    [](const ::testing::TestParamInfo<ResourceFault>& info) { return info.param.name; });

// Around the game: devices, display, language.
TEST_F(GameRun, NoAudioDeviceMeansSilenceNotAStop) {
    for (const std::vector<std::string>& env : {std::vector<std::string>{"SDL_AUDIODRIVER=no-such-driver"},
                                                std::vector<std::string>{"SDL_AUDIODRIVER=alsa", "AUDIODEV=/nonexistent"}}) {
        const GameOutcome run = play({}, 150, env);
        EXPECT_FALSE(run.crashed()) << run.output;
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.linesWith({"no audio device"}), 1u) << run.output;
    }
    const GameOutcome muted = play({"--mute"});
    EXPECT_EQ(muted.exitCode, 0) << muted.output;
}

// Offscreen needs no display at all. A window without one either comes from whatever
// video driver SDL finds, or is refused with a line that points to --offscreen.
TEST_F(GameRun, WithoutADisplayOffscreenPlaysAndAWindowNeverCrashes) {
    const std::vector<std::string> noDisplay{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    const GameOutcome offscreen = play({}, 150, noDisplay);
    EXPECT_FALSE(offscreen.crashed()) << offscreen.output;
    EXPECT_EQ(offscreen.exitCode, 0) << offscreen.output;

    std::vector<std::string> env = noDisplay;
    env.push_back("CORVANTA_RESOURCES=" + resources());
    env.push_back("SDL_AUDIODRIVER=dummy");
    // Whatever graphics stack SDL finds here keeps memory it never frees; the leak checker
    // would report that stack, not the game.
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    const GameOutcome windowed = runGame({"--frames", "5", "--data-dir", data()}, env, scratch());
    EXPECT_FALSE(windowed.crashed()) << windowed.output;
    EXPECT_TRUE(windowed.exitCode == 0 || windowed.linesWith({"--offscreen"}) == 1) << windowed.output;
}

TEST_F(GameRun, AnUnknownSystemLanguagePlaysInEnglish) {
    const GameOutcome run = play({"--scene", "title"}, 150, {"LANG=de_DE.UTF-8", "LC_ALL=de_DE.UTF-8", "LANGUAGE=de"});
    EXPECT_FALSE(run.crashed()) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST_F(GameRun, ABadCommandLineGetsExitCodeTwoAndNamesTheOption) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--no-such-option"}, "--no-such-option"},
        {{"--window", "10x10"}, "--window"},
        {{"--window"}, "--window"},
        {{"--lang", "fr"}, "--lang"},
        {{"--mode", "stage", "--stage", "81"}, "--stage"},
        {{"--stage", "3"}, "--stage"},
        {{"stray"}, "stray"},
    };
    for (const auto& [args, named] : cases) {
        const GameOutcome run = runGame(args, {}, scratch());
        EXPECT_EQ(run.exitCode, 2) << args.front() << ":\n" << run.output;
        EXPECT_NE(run.output.find(named), std::string::npos) << run.output;
        EXPECT_FALSE(run.crashed()) << run.output;
    }
}

// The settings file damaged before the game starts: the game plays, the old file is kept
// beside the new one, a line says where it went, and the new file holds valid defaults.
TEST_F(GameRun, ADamagedSettingsFileIsMovedAsideAndTheGamePlaysFromDefaults) {
    const std::vector<std::pair<std::string, std::function<void(const std::string&)>>> damages = {
        {"random bytes", [](const std::string& f) { faults::writeAll(f, randomBytes(8192, 5)); }},
        {"truncated", [](const std::string& f) { faults::writeAll(f, faults::readAll(f).substr(0, 1500)); }},
        {"a directory", [](const std::string& f) {
             fs::remove(f);
             fs::create_directory(f);
         }},
    };
    for (const auto& [name, damage] : damages) {
        SCOPED_TRACE(name);
        fs::remove_all(data());
        ASSERT_EQ(play({"--scene", "stageselect"}, 5).exitCode, 0);  // a first run makes the file
        const std::string file = data() + "/" + SqliteKeyValueStore::kFileName;
        ASSERT_TRUE(fs::exists(file));
        damage(file);
        const GameOutcome run = play({"--scene", "title"});
        EXPECT_FALSE(run.crashed()) << run.output;
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::vector<fs::path> movedAside;
        for (const auto& e : fs::directory_iterator(data()))
            if (e.path().filename().string().find(".broken-") != std::string::npos) movedAside.push_back(e.path());
        ASSERT_EQ(movedAside.size(), 1u) << run.output;
        EXPECT_EQ(run.linesWith({"moved it to", movedAside.front().string()}), 1u) << run.output;

        SqliteKeyValueStore store(data());
        EXPECT_EQ(store.movedAsideTo(), "");
        EXPECT_TRUE(faults::brokenRecords(store).empty());
        EXPECT_EQ(store.getIntegerForKey("dat2007", -1), 1) << "unlockedGroups takes its default";
    }
}

TEST_F(GameRun, AnUnusableDataDirectoryPlaysWithProgressInMemory) {
    faults::writeAll(scratch() + "/not-a-directory", "a file where the data directory should be");
    const GameOutcome run = runGame({"--offscreen", "--window", "128x192", "--frames", "150", "--data-dir",
                             scratch() + "/not-a-directory/corvanta"},
                            {"CORVANTA_RESOURCES=" + resources(), "SDL_AUDIODRIVER=dummy"}, scratch());
    EXPECT_FALSE(run.crashed()) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.linesWith({"kept in memory"}), 1u) << run.output;
}
