// The service through its real HTTP layer on 127.0.0.1 (a free port), with cpp-httplib's
// client: the same answers as the handlers, the body limit, CORS, concurrent writers and
// the request log.
#include <gtest/gtest.h>

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "HttpServer.h"
#include "RequestLog.h"
#include "ScoreService.h"
#include "Solutions.h"
#include "core/CalendarDate.h"
#include "StoreKinds.h"
#include "store/SqliteStore.h"

namespace {

using nlohmann::json;
using namespace corvanta::scores;

// Runs a whole server for each test: SetUp opens a SQLite store in a temporary folder, builds the
// service on it and the HTTP server on the service, then runs the server on its own thread while
// the test body plays the client. The service and the server share one Metrics object and one log
// vector, so a test can check an answer, the database and the log of the same request. Log lines
// arrive from other threads, so the vector is reached through record() and log(), under a mutex.
// TearDown has to stop the server before it can join the thread.
class Http : public ::testing::Test {
protected:
    void SetUp() override {
        store_ = openSqliteStore(folder_.path());
        ServiceConfig config;
        // The one origin the CORS tests may expect to be allowed; another origin has to be
        // refused.
        config.origins = {"https://corvanta.example"};
        config.limits.keepResults = 100000;  // every submission stays, to be checked
        // The server gets the same callback below, so lines of both land in one vector in the
        // order they arrive.
        config.log = [this](const std::string& line) { record(line); };
        config.metrics = &metrics_;
        service_ = std::make_unique<ScoreService>(*store_, config);
        HttpOptions options;
        // Port 0 lets the system pick a free port, so test programs running side by side do not
        // collide.
        options.port = 0;
        // The metrics test expects this very number as the size of the worker pool: change both
        // together.
        options.threads = 16;
        options.metrics = &metrics_;
        options.log = [this](const std::string& line) { record(line); };
        server_ = std::make_unique<HttpServer>(*service_, options);
        // bind() returns the port really taken, before run() starts, so port_ is settled by the
        // time a test calls client().
        port_ = server_->bind();
        ASSERT_GT(port_, 0);
        // run() keeps its thread until the server is stopped, so it cannot be called on the test's
        // own thread.
        thread_ = std::thread([this] { server_->run(); });
    }

    void TearDown() override {
        // The order matters: joining first would wait for a run() that nothing has told to end.
        server_->stop();
        thread_.join();
    }

    // Each call makes a separate client with its own connection, so every thread of a test can
    // have one for itself.
    httplib::Client client() {
        httplib::Client c("127.0.0.1", port_);
        c.set_connection_timeout(5);
        c.set_read_timeout(10);
        // Turns off Nagle's algorithm, which may hold back a small write until the peer has
        // acknowledged the one before; that would slow tests that send many short requests.
        c.set_socket_options([](socket_t sock) {
            int on = 1;
            setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        });
        return c;
    }

    // Called on the threads that serve requests, while the test thread may be reading the log.
    void record(const std::string& line) {
        std::lock_guard lock(logMutex_);
        log_.push_back(line);
    }

    // Returns a copy made under the lock, so that a test can walk through the lines while new ones
    // are being added.
    std::vector<std::string> log() {
        std::lock_guard lock(logMutex_);
        return log_;
    }

    // Signs in; returns the token and id.
    std::pair<std::string, long long> signIn(httplib::Client& c, const std::string& body = "{}") {
        auto r = c.Post("/v1/players", body, "application/json");
        // EXPECT and a plain return, because gtest's ASSERT macros work only in functions that
        // return void. With no answer at all the caller gets an empty token and id 0.
        EXPECT_TRUE(r);
        if (!r) return {};
        EXPECT_EQ(r->status, 201);
        const json j = json::parse(r->body);
        return {j["token"], j["player"]["id"]};
    }

