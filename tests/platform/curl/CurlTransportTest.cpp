// The desktop's transport against a real HTTP server on 127.0.0.1: what goes out, what
// comes back, in which order, and what happens when the service is slow, gone or the
// transport is destroyed mid-request.
#include "platform/curl/CurlTransport.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <future>
#include <optional>
#include <thread>

#include "LocalHttpServer.h"

namespace corvanta::curl {
namespace {

using network_kit::HttpRequest;
using network_kit::HttpResponse;
using test::LocalServer;

using namespace std::chrono_literals;

// Leaves the headers and the timeout at their defaults; tests that need others set them on the
// result.
HttpRequest request(std::string method, std::string path, std::string body = {}) {
    HttpRequest r;
    r.method = std::move(method);
    r.path = std::move(path);
    r.body = std::move(body);
    return r;
}

// Polls, as the game does once a frame, until `done` holds or 5 s have passed.
template <typename Predicate>
bool pollUntil(CurlTransport& transport, Predicate done) {
    auto deadline = std::chrono::steady_clock::now() + 5s;
    // The condition is checked before the clock and before polling, so one that already holds
    // returns at once. Callbacks run inside poll on this thread, which is why conditions may read
    // plain local variables.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        transport.poll();
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Sends one request and polls for its answer.
std::optional<HttpResponse> exchange(CurlTransport& transport, HttpRequest r) {
    // An empty result means that no callback came in time. A request that failed still gives an
    // answer, with status 0 and the reason in error, so tests check the optional first and the
    // status after it.
    std::optional<HttpResponse> answer;
    transport.send(std::move(r), [&answer](const HttpResponse& response) { answer = response; });
    if (!pollUntil(transport, [&] { return answer.has_value(); })) return std::nullopt;
    return answer;
}

// A port on 127.0.0.1 where nothing listens (bound for a moment, then let go).
int closedPort() {
    // The address is zeroed and its port stays 0, which asks the system to pick a free port.
    // getsockname then tells which one it was, in network byte order, hence the ntohs on return.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Formats a time the way HTTP headers write dates, in GMT whatever the local time zone: zero gives
// "Thu, 01 Jan 1970 00:00:00 GMT".
std::string httpDate(std::time_t when) {
    char text[64];
    std::tm parts{};
    gmtime_r(&when, &parts);
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return text;
}

class CurlTransportTest : public ::testing::Test {
protected:
    // Registers the routes before the server starts, so no request can arrive ahead of its
    // handler.
    void SetUp() override {
        auto& routes = server.routes();
        // Answers with the method, a space and the body, so a test can see from the answer what
        // the server took in. A GET without a body gives "GET " with the space at the end.
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.method + " " + req.body, "application/json");
        };
        routes.Get("/v1/echo", echo);
        routes.Post("/v1/echo", echo);
        routes.Put("/v1/echo", echo);
        routes.Get("/api/v1/echo", echo);
        routes.Get(R"(/v1/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content(R"({"error":"x"})", "application/json");
        });
        routes.Get(R"(/v1/n/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.matches[1], "text/plain");
        });
        routes.Get("/v1/retry-seconds", [](const httplib::Request&, httplib::Response& res) {
            res.status = 429;
            res.set_header("Retry-After", "7");
        });
        routes.Get("/v1/retry-date", [](const httplib::Request&, httplib::Response& res) {
            res.status = 503;
            // The date form of the header, 30 seconds ahead of the moment of the request.
            res.set_header("Retry-After", httpDate(std::time(nullptr) + 30));
        });
        routes.Get("/v1/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(5000, 'x'), "text/plain");
        });
        // Holds the request until the test opens the gate. This lets a test decide how long the
        // service stalls instead of relying on sleeps.
        routes.Get("/v1/stall", [this](const httplib::Request&, httplib::Response& res) {
            server.gate.pass();
            res.set_content("late", "text/plain");
        });
        base = server.start();
        // An empty address means that the server did not start. A fatal failure in SetUp keeps the
        // test body from running.
        ASSERT_FALSE(base.empty());
    }

    // The transports are locals of the test bodies or of helpers they call, so they are destroyed
    // before the server in the fixture.
    LocalServer<> server;
    std::string base;
};

