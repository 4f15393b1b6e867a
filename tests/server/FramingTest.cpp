// The HTTP layer's own limits, through a real socket on 127.0.0.1: framing read strictly
// (a refused request closes its connection, and nothing after it is read as a request),
// headers and bodies bounded, slow and idle clients cut while the others are served.
#include <gtest/gtest.h>

#include <thread>

#include "HttpServer.h"
#include "RawConnection.h"
#include "ScoreService.h"
#include "StoreKinds.h"
#include "store/SqliteStore.h"

namespace {

using namespace std::chrono_literals;
using namespace corvanta::scores;
using scorestest::RawConnection;

// What a client smuggles after a refused request: it must never be answered.
const std::string kSmuggled = "GET /v1/health HTTP/1.1\r\nHost: x\r\n\r\n";

class Framing : public ::testing::Test {
protected:
    void SetUp() override {
        store_ = openSqliteStore(folder_.path());
        ServiceConfig config;
        config.origins = {"https://corvanta.example"};
        service_ = std::make_unique<ScoreService>(*store_, config);
        HttpOptions options;
        options.port = 0;
        options.threads = 2;
        options.maxBody = 1024;
        options.headerTimeout = 1s;
        options.bodyTimeout = 1s;
        options.idleTimeout = 1s;
        server_ = std::make_unique<HttpServer>(*service_, options);
        port_ = server_->bind();
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_->run(); });
    }

    void TearDown() override {
        server_->stop();
        thread_.join();
    }

    scorestest::TempFolder folder_;
    std::unique_ptr<ScoreStore> store_;
    std::unique_ptr<ScoreService> service_;
    std::unique_ptr<HttpServer> server_;
    std::thread thread_;
    int port_ = 0;
};

std::string post(const std::string& headers, const std::string& body) {
    return "POST /v1/players HTTP/1.1\r\nHost: x\r\n" + headers + "\r\n" + body;
}

std::string manyHeaders(int count) {
    std::string h;
    for (int i = 0; i < count; ++i) h += "X-H" + std::to_string(i) + ": v\r\n";
    return h;
}