    // Members are destroyed in the reverse of this order: the server goes before the service it
    // refers to, the service before its store, and the metrics and the folder after their users.
    // Keep the order when adding a member.
    scorestest::TempFolder folder_;
    Metrics metrics_;
    std::unique_ptr<ScoreStore> store_;
    std::unique_ptr<ScoreService> service_;
    std::unique_ptr<HttpServer> server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

httplib::Headers bearer(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }

// One player from sign-up to the board. The token from signIn() goes with each later request, and
// the id it returned must come back both on the board and in the profile.
TEST_F(Http, SignInSubmitAndReadTheBoard) {
    auto c = client();
    const auto [token, id] = signIn(c, R"({"name": "Ann"})");
    auto r = c.Post("/v1/boards/taeasy/results", bearer(token),
                    json{{"moves", scorestest::shortestSolve(0)}, {"key", "http-key-1"}}.dump(), "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 201);
    EXPECT_EQ(r->get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(json::parse(r->body)["rank"], 1);
    r = c.Get("/v1/boards/taeasy?top=5", bearer(token));
    ASSERT_TRUE(r);
    // Compares the whole object, so a missing, changed or additional field fails the test. The
    // order of the keys does not matter.
    EXPECT_EQ(json::parse(r->body)["me"], (json{{"rank", 1}, {"id", id}, {"name", "Ann"}, {"score", 8}, {"tied", 0}}));
    r = c.Get("/v1/players/me", bearer(token));
    EXPECT_EQ(json::parse(r->body)["id"], id);

    // An unknown path and an unknown board under a known route must look the same to a client: 404
    // with the same error code.
    for (const char* path : {"/nothing", "/v1/boards/tanone"}) {
        r = c.Get(path);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 404) << path;
        EXPECT_EQ(json::parse(r->body)["error"], "not_found");
    }
    // This path exists for GET, so the wrong method has to give 405 and not 404, still with a JSON
    // error body.
    r = c.Delete("/v1/health");
    EXPECT_EQ(r->status, 405);
    EXPECT_EQ(json::parse(r->body)["error"], "method_not_allowed");
}

TEST_F(Http, BodyOverTheLimitIs413InJson) {
    auto c = client();
    const auto [token, id] = signIn(c);
    const std::string body = json{{"name", std::string(20000, 'a')}}.dump();
    httplib::Headers headers = bearer(token);
    // Without an Origin header in the request, the check of Access-Control-Allow-Origin below
    // would have nothing to answer to.
    headers.emplace("Origin", "https://corvanta.example");
    auto r = c.Put("/v1/players/me/name", headers, body, "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 413);
    const json j = json::parse(r->body, nullptr, false);
    EXPECT_EQ(j.value("error", ""), "too_large") << r->body;
    EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), "https://corvanta.example") << "a browser can read it";
    // The connection or a new one still serves.
    r = client().Get("/v1/health");
    // The temporary client is already gone here, but the result owns its response, so reading it
    // is still valid.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
}

TEST_F(Http, PreflightAndCorsHeaders) {
    auto c = client();
    auto r = c.Options("/v1/boards/taeasy/results",
                       {{"Origin", "https://corvanta.example"}, {"Access-Control-Request-Method", "POST"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 204);
    EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), "https://corvanta.example");
    // A refused origin must get no allow header either: the browser goes by that header when it
    // decides whether to send the real request.
    r = c.Options("/v1/boards/taeasy/results", {{"Origin", "https://other.example"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 403);
    EXPECT_FALSE(r->has_header("Access-Control-Allow-Origin"));
    r = c.Get("/v1/health", {{"Origin", "https://corvanta.example"}});
    EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), "https://corvanta.example");
    // The answer differs by origin, so Vary tells caches not to hand a copy made for one origin to
    // another.
    EXPECT_EQ(r->get_header_value("Vary"), "Origin");
}

// Eight players submit at the same time, 8 x 25 = 200 results. The test counts the 201 answers,
// then asks the store itself for each key, so an answer that was sent without its result being
// stored would show.
TEST_F(Http, ConcurrentSubmissionsAreAllRecorded) {
    constexpr int kClients = 8, kEach = 25;
    // Sized before the threads start: each thread writes its own element, so the vector never
    // reallocates under them and needs no lock.
    std::vector<std::pair<std::string, long long>> players(kClients);
    std::vector<std::thread> threads;
    std::atomic<int> created{0};
    for (int t = 0; t < kClients; ++t) {
        // t is captured by value because the loop goes on changing it. The other variables are
        // taken by reference and outlive the threads, which are joined below.
        threads.emplace_back([&, t] {
            auto c = client();
            c.set_keep_alive(true);
            players[t] = signIn(c);
            for (int i = 0; i < kEach; ++i) {
                // The thread and the submission number make each key unique, such as
                // c3-submission-7, so no submission can pass for a repeat of another.
                const std::string key = "c" + std::to_string(t) + "-submission-" + std::to_string(i);
                auto r = c.Post("/v1/boards/taeasy/results", bearer(players[t].first),
                                json{{"moves", scorestest::longerSolve(0, i % 5)}, {"key", key}}.dump(), "application/json");
                if (r && r->status == 201) ++created;
            }
        });
    }
    // Joining comes before the reads of players below, which have no lock of their own.
    for (auto& t : threads) t.join();
    EXPECT_EQ(created.load(), kClients * kEach);
    for (int t = 0; t < kClients; ++t)
        for (int i = 0; i < kEach; ++i)
            EXPECT_TRUE(store_->hasResult(players[t].second, "c" + std::to_string(t) + "-submission-" + std::to_string(i)));
    auto r = client().Get("/v1/boards/taeasy");
    const json board = json::parse(r->body);
    EXPECT_EQ(board["players"], kClients);
    // Equal scores share a rank, so the last of the eight entries, at index 7, must be first as
    // well. A rank of 8 here would mean that ties were being numbered one after another.
    EXPECT_EQ(board["top"][kClients - 1]["rank"], 1) << "every player's best is the shortest solve";
}

TEST_F(Http, LogHasOneLinePerRequestAndNoSecrets) {
    auto c = client();
    const auto [token, id] = signIn(c, R"({"name": "Zelda"})");
    c.Put("/v1/players/me/name", bearer(token), R"({"name": "Link"})", "application/json");
    c.Post("/v1/boards/taeasy/results", bearer(token),
           json{{"moves", scorestest::shortestSolve(0)}, {"key", "log-key-123"}}.dump(), "application/json");
    c.Get("/v1/players/me", bearer(token));
    // A token of 64 characters that was never handed out: the request has to fail with 401, and
    // its token must stay out of the log just like a valid one.
    c.Get("/v1/players/me", {{"Authorization", "Bearer " + std::string(64, 'f')}});
    c.Put("/v1/players/me/name", bearer(token), json{{"name", std::string(20000, 'q')}}.dump(), "application/json");
    std::vector<std::string> lines;
    // The logger runs after the answer is sent: wait a little for the last line.
    for (int i = 0; i < 100 && (lines = log()).size() < 7; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // One line for the sign-in and one for each of the six requests make seven. The loop above
    // waits about a second at most, 100 times 10 ms, and an ASSERT is needed because lines[0] is
    // read next.
    ASSERT_EQ(lines.size(), 7u);
    // Each request comes on a connection of its own, so that their lines may come in
    // any order (a line is written after its answer).
    EXPECT_EQ(lines[0], "signed in player " + std::to_string(id)) << "written before the answer";
    // A request line: the UTC time, the request's facts, its request id.
    const std::regex requestLine(R"((\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z) (.*ms 127\.0\.0\.1) id=[0-9a-f]+-[0-9a-f]+)");
    // Counts the request lines that begin with the prefix once the time is cut off. The sign-in
    // line does not fit the pattern and is left out. The space at the end of a prefix closes the
    // status, and the one after the path keeps "/v1/players" from matching "/v1/players/me".
    const auto count = [&](const std::string& prefix) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            std::smatch m;
            return std::regex_match(l, m, requestLine) && m[2].str().rfind(prefix, 0) == 0;
        });
    };
    EXPECT_EQ(count("POST /v1/players 201 "), 1);
    EXPECT_EQ(count("PUT /v1/players/me/name 200 "), 1);
    EXPECT_EQ(count("POST /v1/boards/taeasy/results 201 "), 1);
    EXPECT_EQ(count("GET /v1/players/me 200 "), 1);
    EXPECT_EQ(count("GET /v1/players/me 401 "), 1);
    EXPECT_EQ(count("PUT /v1/players/me/name 413 "), 1);
    // Each of these strings was sent or received in the requests above. Four letters of the
    // overlong name are enough to catch a log that keeps just a piece of a refused body.
    for (const std::string& line : lines) {
        for (const std::string& secret : {token, std::string(64, 'f'), std::string("Bearer"), std::string("Zelda"),
                                          std::string("Link"), std::string("log-key-123"), scorestest::shortestSolve(0),
                                          std::string("qqqq")})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

TEST_F(Http, RequestIdIsKeptWhenSaneAndEchoed) {
    auto c = client();
    auto r = c.Get("/v1/health", {{"X-Request-Id", "trace-42.a"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->get_header_value("X-Request-Id"), "trace-42.a");
    // A space, markup and an empty value: the server must put an id of its own in place of each,
    // and that id has to pass the same check that a client's id does.
    for (const char* insane : {"two words", "<b>", ""}) {
        r = c.Get("/v1/health", {{"X-Request-Id", insane}});
        ASSERT_TRUE(r);
        const std::string made = r->get_header_value("X-Request-Id");
        EXPECT_TRUE(isSaneRequestId(made)) << made;
        EXPECT_NE(made, insane);
    }
    std::vector<std::string> lines;
    // One request before the loop and three inside it, so four lines are awaited.
    for (int i = 0; i < 100 && (lines = log()).size() < 4; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find(" id=trace-42.a"), std::string::npos) << lines[0];
}

// The samples of a Prometheus text answer by name and labels ("name{a=\"b\"}"); every
// line must be a comment or a sample.
std::map<std::string, double> parseMetrics(const std::string& text) {
    std::map<std::string, double> samples;
    std::istringstream lines(text);
    std::string line;
    // Group 1 is the name with its labels and group 4 the value; groups 2 and 3 only hold the
    // label syntax. The line corvanta_workers{state="size"} 16 gives the key
    // corvanta_workers{state="size"} and the value 16.
    const std::regex sample(R"(([a-z_]+(\{[a-z_]+="[^"]*"(,[a-z_]+="[^"]*")*\})?) (-?[0-9.e+-]+|\+Inf))");
    while (std::getline(lines, line)) {
        if (line.rfind("# HELP ", 0) == 0 || line.rfind("# TYPE ", 0) == 0) continue;
        std::smatch m;
        EXPECT_TRUE(std::regex_match(line, m, sample)) << "not a sample: " << line;
        // A line that does not match leaves m empty. It has been reported as a failure above, and
        // the remaining lines are still read.
        if (!m.empty()) samples[m[1]] = std::stod(m[4]);
    }
    return samples;
}

TEST_F(Http, MetricsCountRoutesStatusesLatencyAndResults) {
    auto c = client();
    const auto [token, id] = signIn(c);
    c.Post("/v1/boards/taeasy/results", bearer(token),
           json{{"moves", scorestest::shortestSolve(0)}, {"key", "metrics-key-1"}}.dump(), "application/json");
    // These moves must be refused: the answer is a 400, and the outcome counter shows one
    // "refused" beside the one "verified".
    c.Post("/v1/boards/taeasy/results", bearer(token), json{{"moves", "U"}, {"key", "metrics-key-2"}}.dump(),
           "application/json");
    c.Get("/v1/boards/tahard");
    c.Get("/v1/boards/nowhere");
    c.Get("/no/such/path/12345");
    // A request is counted once its answer is sent: the client may have it a moment before.
    auto r = c.Get("/metrics");
    std::map<std::string, double> m;
    // Asks for /metrics until the sample reaches the value, 100 times at most, and leaves the last
    // reading in m. A sample not there yet reads as 0, since operator[] adds it. Running out of
    // tries is not reported here, so the checks that follow must judge the value.
    const auto settled = [&](const std::string& sample, double value) {
        for (int i = 0; i < 100; ++i) {
            r = c.Get("/metrics");
            if (!r) return;
            m = parseMetrics(r->body);
            if (m[sample] >= value) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    // Six requests: one sign-up, two submissions, two boards and the unknown path.
    settled("corvanta_http_request_duration_seconds_count", 6);
    settled("corvanta_results_total{outcome=\"refused\"}", 1);
    // The /metrics requests of the loop above are counted once their answers are out: one
    // more look, after a pause, sees all of them but itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    r = c.Get("/metrics");
    if (r) m = parseMetrics(r->body);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->get_header_value("Content-Type"), "text/plain; version=0.0.4; charset=utf-8");
    // Reads m by reference, so it sees the latest parse. A route that was never counted gives 0,
    // which then fails the comparison.
    const auto requests = [&](const std::string& route, int status) {
        return m["corvanta_http_requests_total{route=\"" + route + "\",status=\"" + std::to_string(status) + "\"}"];
    };
    EXPECT_EQ(requests("POST /v1/players", 201), 1);
    EXPECT_EQ(requests("POST /v1/boards/*/results", 201), 1);
    EXPECT_EQ(requests("POST /v1/boards/*/results", 400), 1);
    EXPECT_EQ(requests("GET /v1/boards/*", 200), 1);
    EXPECT_EQ(requests("GET /v1/boards/*", 404), 1) << "a board that is not there counts under its route";
    EXPECT_EQ(requests("unmatched", 404), 1) << "a path of no route is never a label of its own";
    // If raw paths became labels, each made-up path would add a new time series, and a client
    // could make the metrics grow without end.
    for (const auto& [name, value] : m) EXPECT_EQ(name.find("12345"), std::string::npos) << name;
    EXPECT_EQ(m["corvanta_results_total{outcome=\"verified\"}"], 1);
    EXPECT_EQ(m["corvanta_results_total{outcome=\"refused\"}"], 1);
    EXPECT_EQ(m["corvanta_workers{state=\"size\"}"], 16);
    // Zero even though this reading is itself a request: the one that asks must not show up as
    // busy.
    EXPECT_EQ(m["corvanta_workers{state=\"busy\"}"], 0);
    EXPECT_GE(m["corvanta_http_connections"], 1);

    // The histogram: cumulative buckets, +Inf the count, the count every request so far.
    double previous = 0;
    // The bound is printed with the stream's default format, so 0.5 gives "0.5" and 1.0 gives "1".
    // The server's text has to spell its bounds the same way or the lookup fails.
    for (double le : Metrics::kBuckets) {
        std::ostringstream name;
        name << "corvanta_http_request_duration_seconds_bucket{le=\"" << le << "\"}";
        ASSERT_TRUE(m.count(name.str())) << name.str();
        EXPECT_GE(m[name.str()], previous);
        previous = m[name.str()];
    }
    // The six requests, and the /metrics requests before this one while they settled.
    const double metricsAsked = m["corvanta_http_requests_total{route=\"GET /metrics\",status=\"200\"}"];
    // Both sides come from the same answer, so they agree however many polls it took. At least
    // three /metrics requests came before it, one at first and one from each settled() call, which
    // makes 6 + 3 = 9 the smallest total.
    EXPECT_EQ(m["corvanta_http_request_duration_seconds_bucket{le=\"+Inf\"}"], 6 + metricsAsked);
    EXPECT_EQ(m["corvanta_http_request_duration_seconds_count"], 6 + metricsAsked);
    EXPECT_GT(m["corvanta_http_request_duration_seconds_sum"], 0);

    // A forwarded request (a proxy on this machine) does not see them.
    r = c.Get("/metrics", {{"X-Forwarded-For", "203.0.113.9"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 404);
    // Refreshes m as well, so the last two checks read an answer newer than the forwarded request.
    settled("corvanta_http_requests_total{route=\"GET /metrics\",status=\"404\"}", 1);
    EXPECT_EQ(m["corvanta_http_requests_total{route=\"GET /metrics\",status=\"404\"}"], 1);
    EXPECT_GE(m["corvanta_http_requests_total{route=\"GET /metrics\",status=\"200\"}"], 1);
}

}  // namespace

namespace {

// A date's routes through the HTTP layer: odd paths as an attacker sends them, and the
// metrics that name the routes, never the dates.
TEST_F(Http, DailyRoutesAnswerOddPathsAndCountUnderTheirPatterns) {
    auto c = client();
    const auto [token, id] = signIn(c);
    // The day is taken in UTC, so the test does not depend on the machine's time zone.
    const std::string today = formatCalendarDate(utcCalendarDate(std::time(nullptr)));
    auto r = c.Get("/v1/daily/" + today);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << r->body;
    EXPECT_EQ(json::parse(r->body)["date"], today);
    // A NUL after the date, a digit written as a percent code, a day that the calendar does not
    // have, and a path of 4010 characters. The last is long but must still be read and answered
    // with a plain 404.
    const std::vector<std::string> unknown = {"/v1/daily/2026-12-31%00", "/v1/daily/%32026-12-31",
                                              "/v1/daily/2026-02-30/board", "/v1/daily/" + std::string(4000, '9')};
    for (const std::string& path : unknown) {
        r = c.Get(path);
        ASSERT_TRUE(r) << path;
        EXPECT_EQ(r->status, 404) << path.substr(0, 40);
        EXPECT_EQ(json::parse(r->body, nullptr, false).value("error", ""), "not_found");
    }
    // At 5010 characters the path itself is refused, with 414, so the server's limit lies between
    // this length and the one above.
    r = c.Get("/v1/daily/" + std::string(5000, '9'));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 414);
    // A new connection, so that the rest does not depend on what the 414 did to the old one.
    auto after = client();
    // A real calendar date, but far off: it gets 422 and its own error code, unlike the impossible
    // dates above, which are simply not found.
    r = after.Post("/v1/daily/9999-12-31/results", bearer(token), json{{"moves", "000"}, {"key", "far-date-key"}}.dump(),
                   "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 422);
    EXPECT_EQ(json::parse(r->body)["error"], "date_closed");

    std::map<std::string, double> m;
    for (int i = 0; i < 100; ++i) {
        r = after.Get("/metrics");
        ASSERT_TRUE(r);
        m = parseMetrics(r->body);
        // Waits for both counters, since one may be visible before the other.
        if (m["corvanta_daily_results_total{outcome=\"closed\"}"] >= 1 &&
            m["corvanta_http_requests_total{route=\"POST /v1/daily/*/results\",status=\"422\"}"] >= 1)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto requests = [&](const std::string& route, int status) {
        return m["corvanta_http_requests_total{route=\"" + route + "\",status=\"" + std::to_string(status) + "\"}"];
    };
    EXPECT_EQ(requests("GET /v1/daily/*", 200), 1);
    // Three of the four unknown paths; the fourth ends in /board and counts under that route
    // below. The 414 is not among them.
    EXPECT_EQ(requests("GET /v1/daily/*", 404), 3);
    EXPECT_EQ(requests("GET /v1/daily/*/board", 404), 1);
    EXPECT_EQ(requests("POST /v1/daily/*/results", 422), 1);
    EXPECT_EQ(m["corvanta_daily_results_total{outcome=\"closed\"}"], 1);
    EXPECT_EQ(m["corvanta_daily_puzzles_made_total"], 1) << "only today's puzzle was made";
    for (const auto& [name, value] : m) {
        EXPECT_EQ(name.find("9999"), std::string::npos) << name;
        EXPECT_EQ(name.find("2026"), std::string::npos) << name;
    }
}

}  // namespace
