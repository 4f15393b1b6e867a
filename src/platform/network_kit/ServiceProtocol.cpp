#include "platform/network_kit/ServiceProtocol.h"

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>

namespace corvanta::network_kit::protocol {

namespace {

using nlohmann::json;

std::string dump(const json& doc) { return doc.dump(-1, ' ', false, json::error_handler_t::replace); }

HttpRequest withBody(const char* method, std::string path, const json& body, const std::string& token) {
    HttpRequest request;
    request.method = method;
    request.path = std::move(path);
    request.body = dump(body);
    if (!token.empty()) request.headers.emplace_back("Authorization", "Bearer " + token);
    return request;
}

HttpRequest post(std::string path, const json& body, const std::string& token) {
    return withBody("POST", std::move(path), body, token);
}

HttpRequest get(std::string path, const std::string& token) {
    HttpRequest request;
    request.method = "GET";
    request.path = std::move(path);
    if (!token.empty()) request.headers.emplace_back("Authorization", "Bearer " + token);
    return request;
}

// The body of a successful answer as a JSON object, or a discarded value.
json objectOf(const HttpResponse& response) {
    if (!isSuccess(response.status)) return json(json::value_t::discarded);
    json doc = json::parse(response.body, nullptr, false);
    if (!doc.is_object()) return json(json::value_t::discarded);
    return doc;
}

std::optional<int> intField(const json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    if (it->is_number_unsigned() && it->get<unsigned long long>() > static_cast<unsigned long long>(INT_MAX)) {
        return std::nullopt;
    }
    const long long value = it->get<long long>();
    if (value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

// A player's number: a positive integer that fits a long long.
std::optional<long long> idField(const json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    if (it->is_number_unsigned() && it->get<unsigned long long>() > static_cast<unsigned long long>(LLONG_MAX)) {
        return std::nullopt;
    }
    const long long value = it->get<long long>();
    if (value <= 0) return std::nullopt;
    return value;
}

// The "name" field of a player: a text, or null for none; false when it is neither.
bool nameField(const json& object, std::optional<std::string>& name) {
    auto it = object.find("name");
    if (it == object.end() || !(it->is_null() || it->is_string())) return false;
    name = it->is_string() ? std::optional<std::string>(it->get<std::string>()) : std::nullopt;
    return true;
}

std::optional<PlayerAnswer> playerOf(const json& doc) {
    if (!doc.is_object()) return std::nullopt;
    PlayerAnswer player;
    const std::optional<long long> id = idField(doc, "id");
    if (!id || !nameField(doc, player.name)) return std::nullopt;
    player.id = *id;
    return player;
}

std::optional<BoardEntry> entryOf(const json& e) {
    if (!e.is_object()) return std::nullopt;
    const std::optional<int> rank = intField(e, "rank");
    const std::optional<int> score = intField(e, "score");
    BoardEntry entry;
    if (!rank || !score || !nameField(e, entry.name)) return std::nullopt;
    entry.rank = *rank;
    entry.score = *score;
    auto id = e.find("id");
    if (id != e.end() && id->is_number_integer() && !id->is_number_unsigned()) entry.playerId = id->get<long long>();
    if (id != e.end() && id->is_number_unsigned() && id->get<unsigned long long>() <= LLONG_MAX) {
        entry.playerId = id->get<long long>();
    }
    if (const std::optional<int> tied = intField(e, "tied"); tied && *tied >= 0) entry.tied = *tied;
    return entry;
}

}  // namespace

bool isSuccess(int status) { return status >= 200 && status < 300; }

bool isRetryable(int status) { return status == 0 || status == 429 || (status >= 500 && status < 600); }

HttpRequest signUp() { return post("/v1/players", json::object(), ""); }

std::string dailyDateOf(const std::string& board) {
    static constexpr const char* kPrefix = "daily-";
    static constexpr size_t kPrefixLength = 6;
    if (board.size() != kPrefixLength + 10 || board.compare(0, kPrefixLength, kPrefix) != 0) return "";
    const std::string date = board.substr(kPrefixLength);
    // YYYY-MM-DD in digits; whether it is a real date is the service's to say.
    for (size_t i = 0; i < date.size(); ++i) {
        const bool dash = i == 4 || i == 7;
        if (dash ? date[i] != '-' : (date[i] < '0' || date[i] > '9')) return "";
    }
    return date;
}

HttpRequest submitResult(const std::string& board, const std::string& moves, const std::string& key,
                         const std::string& token) {
    const std::string date = dailyDateOf(board);
    const std::string path = date.empty() ? "/v1/boards/" + board + "/results" : "/v1/daily/" + date + "/results";
    return post(path, {{"moves", moves}, {"key", key}}, token);
}

HttpRequest grantStars(int stars, const std::string& key, const std::string& token) {
    return post("/v1/players/me/stars", {{"stars", stars}, {"key", key}}, token);
}

HttpRequest unlockAchievement(const std::string& name, const std::string& key, const std::string& token) {
    return post("/v1/players/me/achievements/" + name, {{"key", key}}, token);
}

HttpRequest readBoard(const std::string& board, int top, const std::string& token) {
    const std::string date = dailyDateOf(board);
    const std::string path = date.empty() ? "/v1/boards/" + board : "/v1/daily/" + date + "/board";
    return get(path + "?top=" + std::to_string(top), token);
}

HttpRequest readPlayer(const std::string& token) { return get("/v1/players/me", token); }

HttpRequest setName(const std::optional<std::string>& name, const std::string& token) {
    return withBody("PUT", "/v1/players/me/name", {{"name", name ? json(*name) : json(nullptr)}}, token);
}

std::optional<PlayerAnswer> readPlayer(const HttpResponse& response) {
    const json doc = objectOf(response);
    if (doc.is_discarded()) return std::nullopt;
    return playerOf(doc);
}

std::optional<PlayerAnswer> readPlayerText(const std::string& text) {
    return playerOf(json::parse(text, nullptr, false));
}

std::string playerText(const PlayerAnswer& player) {
    return dump({{"id", player.id}, {"name", player.name ? json(*player.name) : json(nullptr)}});
}

std::optional<SignUpAnswer> readSignUp(const HttpResponse& response) {
    const json doc = objectOf(response);
    if (doc.is_discarded()) return std::nullopt;
    auto token = doc.find("token");
    auto player = doc.find("player");
    if (token == doc.end() || !token->is_string() || token->get<std::string>().empty()) return std::nullopt;
    SignUpAnswer answer;
    answer.token = token->get<std::string>();
    if (player != doc.end() && player->is_object()) {
        answer.playerId = idField(*player, "id").value_or(0);
        if (!nameField(*player, answer.name)) answer.name.reset();
    }
    return answer;
}

std::optional<BoardAnswer> readBoard(const HttpResponse& response) {
    const json doc = objectOf(response);
    if (doc.is_discarded()) return std::nullopt;
    auto top = doc.find("top");
    if (top == doc.end() || !top->is_array()) return std::nullopt;
    BoardAnswer answer;
    auto board = doc.find("board");
    if (board != doc.end() && board->is_string()) answer.board = board->get<std::string>();
    answer.players = intField(doc, "players").value_or(0);
    for (const json& e : *top) {
        std::optional<BoardEntry> entry = entryOf(e);
        if (!entry) return std::nullopt;
        answer.top.push_back(*entry);
    }
    auto me = doc.find("me");
    if (me != doc.end() && !me->is_null()) {
        answer.me = entryOf(*me);
        if (!answer.me) return std::nullopt;
    }
    return answer;
}

std::optional<ResultAnswer> readResult(const HttpResponse& response) {
    const json doc = objectOf(response);
    if (doc.is_discarded()) return std::nullopt;
    ResultAnswer answer;
    auto board = doc.find("board");
    if (board != doc.end() && board->is_string()) answer.board = board->get<std::string>();
    // Counts that cannot be true (negative) read as unknown.
    const auto count = [&doc](const char* name) { return std::max(intField(doc, name).value_or(0), 0); };
    answer.score = count("score");
    answer.best = count("best");
    answer.rank = count("rank");
    answer.players = count("players");
    answer.tied = count("tied");
    answer.bestPossible = count("bestPossible");
    auto duplicate = doc.find("duplicate");
    answer.duplicate = duplicate != doc.end() && duplicate->is_boolean() && duplicate->get<bool>();
    return answer;
}

std::string errorCode(const HttpResponse& response) {
    const json doc = json::parse(response.body, nullptr, false);
    if (!doc.is_object()) return "";
    auto error = doc.find("error");
    return error != doc.end() && error->is_string() ? error->get<std::string>() : "";
}

}  // namespace corvanta::network_kit::protocol
