/*
 * Drives a score service in-process for the API tests, with no network between them. Each request
 * built here goes straight to the service's handler, and its answer passes the general checks
 * before the test sees it. Store, settings, clock value and captured log lines belong to the
 * fixture, so the service can be rebuilt around them in mid-test.
 */
#include "ApiFixture.h"

#include <set>

namespace scorestest {

using corvanta::scores::ApiRequest;
using corvanta::scores::ApiResponse;

json checkAnswer(const ApiResponse& response) {
    static const std::set<int> documented{200, 201, 204, 400, 401, 403, 404, 405, 409, 413, 422, 429, 503};
    EXPECT_TRUE(documented.count(response.status)) << "status " << response.status;
    if (response.status == 204) {
        EXPECT_TRUE(response.body.empty());
        return nullptr;
    }
    // With exceptions off, malformed JSON gives a discarded value, which is no object: the test
    // fails here but runs on with an empty object.
    const json body = json::parse(response.body, nullptr, false);
    EXPECT_TRUE(body.is_object()) << response.body;
    if (!body.is_object()) return json::object();
    if (response.status >= 400) {
        EXPECT_TRUE(body.contains("error") && body["error"].is_string()) << response.body;
        EXPECT_TRUE(body.contains("message") && body["message"].is_string()) << response.body;
    }
    EXPECT_EQ(corvanta::scores::findHeader(response.headers, "Content-Type").value_or(""), "application/json");
    return body;
}

void ApiFixture::SetUp() {
    store_ = GetParam().open(folder_.path());
    GetParam().wipe();
    // Read at each call, so a test moves time by changing now_, without a new service.
    config_.clock = [this] { return now_; };
    config_.log = [this](const std::string& line) { events_.push_back(line); };
    service_ = std::make_unique<corvanta::scores::ScoreService>(*store_, config_);
}

void ApiFixture::TearDown() {
    // The service holds a reference to the store, so it goes first.
    service_.reset();
    store_.reset();
}

void ApiFixture::configure(const std::function<void(corvanta::scores::ServiceConfig&)>& change) {
    change(config_);
    // Changes add up over calls, since config_ is kept; the store stays open.
    service_ = std::make_unique<corvanta::scores::ScoreService>(*store_, config_);
}

void ApiFixture::reopen() {
    service_.reset();
    store_.reset();
    store_ = GetParam().open(folder_.path());
    service_ = std::make_unique<corvanta::scores::ScoreService>(*store_, config_);
}

ApiResponse ApiFixture::call(const std::string& method, const std::string& target, const std::string& body,
                             const std::string& token, const corvanta::scores::HeaderList& headers,
                             const std::string& peer) {
    ApiRequest r;
    r.method = method;
    const size_t q = target.find('?');
    // "/a?b=1" gives path "/a" and query text "b=1"; without a '?', npos takes the whole target.
    r.path = target.substr(0, q);
    if (q != std::string::npos) r.query = corvanta::scores::parseQuery(target.substr(q + 1));
    r.headers = headers;
    if (!token.empty()) r.headers.emplace_back("Authorization", "Bearer " + token);
    r.body = body;
    r.peer = peer;
    ApiResponse response = service_->handle(r);
    checkAnswer(response);
    return response;
}

json ApiFixture::parse(const ApiResponse& response) { return json::parse(response.body, nullptr, false); }

TestPlayer ApiFixture::signIn(const std::optional<std::string>& name) {
    const ApiResponse r = call("POST", "/v1/players", name ? json{{"name", *name}}.dump() : "{}");
    EXPECT_EQ(r.status, 201) << r.body;
    const json j = parse(r);
    // An error answer has no player or token to read.
    if (r.status != 201) return {};
    return {j["player"]["id"].get<long long>(), j["token"].get<std::string>()};
}

ApiResponse ApiFixture::submit(const TestPlayer& player, const std::string& board, const std::string& moves,
                               const std::string& key) {
    // Pass a key to repeat an earlier submission's; an empty one gets a new key.
    return call("POST", "/v1/boards/" + board + "/results",
                json{{"moves", moves}, {"key", key.empty() ? freshKey() : key}}.dump(), player.token);
}

std::string ApiFixture::freshKey() { return "test-key-" + std::to_string(++keys_); }

}  // namespace scorestest
