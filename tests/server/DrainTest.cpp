// The program's stop: SIGTERM stops accepting, answers the requests in flight (each on a
// connection that then closes), closes idle connections and cuts slow clients at the end
// of --drain-seconds, then exits with status 0. SIGHUP leaves it serving.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <thread>
#include <vector>

#include "RawConnection.h"
#include "StoreKinds.h"
#include "support/ScoreServiceProcess.h"

namespace {

using namespace std::chrono_literals;
using scorestest::RawConnection;

class Drain : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = std::make_unique<scorestest::ScoreServiceProcess>(
            CORVANTA_SCORES_PROGRAM, std::vector<std::string>{"--data", folder_.path(), "--drain-seconds", "2"},
            std::filesystem::path(folder_.path()) / "service.log");
        ASSERT_TRUE(program_->start()) << program_->error();
    }

    scorestest::TempFolder folder_;
    std::unique_ptr<scorestest::ScoreServiceProcess> program_;
};

TEST_F(Drain, RequestsInFlightAreAnsweredAndIdleConnectionsClosed) {
    const int port = program_->port();
    RawConnection idle(port);
    idle.send("GET /v1/health HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_EQ(scorestest::firstStatus(idle.readAnswers(1, 5s)), 200);
    RawConnection signIn(port);
    signIn.send("POST /v1/players HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{");
    RawConnection ready(port);
    ready.send("GET /v1/ready HTTP/1.1\r\nHost: x\r\n");
    std::this_thread::sleep_for(200ms);

    ASSERT_EQ(::kill(program_->pid(), SIGTERM), 0);
    std::this_thread::sleep_for(300ms);
    idle.readUntilClosed(3s);
    EXPECT_TRUE(idle.closed()) << "an idle connection closes when the drain begins";

    signIn.send("}");
    const std::string signedIn = signIn.readUntilClosed(3s);
    EXPECT_EQ(scorestest::firstStatus(signedIn), 201) << signedIn;
    EXPECT_NE(signedIn.find("Connection: close"), std::string::npos);
    ready.send("\r\n");
    const std::string notReady = ready.readUntilClosed(3s);
    EXPECT_EQ(scorestest::firstStatus(notReady), 503) << notReady;
    EXPECT_NE(notReady.find("the service is stopping"), std::string::npos);

    EXPECT_EQ(program_->stop(5s), 0) << "exit status 0";
    EXPECT_FALSE(RawConnection(port).connected()) << "nothing listens any more";
}

TEST_F(Drain, SlowClientsAreCutAtTheEndOfTheDrainTime) {
    // Ten clients trickle headers one byte every 200 ms (for 12 s at most); the header
    // timeout (10 s) would outlast the drain (2 s).
    std::atomic<int> cut{0};
    std::vector<std::thread> slow;
    for (int i = 0; i < 10; ++i) {
        slow.emplace_back([&] {
            RawConnection client(program_->port());
            client.send("GET /v1/health HTTP/1.1\r\n");
            if (client.trickleUntilClosed("X-Slow: " + std::string(50, 'a'), 200ms)) ++cut;
        });
    }
    std::this_thread::sleep_for(500ms);
    // stop() waits 6 s (the drain and a margin) before it kills: 0 is an exit by itself.
    EXPECT_EQ(program_->stop(6s), 0);
    for (auto& t : slow) t.join();
    EXPECT_EQ(cut.load(), 10);
}

TEST_F(Drain, SighupLeavesItServing) {
    ASSERT_EQ(::kill(program_->pid(), SIGHUP), 0);
    std::this_thread::sleep_for(200ms);
    RawConnection client(program_->port());
    client.send("GET /v1/health HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(scorestest::firstStatus(client.readAnswers(1, 5s)), 200);
    EXPECT_EQ(program_->stop(), 0);
}

}  // namespace
