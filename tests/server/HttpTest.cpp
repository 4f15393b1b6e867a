// The service through its real HTTP layer on 127.0.0.1 (a free port), with cpp-httplib's
// client: the same answers as the handlers, the body limit, CORS, concurrent writers and
// the request log.
#include <gtest/gtest.h>

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "HttpServer.h"
#include "ScoreService.h"
#include "Solutions.h"
#include "StoreKinds.h"
#include "store/SqliteStore.h"

namespace {

using nlohmann::json;
using namespace corvanta::scores;

class Http : public ::testing::Test {
protected:
    void SetUp() override {
        store_ = openSqliteStore(folder_.path());
        ServiceConfig config;
        config.origins = {"https://corvanta.example"};
        config.log = [this](const std::string& line) { record(line); };
        service_ = std::make_unique<ScoreService>(*store_, config);
        HttpOptions options;
        options.port = 0;
        options.threads = 16;
        options.log = [this](const std::string& line) { record(line); };
        server_ = std::make_unique<HttpServer>(*service_, options);
        port_ = server_->bind();
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_->run(); });
    }

    void TearDown() override {
        server_->stop();
        thread_.join();
    }

    httplib::Client client() {
        httplib::Client c("127.0.0.1", port_);
        c.set_connection_timeout(5);
        c.set_read_timeout(10);
        c.set_socket_options([](socket_t sock) {
            int on = 1;
            setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        });
        return c;
    }

    void record(const std::string& line) {
        std::lock_guard lock(logMutex_);
        log_.push_back(line);
    }

    std::vector<std::string> log() {
        std::lock_guard lock(logMutex_);
        return log_;
    }

    // Signs in; returns the token and id.
    std::pair<std::string, long long> signIn(httplib::Client& c, const std::string& body = "{}") {
        auto r = c.Post("/v1/players", body, "application/json");
        EXPECT_TRUE(r);
        if (!r) return {};
        EXPECT_EQ(r->status, 201);
        const json j = json::parse(r->body);
        return {j["token"], j["player"]["id"]};
    }

    scorestest::TempFolder folder_;
    std::unique_ptr<ScoreStore> store_;
    std::unique_ptr<ScoreService> service_;
    std::unique_ptr<HttpServer> server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

httplib::Headers bearer(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }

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
    EXPECT_EQ(json::parse(r->body)["me"], (json{{"rank", 1}, {"id", id}, {"name", "Ann"}, {"score", 8}, {"tied", 0}}));
    r = c.Get("/v1/players/me", bearer(token));
    EXPECT_EQ(json::parse(r->body)["id"], id);

    for (const char* path : {"/nothing", "/v1/boards/tanone"}) {
        r = c.Get(path);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 404) << path;
        EXPECT_EQ(json::parse(r->body)["error"], "not_found");
    }
    r = c.Delete("/v1/health");
    EXPECT_EQ(r->status, 405);
    EXPECT_EQ(json::parse(r->body)["error"], "method_not_allowed");
}

TEST_F(Http, BodyOverTheLimitIs413InJson) {
    auto c = client();
    const auto [token, id] = signIn(c);
    const std::string body = json{{"name", std::string(20000, 'a')}}.dump();
    httplib::Headers headers = bearer(token);
    headers.emplace("Origin", "https://corvanta.example");
    auto r = c.Put("/v1/players/me/name", headers, body, "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 413);
    const json j = json::parse(r->body, nullptr, false);
    EXPECT_EQ(j.value("error", ""), "too_large") << r->body;
    EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), "https://corvanta.example") << "a browser can read it";
    // The connection or a new one still serves.
    r = client().Get("/v1/health");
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
    r = c.Options("/v1/boards/taeasy/results", {{"Origin", "https://other.example"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 403);
    EXPECT_FALSE(r->has_header("Access-Control-Allow-Origin"));
    r = c.Get("/v1/health", {{"Origin", "https://corvanta.example"}});
    EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), "https://corvanta.example");
    EXPECT_EQ(r->get_header_value("Vary"), "Origin");
}

TEST_F(Http, ConcurrentSubmissionsAreAllRecorded) {
    constexpr int kClients = 8, kEach = 25;
    std::vector<std::pair<std::string, long long>> players(kClients);
    std::vector<std::thread> threads;
    std::atomic<int> created{0};
    for (int t = 0; t < kClients; ++t) {
        threads.emplace_back([&, t] {
            auto c = client();
            c.set_keep_alive(true);
            players[t] = signIn(c);
            for (int i = 0; i < kEach; ++i) {
                const std::string key = "c" + std::to_string(t) + "-submission-" + std::to_string(i);
                auto r = c.Post("/v1/boards/taeasy/results", bearer(players[t].first),
                                json{{"moves", scorestest::longerSolve(0, i % 5)}, {"key", key}}.dump(), "application/json");
                if (r && r->status == 201) ++created;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(created.load(), kClients * kEach);
    for (int t = 0; t < kClients; ++t)
        for (int i = 0; i < kEach; ++i)
            EXPECT_TRUE(store_->hasResult(players[t].second, "c" + std::to_string(t) + "-submission-" + std::to_string(i)));
    auto r = client().Get("/v1/boards/taeasy");
    const json board = json::parse(r->body);
    EXPECT_EQ(board["players"], kClients);
    EXPECT_EQ(board["top"][kClients - 1]["rank"], 1) << "every player's best is the shortest solve";
}

TEST_F(Http, LogHasOneLinePerRequestAndNoSecrets) {
    auto c = client();
    const auto [token, id] = signIn(c, R"({"name": "Zelda"})");
    c.Put("/v1/players/me/name", bearer(token), R"({"name": "Link"})", "application/json");
    c.Post("/v1/boards/taeasy/results", bearer(token),
           json{{"moves", scorestest::shortestSolve(0)}, {"key", "log-key-123"}}.dump(), "application/json");
    c.Get("/v1/players/me", bearer(token));
    c.Get("/v1/players/me", {{"Authorization", "Bearer " + std::string(64, 'f')}});
    c.Put("/v1/players/me/name", bearer(token), json{{"name", std::string(20000, 'q')}}.dump(), "application/json");
    std::vector<std::string> lines;
    // The logger runs after the answer is sent: wait a little for the last line.
    for (int i = 0; i < 100 && (lines = log()).size() < 7; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(lines.size(), 7u);
    // Each request comes on a connection of its own, so that their lines may come in
    // any order (a line is written after its answer).
    EXPECT_EQ(lines[0], "signed in player " + std::to_string(id)) << "written before the answer";
    const auto count = [&](const std::string& prefix) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.rfind(prefix, 0) == 0 && l.size() > prefix.size() && l.find("ms 127.0.0.1") != std::string::npos;
        });
    };
    EXPECT_EQ(count("POST /v1/players 201 "), 1);
    EXPECT_EQ(count("PUT /v1/players/me/name 200 "), 1);
    EXPECT_EQ(count("POST /v1/boards/taeasy/results 201 "), 1);
    EXPECT_EQ(count("GET /v1/players/me 200 "), 1);
    EXPECT_EQ(count("GET /v1/players/me 401 "), 1);
    EXPECT_EQ(count("PUT /v1/players/me/name 413 "), 1);
    for (const std::string& line : lines) {
        for (const std::string& secret : {token, std::string(64, 'f'), std::string("Bearer"), std::string("Zelda"),
                                          std::string("Link"), std::string("log-key-123"), scorestest::shortestSolve(0),
                                          std::string("qqqq")})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

}  // namespace
