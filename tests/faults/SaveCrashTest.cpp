// A crash in the middle of saving progress. A child process saves numbered progress in a
// loop through DataManager and the real SQLite store, and is killed with SIGKILL at a
// random moment, a thousand times over. After every kill the store must open as it is
// (nothing moved aside), every value must pass its check, and the store must hold one
// whole save: the last one the child finished, or the one it was writing when it died.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include "FaultSupport.h"
#include "data/DataManager.h"
#include "engine/platform/Platform.h"
#include "platform/sdl/SqliteKeyValueStore.h"

using corvanta::sdl::SqliteKeyValueStore;

namespace {

// Save number n sets every saved field to a value that depends on n, so that the number
// can be read back from the coins and a mix of two saves shows in the other fields
// (neighbouring numbers differ in bit 0, so in cleared[0], musicOn and every taBest).
void fillSave(DataManager& dm, int n) {
    dm.musicOn = n & 1;
    dm.soundOn = (n >> 1) & 1;
    dm.coins = n;
    dm.unlockedGroups = 1 + n % 6;
    for (int i = 0; i < DataManager::kNumStages; ++i) dm.cleared[i] = (n >> (i % 12)) & 1;
    for (int j = 0; j < DataManager::kNumAchievements; ++j) dm.achievementFlags[j] = (n >> j) & 1;
    for (int k = 0; k < DataManager::kNumTimeAttack; ++k) dm.taBest[k] = 4 * n + k;
}

// What differs between the loaded fields and save n (empty when they are save n).
std::string differenceFromSave(const DataManager& loaded, int n) {
    DataManager expected;
    fillSave(expected, n);
    std::string diff;
    auto compare = [&diff](const char* name, int index, int got, int want) {
        if (got != want) diff += std::string(name) + "[" + std::to_string(index) + "]=" + std::to_string(got) +
                                 " (save " + std::to_string(want) + ") ";
    };
    compare("musicOn", 0, loaded.musicOn, expected.musicOn);
    compare("soundOn", 0, loaded.soundOn, expected.soundOn);
    compare("coins", 0, loaded.coins, expected.coins);
    compare("unlockedGroups", 0, loaded.unlockedGroups, expected.unlockedGroups);
    for (int i = 0; i < DataManager::kNumStages; ++i) compare("cleared", i, loaded.cleared[i], expected.cleared[i]);
    for (int j = 0; j < DataManager::kNumAchievements; ++j)
        compare("achievementFlags", j, loaded.achievementFlags[j], expected.achievementFlags[j]);
    for (int k = 0; k < DataManager::kNumTimeAttack; ++k) compare("taBest", k, loaded.taBest[k], expected.taBest[k]);
    return diff;
}

// The child: opens the store, loads what the last child left, and saves the next
// numbers until it is killed, reporting each finished save on `report`.
[[noreturn]] void saveForever(const std::string& dir, int report) {
    SqliteKeyValueStore store(dir);
    engine::PlatformServices services;
    services.store = &store;
    engine::Platform::install(services);
    DataManager dm;
    dm.loadData();
    for (int n = dm.coins + 1;; ++n) {
        fillSave(dm, n);
        dm.saveData();
        if (write(report, &n, sizeof n) != sizeof n) _exit(3);
    }
}

// Waits up to `timeout` for the next reported save number; -1 when none came.
int readOneReport(int fd, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return -1;
    int n = 0;
    return read(fd, &n, sizeof n) == sizeof n ? n : -1;
}

// Reads the save numbers reported so far; waits up to `timeout` for at least one when
// `wait` is set. Returns the last number read, or `last` when none came.
int readReports(int fd, int last, bool wait, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    pollfd p{fd, POLLIN, 0};
    bool gotOne = false;
    while (true) {
        const int ready = poll(&p, 1, wait && !gotOne ? static_cast<int>(timeout.count()) : 0);
        if (ready <= 0) return last;
        int n = 0;
        const ssize_t got = read(fd, &n, sizeof n);
        if (got != sizeof n) return last;  // the child is gone (end of file)
        last = n;
        gotOne = true;
    }
}

}  // namespace

TEST(SaveCrash, AKilledSaveLeavesTheLastWholeSaveOrTheOneBeingWritten) {
    faults::ScratchDir dir;
    int kills = 0;
    const int rounds = std::getenv("CORVANTA_SAVE_KILLS") ? std::atoi(std::getenv("CORVANTA_SAVE_KILLS")) : 1000;
    const unsigned seed = std::getenv("CORVANTA_SEED") ? unsigned(std::atoi(std::getenv("CORVANTA_SEED"))) : 20240601u;
    std::mt19937 random(seed);

    // Save 1 is written whole before the first child starts.
    int lastFinished = 1;
    {
        SqliteKeyValueStore store(dir.str());
        engine::PlatformServices services;
        services.store = &store;
        engine::Platform::install(services);
        DataManager dm;
        fillSave(dm, 1);
        dm.saveData();
        engine::Platform::install({});
    }

    // How long one save takes here, so that the kills fall over a few saves' time.
    std::chrono::microseconds killWindow{0};
    int landedInSave = 0;  // kills after which the store held the save being written
    for (int round = 0; round < rounds; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            saveForever(dir.str(), fds[1]);
        }
        close(fds[1]);
        // Wait for the child's first save of this round, so that the kill falls while it
        // is saving, not while it is still opening the store.
        const auto started = std::chrono::steady_clock::now();
        // Only the first report says where the child began: on a busy machine it may
        // already have finished several saves before the parent reads.
        const int first = readOneReport(fds[0]);
        ASSERT_EQ(first, lastFinished + 1) << "round " << round << ": the child did not continue from the store";
        if (killWindow.count() == 0) {
            // Calibrate once: three saves' time.
            const int second = readReports(fds[0], first, true);
            const auto perSave = std::chrono::duration_cast<std::chrono::microseconds>(
                (std::chrono::steady_clock::now() - started) / 2);
            killWindow = std::max(std::chrono::microseconds(200), perSave * 3);
            lastFinished = second;
        } else {
            lastFinished = first;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(
            std::uniform_int_distribution<int64_t>(0, killWindow.count())(random)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": the child ended on its own (status " << status << ")";
        ++kills;
        lastFinished = readReports(fds[0], lastFinished, false);
        close(fds[0]);

        SqliteKeyValueStore store(dir.str());
        ASSERT_TRUE(store.persistent()) << "round " << round;
        ASSERT_EQ(store.movedAsideTo(), "") << "round " << round << ": the store was not readable after the kill";
        const std::vector<std::string> broken = faults::brokenRecords(store);
        ASSERT_TRUE(broken.empty()) << "round " << round << ": " << broken.size() << " values fail their check, first "
                                    << broken.front();

        engine::PlatformServices services;
        services.store = &store;
        engine::Platform::install(services);
        DataManager loaded;
        loaded.loadData();
        engine::Platform::install({});
        const int held = loaded.coins;
        ASSERT_TRUE(held == lastFinished || held == lastFinished + 1)
            << "round " << round << ": the store holds save " << held << ", the last finished one was " << lastFinished;
        ASSERT_EQ(differenceFromSave(loaded, held), "") << "round " << round << ": a mix of two saves";
        if (held == lastFinished + 1) ++landedInSave;
        lastFinished = held;
    }
    std::printf("SaveCrash: %d kills (seed %u, kills within %lld us of a finished save), %d saves written; "
                "after %d kills the store held the save the child had not yet reported finished\n",
                kills, seed, static_cast<long long>(killWindow.count()), lastFinished, landedInSave);
    RecordProperty("kills", kills);
    RecordProperty("savesWritten", lastFinished);
}