TEST_F(CurlTransportTest, AnswersComeBackWithTheirStatusAndBody) {
    struct Case {
        const char* method;
        const char* path;
        const char* body;
        int status;
        const char* answer;
    };
    const Case cases[] = {
        {"GET", "/v1/echo", "", 200, "GET "},
        {"POST", "/v1/echo", R"({"name":"Ann"})", 200, R"(POST {"name":"Ann"})"},
        {"PUT", "/v1/echo", R"({"name":null})", 200, R"(PUT {"name":null})"},
        {"POST", "/v1/echo", "", 200, "POST "},
        {"GET", "/v1/status/404", "", 404, R"({"error":"x"})"},
        {"GET", "/v1/status/503", "", 503, R"({"error":"x"})"},
        {"GET", "/v1/nowhere", "", 404, ""},
    };
    CurlTransport transport(base);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        auto answer = exchange(transport, request(c.method, c.path, c.body));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        EXPECT_EQ(answer->body, c.answer);
        // -1 stands for an answer without a Retry-After header, since 0 would be a valid number of
        // seconds.
        EXPECT_EQ(answer->retryAfterSeconds, -1);
        // A 404 or 503 is still a complete answer from the service. The error text is for requests
        // that got none, so it stays empty here.
        EXPECT_EQ(answer->error, "");
    }
}

TEST_F(CurlTransportTest, SendsTheRequestsHeadersAsJson) {
    CurlTransport transport(base);
    HttpRequest r = request("POST", "/v1/echo", R"({"moves":"113"})");
    r.headers = {{"Authorization", "Bearer 0123abcd"}, {"X-Request-Id", "r-1"}};
    auto answer = exchange(transport, r);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, R"(POST {"moves":"113"})");

    auto received = server.received();
    // Exactly one entry: the request was neither repeated nor preceded by another.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].path, "/v1/echo");
    EXPECT_EQ(received[0].header("Authorization"), "Bearer 0123abcd");
    EXPECT_EQ(received[0].header("X-Request-Id"), "r-1");
    // The request did not set this header, so the transport must have added it.
    EXPECT_EQ(received[0].header("Content-Type"), "application/json");
    // libcurl can add "Expect: 100-continue" to a request with a body and then wait for the
    // server's go-ahead before sending it. No such header may go out.
    EXPECT_EQ(received[0].header("Expect"), "");
}

TEST_F(CurlTransportTest, PathsGoBelowTheBaseAddress) {
    // With or without the slash at the end of the base, the joined path must be the same, with no
    // double slash.
    for (const char* suffix : {"/api", "/api/"}) {
        SCOPED_TRACE(suffix);
        CurlTransport transport(base + suffix);
        auto answer = exchange(transport, request("GET", "/v1/echo"));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        // Both passes use the same server, so its log grows; the last entry belongs to this pass.
        EXPECT_EQ(server.received().back().path, "/api/v1/echo");
    }
}

TEST_F(CurlTransportTest, ManyRequestsKeepTheirOrderOnOneConnectionAndAnswerOnThePollingThread) {
    CurlTransport transport(base);
    constexpr int kCount = 40;
    std::vector<std::string> bodies;
    std::vector<std::thread::id> threads;
    for (int i = 0; i < kCount; ++i) {
        // The path is built at once from the current i, while the callback keeps references to the
        // two vectors, which outlive the polling below. They need no lock because callbacks come
        // on the polling thread, as the second vector proves.
        transport.send(request("GET", "/v1/n/" + std::to_string(i)), [&](const HttpResponse& response) {
            bodies.push_back(response.body);
            threads.push_back(std::this_thread::get_id());
        });
    }
    ASSERT_TRUE(pollUntil(transport, [&] { return bodies.size() == kCount; }));
    for (int i = 0; i < kCount; ++i) {
        // Answer number i carries the text of i, so one swapped pair would show up here.
        EXPECT_EQ(bodies[i], std::to_string(i));
        EXPECT_EQ(threads[i], std::this_thread::get_id());
    }
    auto received = server.received();
    ASSERT_EQ(received.size(), static_cast<std::size_t>(kCount));
    // The remote port is the client's end of the connection. One port for all forty requests shows
    // that the connection was reused.
    for (const auto& r : received) EXPECT_EQ(r.remotePort, received.front().remotePort) << "a new connection";
}

