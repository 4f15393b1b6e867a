// A database that does not answer: every endpoint says 503 and records nothing.
#include <gtest/gtest.h>

#include "ApiFixture.h"
#include "Solutions.h"

namespace {

using namespace corvanta::scores;

// A store whose database is gone: every call throws, as a lost connection does, with the
// cause a client may read.
class DeadStore final : public ScoreStore {
public:
    [[noreturn]] static void gone() { throw StoreError("connection refused by db.internal:5432", "the database is read-only"); }
    int schemaVersion() override { gone(); }
    std::optional<std::string> readinessProblem() override { return "the database cannot be reached"; }
    long long createPlayer(const std::string&, const std::optional<std::string>&, long long) override { gone(); }
    std::optional<PlayerRecord> findPlayer(const std::string&) override { gone(); }
    void setName(long long, const std::optional<std::string>&) override { gone(); }
    std::optional<PlayerRecord> playerById(long long) override { gone(); }
    bool replaceTokenHash(long long, const std::string&) override { gone(); }
    long long removeResults(long long) override { gone(); }
    ResultOutcome recordResult(const ResultRecord&) override { gone(); }
    BoardView board(const std::string&, int, std::optional<long long>) override { gone(); }
    bool hasResult(long long, const std::string&) override { gone(); }
    StarsOutcome addStars(long long, int, const std::string&, long long) override { gone(); }
    UnlockOutcome unlock(long long, const std::string&, const std::string&, long long) override { gone(); }
    std::vector<AchievementRecord> achievements(long long) override { gone(); }
    long long countRequest(const std::string&, long long, long long) override { gone(); }
};

TEST(StoreFailure, HealthStillSaysTheProcessRuns) {
    DeadStore store;
    ScoreService service(store, {});
    ApiRequest r;
    r.method = "GET";
    r.path = "/v1/health";
    r.peer = "127.0.0.1";
    EXPECT_EQ(service.handle(r).status, 200);
}

TEST(StoreFailure, EveryEndpointAnswers503) {
    DeadStore store;
    ScoreService service(store, {});
    const std::string token = std::string(64, 'a');
    const struct {
        const char* method;
        const char* path;
        std::string body;
    } calls[] = {
        {"GET", "/v1/ready", ""},
        {"POST", "/v1/players", "{}"},
        {"GET", "/v1/players/me", ""},
        {"PUT", "/v1/players/me/name", R"({"name": "Ann"})"},
        {"POST", "/v1/boards/taeasy/results", nlohmann::json{{"moves", scorestest::shortestSolve(0)}, {"key", "dead-key-1"}}.dump()},
        {"GET", "/v1/boards/taeasy", ""},
        {"POST", "/v1/players/me/stars", R"({"stars": 3, "key": "dead-key-2"})"},
        {"POST", "/v1/players/me/achievements/stagemodeclear", R"({"key": "dead-key-3"})"},
        {"GET", "/v1/players/me/achievements", ""},
    };
    for (const auto& c : calls) {
        ApiRequest r;
        r.method = c.method;
        r.path = c.path;
        r.body = c.body;
        r.peer = "127.0.0.1";
        r.headers = {{"Authorization", "Bearer " + token}};
        const ApiResponse answer = service.handle(r);
        EXPECT_EQ(answer.status, 503) << c.path;
        const nlohmann::json body = scorestest::checkAnswer(answer);
        EXPECT_EQ(body.value("error", ""), "unavailable") << c.path;
        EXPECT_FALSE(body.value("cause", "").empty()) << c.path << ": a 503 says why";
        if (std::string(c.path) != "/v1/ready") {
            EXPECT_EQ(body.value("message", ""), "the database is read-only; try again later") << c.path;
            EXPECT_EQ(body.value("cause", ""), "the database is read-only") << c.path;
        }
        EXPECT_EQ(answer.body.find("db.internal"), std::string::npos) << "no database detail leaks";
    }
}

}  // namespace