TEST_F(Framing, RefusedRequestsCloseTheConnectionAndNothingAfterThemIsRead) {
    const struct {
        const char* what;
        std::string request;
        int status;
    } cases[] = {
        {"two different lengths", post("Content-Length: 2\r\nContent-Length: 3\r\n", "{}x"), 400},
        {"two equal lengths", post("Content-Length: 2\r\nContent-Length: 2\r\n", "{}"), 400},
        {"a list of lengths", post("Content-Length: 2, 2\r\n", "{}"), 400},
        {"a signed length", post("Content-Length: +2\r\n", "{}"), 400},
        {"length then chunked", post("Content-Length: 7\r\nTransfer-Encoding: chunked\r\n", "2\r\n{}\r\n0\r\n\r\n"), 400},
        {"chunked then length", post("Transfer-Encoding: chunked\r\nContent-Length: 7\r\n", "2\r\n{}\r\n0\r\n\r\n"), 400},
        {"an unknown coding", post("Transfer-Encoding: gzip\r\n", "{}"), 400},
        {"a coding before chunked", post("Transfer-Encoding: gzip, chunked\r\n", "2\r\n{}\r\n0\r\n\r\n"), 400},
        {"chunked twice", post("Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n", "2\r\n{}\r\n0\r\n\r\n"), 400},
        {"a chunk size that is no number", post("Transfer-Encoding: chunked\r\n", "zz\r\n{}\r\n0\r\n\r\n"), 400},
        {"a chunk size that overflows", post("Transfer-Encoding: chunked\r\n", "fffffffffffffffffff\r\n{}\r\n0\r\n\r\n"), 400},
        {"a chunk longer than its size", post("Transfer-Encoding: chunked\r\n", "1\r\n{}\r\n0\r\n\r\n"), 400},
        {"a request line that is no request", "HELLO\r\n\r\n", 400},
        {"a length over the body limit", post("Content-Length: 5000\r\n", std::string(5000, ' ')), 413},
        {"a chunked body over the body limit",
         post("Transfer-Encoding: chunked\r\n", "400\r\n" + std::string(1024, ' ') + "\r\n1\r\n \r\n0\r\n\r\n"), 413},
        {"a target over its limit", "GET /v1/health?" + std::string(5000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414},
        {"too many headers", "GET /v1/health HTTP/1.1\r\nHost: x\r\n" + manyHeaders(101) + "\r\n", 431},
        {"headers over their size", "GET /v1/health HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(17000, 'b') + "\r\n\r\n", 431},
    };
    for (const auto& c : cases) {
        RawConnection client(port_);
        ASSERT_TRUE(client.connected());
        client.send(c.request + kSmuggled);
        const std::string answer = client.readUntilClosed(5s);
        EXPECT_EQ(scorestest::firstStatus(answer), c.status) << c.what << "\n" << answer;
        EXPECT_EQ(scorestest::answerCount(answer), 1) << c.what << ": the bytes after it were read as a request";
        EXPECT_TRUE(client.closed()) << c.what;
        EXPECT_NE(answer.find("Connection: close"), std::string::npos) << c.what;
        EXPECT_NE(answer.find("\"error\":"), std::string::npos) << c.what << ": a JSON body";
    }
}

TEST_F(Framing, WellFramedRequestsShareAConnection) {
    RawConnection client(port_);
    ASSERT_TRUE(client.connected());
    // A chunked sign-in, one with a length, and a health check, sent at once.
    client.send(post("Transfer-Encoding: chunked\r\n", "1\r\n{\r\n1\r\n}\r\n0\r\n\r\n") +
                post("Content-Length: 2\r\n", "{}") + kSmuggled);
    const std::string answers = client.readAnswers(3, 5s);
    EXPECT_EQ(scorestest::answerCount(answers), 3) << answers;
    EXPECT_EQ(scorestest::firstStatus(answers), 201);
    EXPECT_FALSE(client.closed());
    EXPECT_NE(answers.find("\"ok\":true"), std::string::npos);
}

TEST_F(Framing, ARefusalCarriesTheCorsHeaders) {
    RawConnection client(port_);
    ASSERT_TRUE(client.connected());
    client.send(post("Origin: https://corvanta.example\r\nContent-Length: 5000\r\n", std::string(5000, ' ')));
    const std::string answer = client.readUntilClosed(5s);
    EXPECT_EQ(scorestest::firstStatus(answer), 413);
    EXPECT_NE(answer.find("Access-Control-Allow-Origin: https://corvanta.example"), std::string::npos) << answer;
}

TEST_F(Framing, SlowAndIdleClientsAreCutWhileOthersAreServed) {
    // Each trickles one byte every 100 ms; the timeouts are one second, which the
    // trickle must not extend: every connection closes long before its bytes are all sent.
    const struct {
        const char* what;
        std::string sentAtOnce;
        std::string trickled;
    } cases[] = {
        {"headers", "GET /v1/health HTTP/1.1\r\n", "X-Slow: " + std::string(100, 'a') + "\r\n\r\n"},
        {"body", "POST /v1/players HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n", std::string(100, ' ')},
        {"chunked body", "POST /v1/players HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n",
         "64\r\n" + std::string(100, ' ')},
    };
    // More slow clients than workers, so that a worker held by a slow client would show.
    std::vector<std::thread> slow;
    std::atomic<int> cut{0};
    for (const auto& c : cases) {
        for (int i = 0; i < 3; ++i) {
            slow.emplace_back([&, i] {
                RawConnection client(port_);
                client.send(c.sentAtOnce);
                if (client.trickleUntilClosed(c.trickled, 100ms)) ++cut;
                else ADD_FAILURE() << c.what << " client " << i << " was never cut";
            });
        }
    }
    RawConnection idle(port_);
    ASSERT_TRUE(idle.connected());
    std::this_thread::sleep_for(200ms);
    for (int i = 0; i < 3; ++i) {
        RawConnection other(port_);
        other.send(kSmuggled);
        EXPECT_EQ(scorestest::firstStatus(other.readAnswers(1, 5s)), 200) << "served beside the slow clients";
    }
    idle.readUntilClosed(5s);
    EXPECT_TRUE(idle.closed()) << "the idle timeout closes a connection that never sends";
    for (auto& t : slow) t.join();
    EXPECT_EQ(cut.load(), 9);
}

}  // namespace