TEST_F(CurlTransportTest, AnAnswersCallbackMaySendTheNextRequest) {
    CurlTransport transport(base);
    std::vector<std::string> bodies;
    transport.send(request("GET", "/v1/n/1"), [&](const HttpResponse& first) {
        bodies.push_back(first.body);
        // This send happens while poll is still delivering the first answer, so poll must allow
        // the queue to grow under it and must not hold a lock that send needs.
        transport.send(request("GET", "/v1/n/2"), [&](const HttpResponse& second) { bodies.push_back(second.body); });
    });
    ASSERT_TRUE(pollUntil(transport, [&] { return bodies.size() == 2; }));
    EXPECT_EQ(bodies, (std::vector<std::string>{"1", "2"}));
}

TEST_F(CurlTransportTest, RetryAfterIsRead) {
    CurlTransport transport(base);
    auto seconds = exchange(transport, request("GET", "/v1/retry-seconds"));
    ASSERT_TRUE(seconds);
    EXPECT_EQ(seconds->status, 429);
    EXPECT_EQ(seconds->retryAfterSeconds, 7);

    auto date = exchange(transport, request("GET", "/v1/retry-date"));
    ASSERT_TRUE(date);
    EXPECT_EQ(date->status, 503);
    // The date has to be turned into seconds from now. Whole-second rounding and the time on the
    // way may take a little off the 30, so anything from 25 up is accepted, but never more than
    // 30.
    EXPECT_GE(date->retryAfterSeconds, 25);
    EXPECT_LE(date->retryAfterSeconds, 30);

    // The next answer has none: nothing is left over from the last one.
    auto none = exchange(transport, request("GET", "/v1/echo"));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->retryAfterSeconds, -1);
}

TEST_F(CurlTransportTest, ARefusedConnectionGivesStatusZeroWithTheReason) {
    // Nothing listens on this port, so the connection is refused and no HTTP status exists; 0
    // stands for that.
    CurlTransport transport("http://127.0.0.1:" + std::to_string(closedPort()));
    auto answer = exchange(transport, request("GET", "/v1/health"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 0);
    // The first letter is left out so that both "Connect" and "connect" match in libcurl's
    // message.
    EXPECT_NE(answer->error.find("onnect"), std::string::npos) << answer->error;
}

TEST_F(CurlTransportTest, ASlowAnswerTimesOutAndTheNextRequestStillGoes) {
    CurlTransport transport(base);
    HttpRequest slow = request("GET", "/v1/stall");
    // The gate is still closed, so the service cannot answer within these 200 ms and the timeout
    // is the only way for the request to end.
    slow.timeoutMs = 200;
    auto answer = exchange(transport, slow);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 0);
    EXPECT_NE(answer->error.find("timed out"), std::string::npos) << answer->error;

    // Lets the held handler finish. The request after it shows that a timeout does not leave the
    // transport unusable.
    server.gate.open();
    auto next = exchange(transport, request("GET", "/v1/echo"));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->status, 200);
}

TEST_F(CurlTransportTest, AnAnswerLongerThanTheLimitIsDropped) {
    // The limit is 1000 bytes and /v1/big sends 5000, so the transfer has to be given up partway.
    CurlTransport transport(base, CurlTransport::Limits{.connectTimeoutMs = 4000, .maxAnswerBytes = 1000});
    auto big = exchange(transport, request("GET", "/v1/big"));
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 0);
    // The part that had already come in is not handed over, so a caller cannot take a cut-off body
    // for a whole one.
    EXPECT_EQ(big->body, "");
    EXPECT_NE(big->error.find("longer than 1000 bytes"), std::string::npos) << big->error;

    auto small = exchange(transport, request("GET", "/v1/echo"));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->status, 200);
}

