// The score service's handlers on any request. The input is a request as text:
//   METHOD PATH[?QUERY]
//   Name: value          (any number of header lines)
//                        (an empty line)
//   body
// "$TOKEN" anywhere stands for the token of a player made at start, so that inputs reach
// the signed-in endpoints. The handlers run over a SQLite store in a temporary folder.
// Whatever the input: no crash, and every answer is a JSON object with a status the API
// documents ("error" and "message" strings on failures; 204 alone has no body).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "Puzzles.h"
#include "ScoreService.h"
#include "Tokens.h"
#include "store/SqliteStore.h"

namespace {

using namespace corvanta::scores;

[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "score request invariant broken: %s %s\n", what, detail.c_str());
    std::abort();
}

struct World {
    std::string folder;
    std::unique_ptr<ScoreStore> store;
    std::unique_ptr<ScoreService> service;
    std::string token;
    long long now = 1'798'718'400;  // 2026-12-31 12:00 UTC: three dates take results

    World() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-score-request-XXXXXX").string();
        if (!mkdtemp(pattern.data())) fail("cannot make a folder", pattern);
        folder = pattern;
        store = openSqliteStore(folder);
        ServiceConfig config;
        config.origins = {"https://corvanta.example"};
        config.trustedProxies = {"10.0.0.1"};
        // Each input is a minute later: the rate limits start afresh, as they would for a
        // slow client, so that inputs reach the endpoints.
        config.clock = [this] { return now; };
        // Every date's puzzle is the easy time-attack board: the requests are under test
        // here, not the generator, and a made puzzle costs no solver run.
        config.dailyPuzzles = [](const CalendarDate& date) {
            const Puzzle& p = puzzle(0);
            return DailyPuzzle{date, p.borders, p.pieces, p.optimum, 0};
        };
        service = std::make_unique<ScoreService>(*store, config);
        token = newToken();
        store->createPlayer(sha256Hex(token), std::string("Fuzz"), now);
        store->addStars(1, 9, "fuzz-stars", now);
    }
    ~World() {
        service.reset();
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

World& world() {
    static World w;
    return w;
}

std::string substituteToken(std::string text, const std::string& token) {
    for (size_t at = text.find("$TOKEN"); at != std::string::npos; at = text.find("$TOKEN", at + token.size()))
        text.replace(at, 6, token);
    return text;
}

ApiRequest decode(const std::string& input) {
    ApiRequest r;
    r.peer = "127.0.0.1";
    size_t pos = 0;
    const auto nextLine = [&](std::string& line) {
        if (pos > input.size()) return false;
        size_t end = input.find('\n', pos);
        if (end == std::string::npos) end = input.size();
        line = input.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        pos = end + 1;
        return true;
    };
    std::string line;
    if (!nextLine(line)) return r;
    const size_t space = line.find(' ');
    r.method = line.substr(0, space);
    const std::string target = space == std::string::npos ? "" : line.substr(space + 1);
    const size_t q = target.find('?');
    r.path = target.substr(0, q);
    if (q != std::string::npos) r.query = parseQuery(target.substr(q + 1));
    while (nextLine(line) && !line.empty()) {
        const size_t colon = line.find(':');
        std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
        if (!value.empty() && value.front() == ' ') value.erase(0, 1);
        if (line.rfind("Peer:", 0) == 0)
            r.peer = value;
        else
            r.headers.emplace_back(line.substr(0, colon), value);
    }
    if (pos < input.size()) r.body = input.substr(pos);
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = world();
    w.now += 61;
    const ApiRequest request = decode(substituteToken(std::string(reinterpret_cast<const char*>(data), size), w.token));
    const ApiResponse response = w.service->handle(request);

    static const std::set<int> documented{200, 201, 204, 400, 401, 403, 404, 405, 409, 413, 422, 429, 503};
    if (!documented.count(response.status)) fail("undocumented status", std::to_string(response.status));
    if (response.status == 503) fail("the store failed", response.body);
    if (response.status == 204) {
        if (!response.body.empty()) fail("a 204 with a body", response.body);
        return 0;
    }
    const nlohmann::json body = nlohmann::json::parse(response.body, nullptr, false);
    if (!body.is_object()) fail("an answer that is not a JSON object", response.body);
    if (response.status >= 400) {
        if (!body.contains("error") || !body["error"].is_string() || !body.contains("message") ||
            !body["message"].is_string())
            fail("an error without its code and message", response.body);
    }
    if (response.body.find(w.token) != std::string::npos && request.path != "/v1/players")
        fail("a token in an answer", response.body);
    return 0;
}
