#pragma once
// A transport for the network kit's tests: every request is answered on the next poll()
// by a small in-memory score service that keeps players, results, stars and unlocks by
// idempotency key as the real one does, or by a scripted answer queued ahead of it. The
// service can be down (no answer), and can record a request but lose its answer.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/network_kit/HttpTransport.h"

namespace netkittest {

using corvanta::network_kit::HttpRequest;
using corvanta::network_kit::HttpResponse;
using corvanta::network_kit::HttpTransport;

struct Recorded {
    long long player = 0;
    std::string kind;  // "result", "stars", "achievement"
    std::string detail;  // board:moves, the stars, the name
    std::string key;
};

class FakeScoreService {
public:
    // Every request seen, in order.
    std::vector<HttpRequest> requests;
    // What was counted (one entry per key and player).
    std::vector<Recorded> recorded;
    // Tokens of the players made, by id.
    std::map<long long, std::string> players;
    // Their names (none until one is set).
    std::map<long long, std::optional<std::string>> names;
    // The next answers, given instead of the service's own (and recording nothing).
    std::deque<HttpResponse> scripted;
    bool down = false;             // every request answers status 0
    int loseAnswers = 0;           // this many requests are recorded but answered status 0
    // The board's answer for GET /v1/boards/..., as the service would send it.
    std::string boardAnswer = R"({"board":"taeasy","players":0,"top":[],"me":null})";
    // Fields added to the answer of each result recorded (its rank on the board, say).
    nlohmann::json resultAnswer = nlohmann::json::object();

    // Sees every request as it arrives.
    std::function<void(const HttpRequest&)> onRequest;

    HttpResponse handle(const HttpRequest& request) {
        requests.push_back(request);
        if (onRequest) onRequest(request);
        if (down) return {0, "", -1, "connection refused"};
        if (!scripted.empty()) {
            HttpResponse r = scripted.front();
            scripted.pop_front();
            return r;
        }
        HttpResponse r = answer(request);
        if (loseAnswers > 0) {
            --loseAnswers;
            return {0, "", -1, "timed out"};
        }
        return r;
    }

    // The requests of one path (for counting).
    size_t countOf(const std::string& path) const {
        size_t n = 0;
        for (const HttpRequest& r : requests) n += r.path == path;
        return n;
    }

private:
    static HttpResponse error(int status, const char* code) {
        return {status, nlohmann::json{{"error", code}, {"message", code}}.dump(), -1, ""};
    }
    std::optional<long long> playerOf(const HttpRequest& request) const {
        for (const auto& [name, value] : request.headers) {
            if (name != "Authorization") continue;
            for (const auto& [id, token] : players) {
                if (value == "Bearer " + token) return id;
            }
        }
        return std::nullopt;
    }
    nlohmann::json playerJson(long long player) const {
        auto it = names.find(player);
        const bool named = it != names.end() && it->second;
        return {{"id", player}, {"name", named ? nlohmann::json(*it->second) : nlohmann::json(nullptr)}};
    }
    HttpResponse record(long long player, const std::string& kind, const std::string& detail,
                        const nlohmann::json& body) {
        if (!body.contains("key") || !body["key"].is_string()) return error(400, "bad_key");
        const std::string key = body["key"];
        nlohmann::json answer = kind == "result" ? resultAnswer : nlohmann::json::object();
        for (const Recorded& r : recorded) {
            if (r.player == player && r.key == key) {
                answer["duplicate"] = true;
                return {200, answer.dump(), -1, ""};
            }
        }
        recorded.push_back({player, kind, detail, key});
        answer["duplicate"] = false;
        return {201, answer.dump(), -1, ""};
    }
    HttpResponse answer(const HttpRequest& request) {
        if (request.method == "POST" && request.path == "/v1/players") {
            const long long id = static_cast<long long>(players.size()) + 1;
            players[id] = "token-" + std::to_string(id);
            return {201, nlohmann::json{{"player", playerJson(id)}, {"token", players[id]}}.dump(), -1, ""};
        }
        if (request.method == "GET" && request.path.rfind("/v1/boards/", 0) == 0) return {200, boardAnswer, -1, ""};
        if (request.method == "GET" && request.path.rfind("/v1/daily/", 0) == 0) return {200, boardAnswer, -1, ""};
        const std::optional<long long> player = playerOf(request);
        if (!player) return error(401, "unauthorized");
        if (request.method == "GET" && request.path == "/v1/players/me") return {200, playerJson(*player).dump(), -1, ""};
        const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
        if (!body.is_object()) return error(400, "bad_request");
        const std::string boards = "/v1/boards/", achievements = "/v1/players/me/achievements/", daily = "/v1/daily/";
        if (request.method == "POST" && request.path.rfind(daily, 0) == 0) {
            const std::string date = request.path.substr(daily.size(), request.path.find("/results") - daily.size());
            return record(*player, "result", "daily-" + date + ":" + body.value("moves", ""), body);
        }
        if (request.path.rfind(boards, 0) == 0) {
            const std::string board = request.path.substr(boards.size(), request.path.find("/results") - boards.size());
            return record(*player, "result", board + ":" + body.value("moves", ""), body);
        }
        if (request.method == "PUT" && request.path == "/v1/players/me/name") {
            auto name = body.find("name");
            if (name == body.end() || !(name->is_null() || name->is_string())) return error(400, "bad_request");
            if (name->is_string() && name->get<std::string>().empty()) return error(400, "name_invalid");
            names[*player] = name->is_string() ? std::optional<std::string>(name->get<std::string>()) : std::nullopt;
            return {200, playerJson(*player).dump(), -1, ""};
        }
        if (request.path == "/v1/players/me/stars") {
            return record(*player, "stars", std::to_string(body.value("stars", 0)), body);
        }
        if (request.path.rfind(achievements, 0) == 0) {
            return record(*player, "achievement", request.path.substr(achievements.size()), body);
        }
        return error(404, "not_found");
    }
};

// Answers each request on the poll after it was sent, from the service (which outlives it).
class ScriptedTransport : public HttpTransport {
public:
    explicit ScriptedTransport(FakeScoreService& service) : service_(service) {}
    void send(HttpRequest request, Done done) override { waiting_.push_back({std::move(request), std::move(done)}); }
    void poll() override {
        std::deque<Waiting> now;
        now.swap(waiting_);
        for (Waiting& w : now) w.done(service_.handle(w.request));
    }

private:
    struct Waiting {
        HttpRequest request;
        Done done;
    };
    FakeScoreService& service_;
    std::deque<Waiting> waiting_;
};

}  // namespace netkittest
