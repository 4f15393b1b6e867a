// The program as a child process under what would take it down: requests that would take
// its memory (a 64 MiB chunked body, a 64 MiB body with its length, a million headers),
// each refused while it is read with the process's resident memory (and its peak) where it
// was; and a disk that takes no more writes, which makes it not ready but still alive.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "RawConnection.h"
#include "StoreKinds.h"
#include "support/ScoreServiceProcess.h"

namespace {

using namespace std::chrono_literals;

// What the requests may leave resident: a few MiB (a body read whole would be 64). Under
// AddressSanitizer freed memory stays in its quarantine for a while, so that more shows.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kAllowedKiB = 16 * 1024;
#else
constexpr long kAllowedKiB = 4 * 1024;
#endif

// A line of /proc/PID/status ("VmRSS", "VmHWM"), in KiB; -1 when it cannot be read.
long statusKiB(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return -1;
}

TEST(ServiceMemory, OversizedRequestsAreRefusedWhileTheyAreRead) {
    scorestest::TempFolder folder;
    scorestest::ScoreServiceProcess program(CORVANTA_SCORES_PROGRAM, {"--data", folder.path()},
                                            std::filesystem::path(folder.path()) / "service.log");
    ASSERT_TRUE(program.start()) << program.error();
    const std::string health = "GET /v1/health HTTP/1.1\r\nHost: x\r\n\r\n";
    for (int i = 0; i < 20; ++i) {
        scorestest::RawConnection warm(program.port());
        warm.send(health);
        warm.readAnswers(1, 5s);
    }
    const long rssBefore = statusKiB(program.pid(), "VmRSS");
    const long peakBefore = statusKiB(program.pid(), "VmHWM");
    ASSERT_GT(rssBefore, 0);

    const std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";  // 64 KiB
    std::string headers;
    for (int i = 0; i < 1000; ++i) headers += "X-Header-" + std::to_string(i) + ": value\r\n";
    const struct {
        const char* what;
        std::string start;
        std::string repeated;  // sent 1,024 times, or until the service closes
        int status;
    } cases[] = {
        {"64 MiB chunked", "POST /v1/players HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n", chunk, 413},
        {"64 MiB with a length", "POST /v1/players HTTP/1.1\r\nHost: x\r\nContent-Length: 67108864\r\n\r\n",
         std::string(0x10000, 'x'), 413},
        {"a million headers", "GET /v1/health HTTP/1.1\r\nHost: x\r\n", headers, 431},
    };
    for (const auto& c : cases) {
        scorestest::RawConnection client(program.port());
        ASSERT_TRUE(client.connected());
        bool open = client.send(c.start);
        for (int i = 0; i < 1024 && open; ++i) open = client.send(c.repeated);
        EXPECT_FALSE(open) << c.what << ": the service read it all";
        const std::string answer = client.readUntilClosed(5s);
        // The answer may be lost to the reset of a connection that kept sending.
        if (!answer.empty()) {
            EXPECT_EQ(scorestest::firstStatus(answer), c.status) << c.what;
        }
    }
    const long rssAfter = statusKiB(program.pid(), "VmRSS");
    const long peakAfter = statusKiB(program.pid(), "VmHWM");
    EXPECT_LT(rssAfter - rssBefore, kAllowedKiB) << "KiB resident after the requests";
    EXPECT_LT(peakAfter - peakBefore, kAllowedKiB) << "KiB of peak resident memory";

    scorestest::RawConnection after(program.port());
    after.send(health);
    EXPECT_EQ(scorestest::firstStatus(after.readAnswers(1, 5s)), 200);
    EXPECT_EQ(program.stop(), 0);
}

// The answer to one GET, as status and JSON body.
std::pair<int, nlohmann::json> get(int port, const std::string& path) {
    scorestest::RawConnection client(port);
    client.send("GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
    const std::string answer = client.readAnswers(1, 10s);
    const auto body = answer.find("\r\n\r\n");
    if (body == std::string::npos) return {0, nullptr};
    return {scorestest::firstStatus(answer), nlohmann::json::parse(answer.substr(body + 4), nullptr, false)};
}

TEST(ServiceReadiness, ADiskThatTakesNoMoreWritesMakesItNotReadyButAlive) {
    scorestest::TempFolder folder;
    scorestest::ScoreServiceProcess program(CORVANTA_SCORES_PROGRAM, {"--data", folder.path()},
                                            std::filesystem::path(folder.path()) / "service.log");
    ASSERT_TRUE(program.start()) << program.error();
    EXPECT_EQ(get(program.port(), "/v1/ready").first, 200);

    // A file-size limit of one byte on the service: every write to its files fails, as
    // on a full disk.
    rlimit original{};
    ASSERT_EQ(prlimit(program.pid(), RLIMIT_FSIZE, nullptr, &original), 0);
    rlimit full = original;
    full.rlim_cur = 1;
    ASSERT_EQ(prlimit(program.pid(), RLIMIT_FSIZE, &full, nullptr), 0);
    const auto [status, body] = get(program.port(), "/v1/ready");
    EXPECT_EQ(status, 503);
    EXPECT_NE(body.value("cause", "").find("cannot be written"), std::string::npos) << body.dump();
    EXPECT_EQ(get(program.port(), "/v1/health").first, 200) << "the process runs";

    ASSERT_EQ(prlimit(program.pid(), RLIMIT_FSIZE, &original, nullptr), 0);
    EXPECT_EQ(get(program.port(), "/v1/ready").first, 200) << "ready again once writes succeed";
    EXPECT_EQ(program.stop(), 0);
}

}  // namespace
