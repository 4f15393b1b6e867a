// The score service as a child process: a start that fails says why and leaves nothing
// running, and a start again on the same port reads only its own output.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "StoreKinds.h"
#include "support/ScoreServiceProcess.h"

namespace {

using scorestest::ScoreServiceProcess;
using namespace std::chrono_literals;

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(ServiceProcess, AStartThatEndsEarlySaysHowWithTheLogsTail) {
    struct Case {
        const char* name;
        std::string program;
        std::vector<std::string> options;
        std::vector<std::string> inError;
    };
    const std::vector<Case> cases = {
        {"an option the program refuses", CORVANTA_SCORES_PROGRAM, {"--bogus"},
         {"ended before listening (exit code 2)", "not expected: --bogus"}},
        {"no such program", "/nonexistent/corvanta-scores", {}, {"ended before listening (exit code 127)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scorestest::TempFolder folder;
        ScoreServiceProcess service(c.program, c.options, std::filesystem::path(folder.path()) / "service.log");
        EXPECT_FALSE(service.start());
        EXPECT_FALSE(service.running());
        for (const std::string& text : c.inError) EXPECT_NE(service.error().find(text), std::string::npos) << service.error();
    }
}

TEST(ServiceProcess, AProgramThatNeverListensIsKilledAtTheDeadline) {
    scorestest::TempFolder folder;
    const std::filesystem::path script = std::filesystem::path(folder.path()) / "silent.sh";
    const std::filesystem::path pidFile = std::filesystem::path(folder.path()) / "pid";
    {
        std::ofstream out(script);
        out << "#!/bin/sh\necho starting\necho $$ > " << pidFile.string() << "\nexec sleep 60\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    ScoreServiceProcess service(script.string(), {}, std::filesystem::path(folder.path()) / "service.log");

    EXPECT_FALSE(service.start(0, 1s));
    EXPECT_FALSE(service.running());
    EXPECT_NE(service.error().find("did not say it listens within 1 s"), std::string::npos) << service.error();
    EXPECT_NE(service.error().find("starting"), std::string::npos) << service.error();
    int pid = 0;
    std::ifstream(pidFile) >> pid;
    ASSERT_GT(pid, 0);
    EXPECT_EQ(::kill(pid, 0), -1) << "the silent program still runs";
    EXPECT_EQ(errno, ESRCH);
}

TEST(ServiceProcess, StartsAgainOnTheSamePortAndReadsOnlyItsOwnOutput) {
    scorestest::TempFolder folder;
    const std::filesystem::path logPath = std::filesystem::path(folder.path()) / "service.log";
    ScoreServiceProcess service(CORVANTA_SCORES_PROGRAM, {"--data", folder.path()}, logPath);
    const std::string listening = "corvanta-scores: listening on http://127.0.0.1:";

    ASSERT_TRUE(service.start()) << service.error();
    const int port = service.port();
    ASSERT_GT(port, 0);
    EXPECT_EQ(service.url(), "http://127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(service.stop(), 0) << service.log();
    EXPECT_FALSE(service.running());

    ASSERT_TRUE(service.start(port)) << service.error();
    EXPECT_EQ(service.port(), port);
    EXPECT_EQ(count(service.log(), listening), 1) << service.log();
    service.kill9();
    EXPECT_FALSE(service.running());
    EXPECT_EQ(service.stop(), -1);

    std::ifstream in(logPath);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(count(whole, listening), 2) << whole;
}

}  // namespace