TEST_F(CurlTransportTest, MalformedRequestsFailWithoutReachingTheService) {
    struct Case {
        const char* what;
        HttpRequest request;
    };
    HttpRequest injected = request("GET", "/v1/echo");
    // Sent as it stands, this value would end its line early and add X-Admin as a header of its
    // own.
    injected.headers = {{"Authorization", "Bearer a\r\nX-Admin: 1"}};
    HttpRequest badName = request("GET", "/v1/echo");
    // Written out as "X-A: b: c", this would reach the server as a header X-A with another value.
    badName.headers = {{"X-A: b", "c"}};
    const Case cases[] = {
        {"a line break in a header", injected},
        {"a colon in a header's name", badName},
        {"a method of two words", request("GE T", "/v1/echo")},
        {"a method in lower case", request("get", "/v1/echo")},
        {"a path without its slash", request("GET", "v1/echo")},
        {"a space in the path", request("GET", "/v1/echo x")},
        {"a line break in the path", request("GET", "/v1/echo\r\nHost: x")},
    };
    CurlTransport transport(base);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto answer = exchange(transport, c.request);
        // Even a request that is turned down gets its callback through poll, so a caller waiting
        // for an answer is not left hanging.
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 0);
        EXPECT_FALSE(answer->error.empty());
    }
    // None of the malformed requests was sent, not even in a corrected form.
    EXPECT_TRUE(server.received().empty());

    // An empty base, one that is no address and one with another scheme. Constructing the
    // transport succeeds with each of them; the failure arrives as the answer to a request.
    for (const char* url : {"", "not an address", "ftp://127.0.0.1/"}) {
        SCOPED_TRACE(url);
        CurlTransport nowhere(url);
        auto answer = exchange(nowhere, request("GET", "/v1/health"));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 0);
        EXPECT_FALSE(answer->error.empty());
    }
}

TEST_F(CurlTransportTest, SendAndPollReturnAtOnceWhileTheServiceStalls) {
    CurlTransport transport(base);
    std::vector<std::string> bodies;
    transport.send(request("GET", "/v1/stall"), [&](const HttpResponse& r) { bodies.push_back(r.body); });
    // Waits until the handler really holds the first request. Without this the count of received
    // requests below would depend on timing.
    ASSERT_TRUE(server.gate.waitForSomeone());
    // The service holds the first request: more requests queue up behind it, and polling
    // finds nothing, without waiting for the service.
    for (int i = 0; i < 3; ++i) {
        transport.send(request("GET", "/v1/n/" + std::to_string(i)), [&](const HttpResponse& r) { bodies.push_back(r.body); });
        transport.poll();
    }
    EXPECT_TRUE(bodies.empty());
    // The three later requests wait on the client's side until the first is answered, so the
    // server has seen one request so far.
    EXPECT_EQ(server.received().size(), 1u);

    server.gate.open();
    ASSERT_TRUE(pollUntil(transport, [&] { return bodies.size() == 4; }));
    EXPECT_EQ(bodies, (std::vector<std::string>{"late", "0", "1", "2"}));
}

TEST_F(CurlTransportTest, DestroyingAbandonsTheRequestInFlightAndTheQueueWithoutCallingBack) {
    // Atomic because the transport is destroyed on another thread, and a wrong callback from there
    // would be counted on that thread.
    std::atomic<int> called{0};
    auto transport = std::make_unique<CurlTransport>(base);
    transport->send(request("GET", "/v1/echo"), [&](const HttpResponse&) { ++called; });
    transport->send(request("GET", "/v1/stall"), [&](const HttpResponse&) { ++called; });
    for (int i = 0; i < 5; ++i) transport->send(request("GET", "/v1/echo"), [&](const HttpResponse&) { ++called; });
    // Requests go out in order, so once the stalled one has reached the server, the echo before it
    // has been answered.
    ASSERT_TRUE(server.gate.waitForSomeone());

    // The first answer has come in but was never polled; the second is held by the service.
    // Destroying returns while the service still holds it.
    auto destroyed = std::async(std::launch::async, [&] { transport.reset(); });
    bool returned = destroyed.wait_for(5s) == std::future_status::ready;
    // The gate opens after the outcome has been recorded and before the wait without a limit, so
    // even a destructor that did wait for the service can finish and the test can report it.
    server.gate.open();
    destroyed.wait();
    EXPECT_TRUE(returned) << "the destructor waited for the service";
    EXPECT_EQ(called, 0);
    // The two are the answered echo and the stalled request; the five queued behind them were
    // dropped without being sent.
    EXPECT_EQ(server.received().size(), 2u);
}

}  // namespace
}  // namespace corvanta::curl
