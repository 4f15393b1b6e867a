/*
 * Turns calls into HTTP requests and HTTP answers into plain structs, without sending anything or
 * keeping state between calls. The request functions pick a path, write a JSON body or a query
 * where one is needed, and go through post, get or withBody, which add the token. The readers of
 * successful answers run readAnswer first and then the field helpers, which report a missing or
 * mistyped field. Each reader decides which gaps make the whole answer unusable and which fall
 * back to a default.
 */
#include "platform/network_kit/ServiceProtocol.h"

#include <algorithm>

#include "platform/json/JsonText.h"

namespace corvanta::network_kit::protocol {

namespace {

HttpRequest withBody(const char* method, std::string path, std::string body, const std::string& token) {
    HttpRequest request;
    request.method = method;
    request.path = std::move(path);
    request.body = std::move(body);
    // An empty token means no header at all, not "Bearer " with nothing after it; signUp relies on
    // this, having no token yet.
    if (!token.empty()) request.headers.emplace_back("Authorization", "Bearer " + token);
    return request;
}

HttpRequest post(std::string path, std::string body, const std::string& token) {
    return withBody("POST", std::move(path), std::move(body), token);
}

HttpRequest get(std::string path, const std::string& token) {
    HttpRequest request;
    request.method = "GET";
    request.path = std::move(path);
    if (!token.empty()) request.headers.emplace_back("Authorization", "Bearer " + token);
    return request;
}

// {"name":..} with a text, or null for none.
void writeName(json::Writer& w, const std::optional<std::string>& name) {
    w.key("name");
    if (name) {
        w.string(*name);
    } else {
        w.null();
    }
}

// The body of a successful answer, parsed; its root is an object when `ok` says so.
struct Answer {
    json::Document doc;
    bool ok = false;
    // Refers into doc, so a value found below it must not be used after this Answer is gone.
    const json::Value& root() const { return doc.root(); }
};

void readAnswer(const HttpResponse& response, Answer& answer) {
    // The order matters: the body is parsed only for a 2xx status, and the root is looked at only
    // after a good parse. A 200 with the body [] leaves ok false.
    answer.ok = isSuccess(response.status) && answer.doc.parse(response.body) && answer.doc.root().IsObject();
}

std::optional<int> intField(const json::Value& object, const char* name) {
    const json::Value* v = json::member(object, name);
    if (!v || !v->IsInt()) return std::nullopt;
    return v->GetInt();
}

// A player's number: a positive integer that fits a long long.
std::optional<long long> idField(const json::Value& object, const char* name) {
    const json::Value* v = json::member(object, name);
    if (!v || !v->IsInt64() || v->GetInt64() <= 0) return std::nullopt;
    return v->GetInt64();
}

// The "name" field of a player: a text, or null for none; false when it is neither.
bool nameField(const json::Value& object, std::optional<std::string>& name) {
    const json::Value* v = json::member(object, "name");
    // A missing field is refused while an explicit null is accepted, so {} fails and {"name":null}
    // gives a player without a name. On false, name is left untouched.
    if (!v || !(v->IsNull() || v->IsString())) return false;
    name = v->IsString() ? std::optional<std::string>(json::stringOf(*v)) : std::nullopt;
    return true;
}

std::optional<PlayerAnswer> playerOf(const json::Value& doc) {
    if (!doc.IsObject()) return std::nullopt;
    PlayerAnswer player;
    const std::optional<long long> id = idField(doc, "id");
    if (!id || !nameField(doc, player.name)) return std::nullopt;
    player.id = *id;
    return player;
}

// Rank, score and the name field are required; id and tied are not, and a mistyped id or a
// negative tied is left unset without losing the entry.
// {"rank":1,"score":12,"name":null,"tied":-1} gives rank 1 and score 12 with tied unset.
std::optional<BoardEntry> entryOf(const json::Value& e) {
    if (!e.IsObject()) return std::nullopt;
    const std::optional<int> rank = intField(e, "rank");
    const std::optional<int> score = intField(e, "score");
    BoardEntry entry;
    if (!rank || !score || !nameField(e, entry.name)) return std::nullopt;
    entry.rank = *rank;
    entry.score = *score;
    const json::Value* id = json::member(e, "id");
    if (id && id->IsInt64()) entry.playerId = id->GetInt64();
    if (const std::optional<int> tied = intField(e, "tied"); tied && *tied >= 0) entry.tied = *tied;
    return entry;
}

std::optional<std::string> stringField(const json::Value& object, const char* name) {
    const json::Value* v = json::member(object, name);
    if (!v || !v->IsString()) return std::nullopt;
    return json::stringOf(*v);
}

}  // namespace

bool isSuccess(int status) { return status >= 200 && status < 300; }

bool isRetryable(int status) { return status == 0 || status == 429 || (status >= 500 && status < 600); }

HttpRequest signUp() { return post("/v1/players", "{}", ""); }

std::string dailyDateOf(const std::string& board) {
    static constexpr const char* kPrefix = "daily-";
    // Has to stay the length of kPrefix, since the size check, the comparison and substr all use
    // it. "daily-2027-03-01" has 6 + 10 = 16 characters; "daily-2027-3-1" has 14 and counts as an
    // ordinary board.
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
    return post(path, json::Writer().beginObject().key("key").string(key).key("moves").string(moves).endObject().take(),
                token);
}

HttpRequest grantStars(int stars, const std::string& key, const std::string& token) {
    return post("/v1/players/me/stars",
                json::Writer().beginObject().key("key").string(key).key("stars").integer(stars).endObject().take(), token);
}

HttpRequest unlockAchievement(const std::string& name, const std::string& key, const std::string& token) {
    return post("/v1/players/me/achievements/" + name, json::Writer().beginObject().key("key").string(key).endObject().take(),
                token);
}

HttpRequest readBoard(const std::string& board, int top, const std::string& token) {
    const std::string date = dailyDateOf(board);
    // For "daily-2027-03-01" and top 10 the request goes to /v1/daily/2027-03-01/board?top=10, for
    // "taeasy" to /v1/boards/taeasy?top=10.
    const std::string path = date.empty() ? "/v1/boards/" + board : "/v1/daily/" + date + "/board";
    return get(path + "?top=" + std::to_string(top), token);
}

HttpRequest readPlayer(const std::string& token) { return get("/v1/players/me", token); }

HttpRequest setName(const std::optional<std::string>& name, const std::string& token) {
    json::Writer w;
    w.beginObject();
    // The field is written even when there is no name: {"name":null} is what asks for the removal,
    // not an empty object.
    writeName(w, name);
    w.endObject();
    return withBody("PUT", "/v1/players/me/name", w.take(), token);
}

std::optional<PlayerAnswer> readPlayer(const HttpResponse& response) {
    Answer answer;
    readAnswer(response, answer);
    if (!answer.ok) return std::nullopt;
    return playerOf(answer.root());
}

std::optional<PlayerAnswer> readPlayerText(const std::string& text) {
    json::Document doc;
    if (!doc.parse(text)) return std::nullopt;
    return playerOf(doc.root());
}

// The counterpart of readPlayerText: an id of 7 without a name gives {"id":7,"name":null}. An id
// of 0 can be written but is refused on reading, as idField wants a positive one.
std::string playerText(const PlayerAnswer& player) {
    json::Writer w;
    w.beginObject().key("id").integer(player.id);
    writeName(w, player.name);
    w.endObject();
    return w.take();
}

std::optional<SignUpAnswer> readSignUp(const HttpResponse& response) {
    Answer doc;
    readAnswer(response, doc);
    if (!doc.ok) return std::nullopt;
    std::optional<std::string> token = stringField(doc.root(), "token");
    // The token is the one field that must be there. A missing or broken player object leaves
    // playerId 0 or no name and the answer still counts, so that a usable token is not lost.
    if (!token || token->empty()) return std::nullopt;
    SignUpAnswer answer;
    answer.token = std::move(*token);
    const json::Value* player = json::member(doc.root(), "player");
    if (player && player->IsObject()) {
        answer.playerId = idField(*player, "id").value_or(0);
        if (!nameField(*player, answer.name)) answer.name.reset();
    }
    return answer;
}

std::optional<BoardAnswer> readBoard(const HttpResponse& response) {
    Answer doc;
    readAnswer(response, doc);
    if (!doc.ok) return std::nullopt;
    const json::Value* top = json::member(doc.root(), "top");
    if (!top || !top->IsArray()) return std::nullopt;
    BoardAnswer answer;
    answer.board = stringField(doc.root(), "board").value_or(answer.board);
    answer.players = intField(doc.root(), "players").value_or(0);
    for (const json::Value& e : top->GetArray()) {
        std::optional<BoardEntry> entry = entryOf(e);
        // One unreadable entry rejects the whole board, so a caller never gets a list with a gap
        // in it.
        if (!entry) return std::nullopt;
        answer.top.push_back(*entry);
    }
    const json::Value* me = json::member(doc.root(), "me");
    // No entry for the player, whether absent or null, is a normal answer; one that is present but
    // malformed makes the board unreadable, like a bad entry in top.
    if (me && !me->IsNull()) {
        answer.me = entryOf(*me);
        if (!answer.me) return std::nullopt;
    }
    return answer;
}

std::optional<ResultAnswer> readResult(const HttpResponse& response) {
    Answer doc;
    readAnswer(response, doc);
    if (!doc.ok) return std::nullopt;
    const json::Value& root = doc.root();
    // Nothing beyond an object is required: {} gives a result with all counts 0 and an empty
    // board.
    ResultAnswer answer;
    answer.board = stringField(root, "board").value_or(answer.board);
    // Counts that cannot be true (negative) read as unknown.
    const auto count = [&root](const char* name) { return std::max(intField(root, name).value_or(0), 0); };
    answer.score = count("score");
    answer.best = count("best");
    answer.rank = count("rank");
    answer.players = count("players");
    answer.tied = count("tied");
    answer.bestPossible = count("bestPossible");
    const json::Value* duplicate = json::member(root, "duplicate");
    // Only a JSON true counts; 1 or "true" reads as false.
    answer.duplicate = duplicate && duplicate->IsBool() && duplicate->GetBool();
    return answer;
}

std::string errorCode(const HttpResponse& response) {
    // Parsed directly, since readAnswer accepts only 2xx answers and would turn away the error
    // answers this is meant for.
    json::Document doc;
    if (!doc.parse(response.body)) return "";
    return stringField(doc.root(), "error").value_or("");
}

}  // namespace corvanta::network_kit::protocol
