// Sound effects that are missing or damaged, heard only when the player acts: the game,
// played through its front end, solves its first stages in silence, and each broken file
// is named in one log line however often it would have played.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "FaultSupport.h"
#include "GameDriver.h"
#include "core/GameLogicManager.h"
#include "data/DataManager.h"
#include "scenes/Title.h"
#include "scenes/play/Game.h"

namespace fs = std::filesystem;

namespace {

// Standard output (where the game logs) into a file while it lives.
class CapturedLog {
public:
    explicit CapturedLog(const std::string& file) : file_(file) {
        // Empties the stdio buffer first, so that text printed before the capture still goes to
        // the old output and not into the file.
        std::fflush(stdout);
        saved_ = dup(1);
        FILE* f = std::fopen(file.c_str(), "w");
        // The swap is made on descriptor 1 itself, so it catches whatever this process writes
        // there; the descriptor stays open on the file after `f` is closed.
        dup2(fileno(f), 1);
        std::fclose(f);
    }
    // Gives standard output back even when a failed ASSERT leaves the test early.
    ~CapturedLog() { restore(); }
    // Ends the capture: output printed after this call no longer reaches the file.
    std::string text() {
        restore();
        return faults::readAll(file_);
    }

private:
    void restore() {
        // -1 marks the output as already given back, so the destructor does nothing after text().
        if (saved_ < 0) return;
        // Must come before the dup2, or the last buffered lines would miss the file.
        std::fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
        saved_ = -1;
    }
    std::string file_;
    int saved_ = -1;
};

// Counts lines, not occurrences: a line holding `what` twice adds one.
size_t countLines(const std::string& text, const std::string& what) {
    std::istringstream in(text);
    size_t n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(what) != std::string::npos;
    return n;
}

}  // namespace

TEST(MissingSound, EffectsFallSilentAndAreNamedOnce) {
    faults::ScratchDir dir;
    const std::string resources = dir / "resources";
    fs::copy(CORVANTA_RESOURCE_DIR, resources, fs::copy_options::recursive);
    std::vector<std::string> broken;
    for (const auto& e : fs::directory_iterator(resources)) {
        const std::string name = e.path().filename().string();
        // rfind from position 0 matches only at the start of the name.
        if (name.rfind("sfx-t", 0) == 0 || name.rfind("bling", 0) == 0) broken.push_back(name);
    }
    ASSERT_FALSE(broken.empty());
    for (size_t i = 0; i < broken.size(); ++i) {
        if (i % 2) faults::writeAll(resources + "/" + broken[i], std::string(3000, '\x7f'));  // damaged
        else fs::remove(resources + "/" + broken[i]);                                           // missing
    }

    // Opened before the driver exists, so that lines logged while the game starts count too.
    CapturedLog log(dir / "log.txt");
    {
        soak::DriverConfig config;
        config.dataDir = dir / "data";
        config.resourceDir = resources;
        soak::GameDriver driver(config);
        ASSERT_TRUE(driver.start());
        // Steps at most 1800 frames. The result is done() alone, so a condition that holds while
        // the driver is still busy at the limit counts as reached.
        auto runUntil = [&](const std::function<bool()>& done) {
            for (int i = 0; i < 60 * 30 && !(driver.idle() && done() && driver.acceptsInput()); ++i) driver.frame();
            return done();
        };
        ASSERT_TRUE(runUntil([&] { return driver.layer<Title>() != nullptr; }));
        driver.tap(driver.centreOf(driver.layer<Title>()->btnPlay));
        // Stages 1 and 2, swiped move by move: every move sounds (or would).
        for (int stage = 1; stage <= 2; ++stage) {
            ASSERT_TRUE(runUntil([&] {
                return driver.layer<Game>() && DataManager::getInstance()->curStage == stage;
            })) << "stage " << stage;
            Game* game = driver.layer<Game>();
            // Plans afresh from the current board before each move and plays only the first step.
            // A stage still unsolved after 60 moves shows up as a failure in the next wait for a
            // stage.
            for (int moves = 0; moves < 60 && !soak::GameDriver::solved(game->gameLogic->borders, game->gameLogic->pieces);
                 ++moves) {
                const auto plan = soak::GameDriver::solutionOf(*game);
                ASSERT_FALSE(plan.empty());
                driver.swipeMove(*game, plan.front());
                driver.wait(14);
                while (!driver.idle()) driver.frame();
            }
        }
        ASSERT_TRUE(runUntil([&] { return driver.layer<Game>() && DataManager::getInstance()->curStage == 3; }))
            << "the game did not go on to stage 3";
    }
    const std::string text = log.text();
    size_t named = 0;
    for (const std::string& name : broken) {
        const size_t lines = countLines(text, "sound " + name);
        // Zero lines is allowed, since these two stages need not play every broken sound; the sum
        // below rules out a run that named none.
        EXPECT_LE(lines, 1u) << name << " named " << lines << " times";
        named += lines;
    }
    EXPECT_GT(named, 0u) << "no broken sound was ever played:\n" << text;
}
