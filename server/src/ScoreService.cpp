// Routing, authentication, limits and the endpoints of the API (see API.md).
#include "ScoreService.h"

#include <chrono>
#include <optional>

#include <nlohmann/json.hpp>

#include "ClientAddress.h"
#include "NameRules.h"
#include "Puzzles.h"
#include "RateLimits.h"
#include "Tokens.h"
#include "Verification.h"
#include "core/CalendarDate.h"
#include "core/DailyPuzzle.h"
#include "data/StageText.h"

namespace corvanta::scores {
namespace {

using nlohmann::json;

// An answer other than success, thrown from deep inside a handler.
struct ApiError {
    // The trailing defaults let most errors give just status, code and message; a 429 adds its
    // wait and a 405 its methods. The cause has no parameter, so unavailable() sets it afterwards.
    ApiError(int s, std::string c, std::string m, long long retry = 0, std::string methods = {})
        : status(s), code(std::move(c)), message(std::move(m)), retryAfter(retry), allow(std::move(methods)) {}
    int status;
    std::string code;
    std::string message;
    long long retryAfter;  // seconds, for a 429
    std::string allow;     // the methods a path answers, for a 405
    std::string cause;     // why, for a 503
};

ApiError unavailable(std::string message, std::string cause) {
    ApiError e{503, "unavailable", std::move(message)};
    e.cause = std::move(cause);
    return e;
}

// Text that is not valid UTF-8 would make a plain dump throw. Replacing the bad bytes matters most
// for error answers, which handle() builds inside its catch clauses, where its other clauses would
// not catch a second exception.
std::string dumpJson(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

ApiResponse jsonResponse(int status, const json& body) {
    ApiResponse r;
    r.status = status;
    r.body = dumpJson(body);
    return r;
}

// Optional parts appear only when set: an empty cause or method list, or a wait of 0, leaves its
// field or header out.
ApiResponse errorResponse(const ApiError& e) {
    json body{{"error", e.code}, {"message", e.message}};
    if (!e.cause.empty()) body["cause"] = e.cause;
    ApiResponse r = jsonResponse(e.status, body);
    if (e.retryAfter > 0) r.setHeader("Retry-After", std::to_string(e.retryAfter));
    if (!e.allow.empty()) r.setHeader("Allow", e.allow);
    return r;
}

// Being noreturn, it lets callers use a value right after the check that guards it. Errors that
// need Retry-After or Allow are thrown as ApiError directly, since this takes neither.
[[noreturn]] void fail(int status, const char* code, std::string message) {
    throw ApiError{status, code, std::move(message)};
}

json nameJson(const std::optional<std::string>& name) { return name ? json(*name) : json(nullptr); }

json entryJson(const BoardEntry& e) {
    return json{{"rank", e.rank}, {"id", e.playerId}, {"name", nameJson(e.name)}, {"score", e.score}, {"tied", e.tied}};
}

// Splits after the leading slash and keeps empty segments: "/v1/players/" gives "v1", "players"
// and "", which is one segment too many for the players route. "/" gives a single empty segment.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 1;
    if (path.empty() || path[0] != '/') return {"\x01"};  // matches no route
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The few integers a body holds, in a given range; nullopt when not an integer at all.
std::optional<long long> integerField(const json& value) {
    // Clamped before the cast, since a value above the signed range could turn negative. A billion
    // is still far outside the range callers accept, so it is refused as out of bounds and not as
    // a non-integer.
    if (value.is_number_unsigned()) {
        const auto v = value.get<unsigned long long>();
        return v > 1'000'000'000ULL ? 1'000'000'000LL : static_cast<long long>(v);
    }
    // Negative integers arrive here, as the parser stores the others as unsigned. A number written
    // 5.0 is floating point and ends as nullopt.
    if (value.is_number_integer()) return value.get<long long>();
    return std::nullopt;
}

// unlock() searches this table by exact name and compares the need with the player's recorded
// stars, so a new achievement takes just a new row.
constexpr struct {
    const char* name;
    long long stars;  // recorded stars it needs; 0 for none
} kAchievements[] = {
    {"stagemodeclear", 0}, {"endless20", 20}, {"endless50", 50}, {"endless100", 100}, {"endless200", 200},
};

// A key names one write; sent with another board or to another endpoint it is a client's
// mistake, not a retry.
[[noreturn]] void keyReused() {
    fail(409, "key_reused", "this key was used for another board or another kind of request; nothing was recorded");
}

// A board of the four time-attack puzzles, or a 404.
void requireBoard(const std::string& board) {
    // Once this returns, findPuzzle(board) is not null, which the board routes rely on when they
    // dereference it.
    if (!findPuzzle(board)) fail(404, "not_found", "no such board");
}

// The date a path segment names, or a 404 (anything but a real date written YYYY-MM-DD).
CalendarDate requireDate(const std::string& segment) {
    const std::optional<CalendarDate> date = parseCalendarDate(segment);
    if (!date) fail(404, "not_found", "no such date: a date is written YYYY-MM-DD and is a day of the calendar");
    return *date;
}

}  // namespace

// What one request gathers on its way through the handlers. It refers to the request without
// copying it, so it must not outlive handle(). The player stays empty until requirePlayer() fills
// it, and handlers must not dereference it before then.
struct ScoreService::Context {
    const ApiRequest& request;
    std::string address;
    std::optional<PlayerRecord> player;
    json body;

    // Parses the body as a JSON object (an empty body is the empty object).
    const json& object() {
        if (request.body.empty()) {
            body = json::object();
        } else {
            // With exceptions off, a syntax error comes back as a discarded value, which is
            // answered with 400; a thrown parse error would end in handle()'s general 503. The
            // returned reference points into this context, and another call parses again and
            // invalidates iterators into the old body.
            body = json::parse(request.body, nullptr, false);
            if (body.is_discarded() || !body.is_object()) fail(400, "bad_request", "the body is not a JSON object");
        }
        return body;
    }
};

namespace {

// The maker of dates' puzzles, counted in the metrics when there are any.
DailyPuzzles::Maker countedMaker(DailyPuzzles::Maker maker, Metrics* metrics) {
    // An empty function means the game's own maker. The wrapper below keeps the bare metrics
    // pointer, so the metrics must outlive the service.
    if (!maker) maker = [](const CalendarDate& date) { return dailyPuzzle(date); };
    if (!metrics) return maker;
    return [maker = std::move(maker), metrics](const CalendarDate& date) {
        DailyPuzzle made = maker(date);
        // Counted after the maker returns, so a maker that throws adds nothing to the count.
        metrics->countDailyPuzzleMade();
        return made;
    };
}

}  // namespace

// The initialisers of daily_, cors_ and proxies_ read config_, not the parameter, which has been
// moved from by then. This works because config_ is declared before them in the class; moving it
// below them would have them read an unbuilt object.
ScoreService::ScoreService(ScoreStore& store, ServiceConfig config)
    : store_(store),
      config_(std::move(config)),
      daily_(countedMaker(config_.dailyPuzzles, config_.metrics), config_.dailyCache),
      cors_(config_.origins),
      proxies_(usableProxies(config_.trustedProxies)) {
    try {
        schema_ = store_.schemaVersion();
    } catch (const std::exception&) {
        // The store is down already: /v1/ready says so, and health says schema 0.
    }
}

long long ScoreService::now() const {
    // An injected clock replaces system time for limits, record times and release dates alike, so
    // they all follow the same clock.
    if (config_.clock) return config_.clock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

ApiResponse ScoreService::handle(const ApiRequest& request) {
    // Preflights end here, before any limit is counted, any player looked up or any body read.
    if (request.method == "OPTIONS") return cors_.preflight(request);
    ApiResponse response;
    const auto badHop = [this](const std::string& hop) {
        // exchange() returns the old value, so among concurrent requests just one sees false and
        // logs. The log is tested first, so the flag stays unset when there is nowhere to write.
        if (config_.log && !badHopLogged_.exchange(true))
            config_.log("X-Forwarded-For from a trusted proxy holds a hop that is not an address (" + hop +
                        "); the proxy counts as the client (logged once)");
    };
    Context ctx{request, clientAddress(request, proxies_, badHop), std::nullopt, json()};
    try {
        // Checked before routing, so no handler parses an oversized body. A body of exactly
        // maxBody bytes still passes.
        if (request.body.size() > config_.limits.maxBody)
            fail(413, "too_large", "the body is larger than " + std::to_string(config_.limits.maxBody) + " bytes");
        response = route(ctx);
    } catch (const ApiError& e) {
        // ApiError does not derive from std::exception, so it needs its own clause. The store's
        // clause stands before the general one to keep the cause that StoreError carries.
        response = errorResponse(e);
    } catch (const StoreError& e) {
        response = errorResponse(unavailable(e.cause() + "; try again later", e.cause()));
    } catch (const std::exception&) {
        response = errorResponse(
            unavailable("the request could not be completed; nothing was recorded", "an unexpected failure"));
    }
    // Set after the try block so that error answers get the content type and the CORS headers too;
    // without the latter a browser would hide the error from the page that asked.
    response.setHeader("Content-Type", "application/json");
    cors_.decorate(request, response);
    return response;
}

// One endpoint: a method, a path of literal segments where "*" stands for any one segment
// (handed to the handler), whether it counts against the address's limit, and its handler.
struct ScoreService::Route {
    using Handler = ApiResponse (*)(ScoreService&, Context&, const std::vector<std::string>& wildcards);
    // The method is not part of match(), so route() can tell a known path asked with the wrong
    // method (405) from an unknown path (404).
    const char* method;
    std::vector<std::string> pattern;
    bool limitedPerAddress;
    // A plain function pointer, so the table's lambdas can't capture anything. They get the
    // service as an argument, which lets all instances share one static table.
    Handler handle;

    // The segments "*" stood for, or nullopt when the path is not this route's.
    std::optional<std::vector<std::string>> match(const std::vector<std::string>& path) const {
        if (path.size() != pattern.size()) return std::nullopt;
        std::vector<std::string> wildcards;
        for (size_t i = 0; i < path.size(); ++i) {
            if (pattern[i] == "*") wildcards.push_back(path[i]);
            else if (pattern[i] != path[i]) return std::nullopt;
        }
        return wildcards;
    }
};

const std::vector<ScoreService::Route>& ScoreService::routes() {
    using W = std::vector<std::string>;
    // Built on the first call and then shared. The first route that fits both path and method
    // wins; no two rows overlap now, but a literal row added beside a wildcard row of the same
    // method would have to stand before it. Health and ready are not limited, because counting a
    // request needs the store, and these two must answer when it is down.
    static const std::vector<Route> table = {
        {"GET", {"v1", "health"}, false, [](ScoreService& s, Context&, const W&) { return s.health(); }},
        {"GET", {"v1", "ready"}, false, [](ScoreService& s, Context&, const W&) { return s.ready(); }},
        {"POST", {"v1", "players"}, true, [](ScoreService& s, Context& c, const W&) { return s.signIn(c); }},
        {"GET", {"v1", "players", "me"}, true, [](ScoreService& s, Context& c, const W&) { return s.me(c); }},
        {"PUT", {"v1", "players", "me", "name"}, true,
         [](ScoreService& s, Context& c, const W&) { return s.setName(c); }},
        {"POST", {"v1", "players", "me", "token"}, true,
         [](ScoreService& s, Context& c, const W&) { return s.rotateToken(c); }},
        {"POST", {"v1", "players", "me", "stars"}, true,
         [](ScoreService& s, Context& c, const W&) { return s.addStars(c); }},
        {"GET", {"v1", "players", "me", "achievements"}, true,
         [](ScoreService& s, Context& c, const W&) { return s.listAchievements(c); }},
        {"POST", {"v1", "players", "me", "achievements", "*"}, true,
         [](ScoreService& s, Context& c, const W& w) { return s.unlock(c, w[0]); }},
        {"GET", {"v1", "boards", "*"}, true, [](ScoreService& s, Context& c, const W& w) {
             // The check must come before the lookup that follows, which dereferences the result
             // without testing it.
             requireBoard(w[0]);
             return s.readBoard(c, w[0], findPuzzle(w[0])->optimum, json::object());
         }},
        {"POST", {"v1", "boards", "*", "results"}, true, [](ScoreService& s, Context& c, const W& w) {
             requireBoard(w[0]);
             const Puzzle& p = *findPuzzle(w[0]);
             return s.submitResult(c, w[0], p.borders, p.pieces, p.optimum, json::object());
         }},
        {"GET", {"v1", "daily", "*"}, true,
         [](ScoreService& s, Context& c, const W& w) { return s.dailyPuzzleAnswer(c, requireDate(w[0])); }},
        {"POST", {"v1", "daily", "*", "results"}, true,
         [](ScoreService& s, Context& c, const W& w) { return s.submitDailyResult(c, requireDate(w[0])); }},
        {"GET", {"v1", "daily", "*", "board"}, true,
         [](ScoreService& s, Context& c, const W& w) { return s.readDailyBoard(c, requireDate(w[0])); }},
    };
    return table;
}

std::string ScoreService::routeName(const std::string& method, const std::string& path) {
    const std::vector<std::string> parts = splitPath(path);
    // HEAD is named as GET, the way route() serves it.
    const std::string asked = method == "HEAD" ? "GET" : method;
    for (const Route& r : routes()) {
        if (r.method != asked || !r.match(parts)) continue;
        std::string name = r.method;
        name += ' ';
        for (const std::string& segment : r.pattern) name += "/" + segment;
        return name;
    }
    // No row has the method OPTIONS, so a preflight gets here whatever its path.
    if (method == "OPTIONS") return "OPTIONS";
    return "unmatched";
}

// The route for the request's path and method. A path that some route has, asked with
// another method, is a 405 that names the methods it answers.
ApiResponse ScoreService::route(Context& ctx) {
    const std::vector<std::string> path = splitPath(ctx.request.path);
    // HEAD runs the GET handler in full, limits included, and the answer built here still has its
    // body.
    const std::string method = ctx.request.method == "HEAD" ? "GET" : ctx.request.method;
    std::string allowed;
    for (const Route& r : routes()) {
        const auto wildcards = r.match(path);
        if (!wildcards) continue;
        if (method != r.method) {
            // Gathers the methods of rows that fit the path but not the method. POST to
            // /v1/players/me collects "GET", and the 405 then sends "Allow: GET, OPTIONS".
            allowed += (allowed.empty() ? "" : ", ") + std::string(r.method);
            continue;
        }
        if (r.limitedPerAddress) {
            // The prefix keeps the counters apart in the one store: "a:" for addresses, "t:" for
            // players, "s:" for sign-ups and "g:" for star grants. This count comes before the
            // handler, so requests that later fail authentication or validation use up the
            // address's allowance too.
            if (auto wait = overLimit(store_, "a:" + limitedAddress(ctx.address), config_.limits.perAddress, now()))
                throw ApiError{429, "rate_limited", "too many requests from this address", *wait};
        }
        return r.handle(*this, ctx, *wildcards);
    }
    if (!allowed.empty())
        throw ApiError{405, "method_not_allowed", "this path answers " + allowed + " only", 0, allowed + ", OPTIONS"};
    fail(404, "not_found", "no such path");
}

namespace {

// The player the Authorization header names, or a 401.
PlayerRecord authenticate(ScoreStore& store, const ApiRequest& request) {
    const auto header = request.header("Authorization");
    if (!header) fail(401, "unauthorized", "this request needs a player's token");
    static const std::string prefix = "Bearer ";
    // The prefix test comes first, so substr() runs only on a header at least that long. The match
    // is exact, so "bearer" in lower case is refused.
    if (header->compare(0, prefix.size(), prefix) != 0 || !wellFormedToken(header->substr(prefix.size())))
        fail(401, "unauthorized", "the token is not well formed");
    // The store is searched by the token's SHA-256 hash and is never given the token itself.
    auto player = store.findPlayer(sha256Hex(header->substr(prefix.size())));
    if (!player) fail(401, "unauthorized", "not a token of a player");
    return *player;
}

// The key marks one write, so that a client can repeat a request whose answer it lost. A missing
// key is bad_request, while one of the wrong type or form is bad_key.
std::string requireKey(const json& body) {
    const auto it = body.find("key");
    if (it == body.end()) fail(400, "bad_request", "the field \"key\" is missing");
    if (!it->is_string() || !validKey(it->get<std::string>()))
        fail(400, "bad_key", "the key is not 8 to 64 characters of A-Z a-z 0-9 - _");
    return it->get<std::string>();
}

// The "name" field: absent, null, or a name that keeps the rules, in NFC.
std::optional<std::string> nameField(const json& value) {
    // Null means no name. An absent field never gets here, because the callers decide: signIn()
    // takes it as no name, setName() refuses it.
    if (value.is_null()) return std::nullopt;
    if (!value.is_string()) fail(400, "bad_request", "the name is a string or null");
    NameVerdict verdict = judgeName(value.get<std::string>());
    if (verdict.fault != NameFault::None) fail(400, "name_invalid", nameFaultMessage(verdict.fault));
    return std::move(verdict.name);
}

}  // namespace

// Authenticates and counts the request against the player's token.
void ScoreService::requirePlayer(Context& ctx) {
    // Authentication comes first because the bucket is named by the player's id; a request with a
    // bad token therefore counts against its address alone. Each call counts one request, so a
    // handler should call this once.
    ctx.player = authenticate(store_, ctx.request);
    if (auto wait = overLimit(store_, "t:" + std::to_string(ctx.player->id), config_.limits.perToken, now()))
        throw ApiError{429, "rate_limited", "too many requests from this player", *wait};
}

ApiResponse ScoreService::signIn(Context& ctx) {
    const json& body = ctx.object();
    std::optional<std::string> name;
    // The name is judged before the sign-up is counted, so a malformed body or a refused name
    // doesn't use up the address's sign-up allowance.
    if (const auto it = body.find("name"); it != body.end()) name = nameField(*it);
    if (auto wait = overLimit(store_, "s:" + limitedAddress(ctx.address), config_.limits.signups, now()))
        throw ApiError{429, "rate_limited", "too many sign-ups from this address", *wait};
    const std::string token = newToken();
    // Only the hash goes to the store, so the answer below is the one place the client can get the
    // token from. The log line names the id alone.
    const long long id = store_.createPlayer(sha256Hex(token), name, now());
    if (config_.log) config_.log("signed in player " + std::to_string(id));
    return jsonResponse(201, json{{"player", {{"id", id}, {"name", nameJson(name)}}}, {"token", token}});
}

ApiResponse ScoreService::me(Context& ctx) {
    requirePlayer(ctx);
    const PlayerRecord& p = *ctx.player;
    return jsonResponse(200, json{{"id", p.id}, {"name", nameJson(p.name)}, {"stars", p.stars}});
}

// A new token for the player; the one that asked is refused from now on.
ApiResponse ScoreService::rotateToken(Context& ctx) {
    requirePlayer(ctx);
    const std::string token = newToken();
    // The player was found a moment ago, but the store can still report that nothing was replaced;
    // the new token is then never sent out.
    if (!store_.replaceTokenHash(ctx.player->id, sha256Hex(token))) fail(401, "unauthorized", "not a token of a player");
    if (config_.log) config_.log("player " + std::to_string(ctx.player->id) + " has a new token");
    return jsonResponse(201, json{{"token", token}});
}

ApiResponse ScoreService::setName(Context& ctx) {
    requirePlayer(ctx);
    const json& body = ctx.object();
    const auto it = body.find("name");
    // Clearing a name takes an explicit null; leaving the field out is an error, so an empty body
    // can't erase a name by accident.
    if (it == body.end()) fail(400, "bad_request", "the field \"name\" is missing");
    const std::optional<std::string> name = nameField(*it);
    store_.setName(ctx.player->id, name);
    return jsonResponse(200, json{{"id", ctx.player->id}, {"name", nameJson(name)}});
}

ApiResponse ScoreService::submitResult(Context& ctx, const std::string& board, const Grid& borders,
                                       const Grid& pieces, int optimum, const json& extra) {
    // submitDailyResult() has already authenticated; a second call would count the same request
    // twice against the player's limit.
    if (!ctx.player) requirePlayer(ctx);
    const json& body = ctx.object();
    // This iterator points into the context's body and is read again when the record is filled, so
    // object() must not be called in between.
    const auto moves = body.find("moves");
    if (moves == body.end() || !moves->is_string()) fail(400, "bad_request", "the field \"moves\" is missing or not a string");
    const std::string key = requireKey(body);
    // The score comes from replaying the moves on the puzzle; no score is read from the body.
    const Verdict verdict = verifySolve(borders, pieces, optimum, moves->get<std::string>());
    // Counted before the switch, because every outcome but Solved leaves it by throwing. The
    // board's name decides whether the daily or the ordinary counter goes up.
    if (config_.metrics) {
        const char* outcome = verdict.kind == Verdict::Solved ? "verified" : "refused";
        if (dateOfDailyBoard(board)) config_.metrics->countDailyResult(outcome);
        else config_.metrics->countResult(outcome);
    }
    // Moves that are malformed or refused answer 400, while moves that replay but fail to solve
    // the puzzle, or are too short, answer 422. Every kind but Solved throws, so the code below
    // records verified solves alone.
    switch (verdict.kind) {
    case Verdict::Solved: break;
    case Verdict::Malformed:
    case Verdict::Refused: fail(400, "bad_moves", verdict.message);
    case Verdict::TooShort:
    case Verdict::NotSolved: fail(422, "not_solved", verdict.message);
    }
    ResultRecord record;
    record.playerId = ctx.player->id;
    record.board = board;
    record.score = verdict.score;
    record.moves = moves->get<std::string>();
    record.key = key;
    record.at = now();
    record.keep = config_.limits.keepResults;
    const ResultOutcome out = store_.recordResult(record);
    if (out.keyReused) keyReused();
    // The numbers come from the store's outcome and not from this verdict, and "duplicate" tells
    // the client that its key had been seen. A repeat answers 200, a new record 201.
    json answer{{"board", board},
                {"score", out.score},
                {"best", out.best.score},
                {"rank", out.best.rank},
                {"tied", out.best.tied},
                {"players", out.players},
                {"bestPossible", optimum},
                {"duplicate", out.duplicate}};
    // Joins the caller's extra fields, such as a daily board's date; a field of the same name
    // would overwrite the one above.
    answer.update(extra);
    return jsonResponse(out.duplicate ? 200 : 201, answer);
}

ApiResponse ScoreService::readBoard(Context& ctx, const std::string& board, int bestPossible, const json& extra) {
    int top = 10;
    if (const auto it = ctx.request.query.find("top"); it != ctx.request.query.end()) {
        const std::string& v = it->second;
        // At most three digits reach stoi(), so it can neither throw nor overflow. Other text
        // becomes 0, which the range check refuses: "100" and "007" pass, "1000", "-5" and an
        // empty value answer 400.
        const bool digits = !v.empty() && v.size() <= 3 && v.find_first_not_of("0123456789") == std::string::npos;
        top = digits ? std::stoi(v) : 0;
        if (top < 1 || top > 100) fail(400, "bad_request", "top is a number from 1 to 100");
    }
    // Reading needs no token, but one that is sent must be good: a bad token answers 401 and not
    // the anonymous view. With a player known, the store is also asked for that player's own
    // entry.
    if (ctx.request.header("Authorization")) requirePlayer(ctx);
    const BoardView view = store_.board(board, top, ctx.player ? std::optional<long long>(ctx.player->id) : std::nullopt);
    json list = json::array();
    for (const BoardEntry& e : view.top) list.push_back(entryJson(e));
    json answer{{"board", board},
                {"players", view.players},
                {"top", list},
                {"me", view.mine ? entryJson(*view.mine) : json(nullptr)},
                {"bestPossible", bestPossible}};
    answer.update(extra);
    return jsonResponse(200, answer);
}

// A date's puzzle is out once the date has begun somewhere on Earth (UTC+14), and stays
// out; it never makes a puzzle.
void ScoreService::requireReleased(const CalendarDate& date) {
    if (date < kFirstDailyDate) fail(404, "not_found", "there is no daily puzzle before " + formatCalendarDate(kFirstDailyDate));
    // Read once, so both tests below judge the same moment.
    const long long t = now();
    // Today in UTC and earlier dates pass by the first test alone, so a past date stays readable
    // after its results close. The second matters for a date still ahead of UTC: on 9 March at
    // 11:00 UTC it is already 01:00 on the 10th at UTC+14, so the 10th is out; at 09:00 it is not.
    if (dayNumber(date) > dayNumber(utcCalendarDate(static_cast<std::time_t>(t))) &&
        !dailyResultsOpen(date, static_cast<std::time_t>(t)))
        fail(404, "not_found", "this date's puzzle is not out yet: it comes when the date begins somewhere on Earth");
}

namespace {

// Dates that take results are made whenever asked; older ones one at a time, the others
// asked meanwhile answered 503 (a client retries it).
DailyPuzzles::Urgency urgencyOf(const CalendarDate& date, long long now) {
    return dailyResultsOpen(date, static_cast<std::time_t>(now)) ? DailyPuzzles::Urgency::Open
                                                                 : DailyPuzzles::Urgency::Archive;
}

[[noreturn]] void busyMaking() {
    ApiError e = unavailable("another date's puzzle is being made; try again in a moment",
                             "the service is busy making a puzzle");
    // Set by hand because unavailable() takes no wait; it becomes "Retry-After: 1".
    e.retryAfter = 1;
    throw e;
}

}  // namespace

ApiResponse ScoreService::dailyPuzzleAnswer(Context&, const CalendarDate& date) {
    requireReleased(date);
    // The shared pointer keeps the puzzle alive while the answer is built, even if the cache lets
    // go of it meanwhile. A null one means the maker is busy with another date.
    const std::shared_ptr<const DailyPuzzle> p = daily_.puzzle(date, urgencyOf(date, now()));
    if (!p) busyMaking();
    return jsonResponse(200, json{{"date", formatCalendarDate(date)},
                                  {"board", stage_text::format(p->borders, p->pieces)},
                                  {"best", p->best}});
}

// Results are taken while the date is a date somewhere on Earth, plus an hour; a date
// outside that is refused before its puzzle is made, so that far dates cost nothing.
ApiResponse ScoreService::submitDailyResult(Context& ctx, const CalendarDate& date) {
    // Authentication comes before the date check, so the "closed" count includes known players'
    // requests only, and nobody without a token can have a puzzle made here.
    requirePlayer(ctx);
    if (date < kFirstDailyDate || !dailyResultsOpen(date, static_cast<std::time_t>(now()))) {
        if (config_.metrics) config_.metrics->countDailyResult("closed");
        fail(422, "date_closed",
             "results for " + formatCalendarDate(date) +
                 " are taken only while it is that date somewhere on Earth (UTC-12 to UTC+14), plus an hour");
    }
    const std::shared_ptr<const DailyPuzzle> p = daily_.puzzle(date);
    // The borders and pieces are passed by reference, and the local pointer holds them until the
    // call returns. The puzzle's best move count serves as the optimum for the verification.
    return submitResult(ctx, dailyBoardName(date), p->borders, p->pieces, p->best,
                        json{{"date", formatCalendarDate(date)}});
}

ApiResponse ScoreService::readDailyBoard(Context& ctx, const CalendarDate& date) {
    requireReleased(date);
    // Asks for the best move count alone, as the board's answer needs no grids. It is empty when
    // the maker is busy, like the null pointer in dailyPuzzleAnswer().
    const std::optional<int> best = daily_.best(date, urgencyOf(date, now()));
    if (!best) busyMaking();
    return readBoard(ctx, dailyBoardName(date), *best, json{{"date", formatCalendarDate(date)}});
}

ApiResponse ScoreService::addStars(Context& ctx) {
    requirePlayer(ctx);
    const json& body = ctx.object();
    const auto it = body.find("stars");
    if (it == body.end()) fail(400, "bad_request", "the field \"stars\" is missing");
    const std::optional<long long> stars = integerField(*it);
    if (!stars) fail(400, "bad_request", "stars is an integer");
    const std::string key = requireKey(body);
    // With the range settled here, the later cast to int loses nothing. A 1 or a 10 answers 422,
    // whereas text or 2.5 was refused with 400 above.
    if (*stars < 2 || *stars > 9) fail(422, "out_of_bounds", "a puzzle gives 2 to 9 stars");
    // Counted after validation, so a malformed grant costs none of this allowance. A repeat with
    // the same key does count, as the store looks at the key only afterwards.
    if (auto wait = overLimit(store_, "g:" + std::to_string(ctx.player->id), config_.limits.starGrants, now()))
        throw ApiError{429, "rate_limited", "too many star grants from this player", *wait};
    const StarsOutcome out = store_.addStars(ctx.player->id, static_cast<int>(*stars), key, now());
    if (out.keyReused) keyReused();
    return jsonResponse(out.duplicate ? 200 : 201, json{{"total", out.total}, {"duplicate", out.duplicate}});
}

ApiResponse ScoreService::unlock(Context& ctx, const std::string& name) {
    requirePlayer(ctx);
    // Starts at -1 because 0 is a real requirement: "stagemodeclear" needs no stars, while an
    // unknown name leaves the value negative.
    long long needs = -1;
    for (const auto& a : kAchievements)
        if (name == a.name) needs = a.stars;
    if (needs < 0) fail(404, "not_found", "no such achievement");
    const std::string key = requireKey(ctx.object());
    // Compares with the stars loaded when this request was authenticated: 49 stars are refused for
    // "endless50", 50 are enough. The refusal comes before the store sees the key, so the same key
    // can be sent again once the stars are there.
    if (ctx.player->stars < needs)
        fail(409, "not_earned", "this achievement needs " + std::to_string(needs) + " recorded stars");
    const UnlockOutcome out = store_.unlock(ctx.player->id, name, key, now());
    if (out.keyReused) keyReused();
    // "newly" comes from the store beside "duplicate", and the status follows "duplicate" alone.
    return jsonResponse(out.duplicate ? 200 : 201, json{{"name", name}, {"newly", out.newly}, {"duplicate", out.duplicate}});
}

ApiResponse ScoreService::listAchievements(Context& ctx) {
    requirePlayer(ctx);
    json list = json::array();
    for (const AchievementRecord& a : store_.achievements(ctx.player->id))
        list.push_back(json{{"name", a.name}, {"unlockedAt", a.unlockedAt}});
    return jsonResponse(200, json{{"achievements", list}});
}

// Uses the schema number read at construction, so it answers without the store. If that read
// failed, it stays 0 for the life of this object.
ApiResponse ScoreService::health() const { return jsonResponse(200, json{{"ok", true}, {"schema", schema_}}); }

ApiResponse ScoreService::ready() {
    // Returns the answer directly and does not throw, because a readiness probe's body carries
    // "ok": false beside the usual error fields.
    const auto notReady = [](const std::string& cause) {
        return jsonResponse(503, json{{"ok", false},
                                      {"error", "unavailable"},
                                      {"message", "the service cannot take requests now"},
                                      {"cause", cause}});
    };
    // Tested before the store, so a stopping process reports that reason and makes no query.
    if (draining_) return notReady("the service is stopping");
    if (const auto problem = store_.readinessProblem()) return notReady(*problem);
    return jsonResponse(200, json{{"ok", true}});
}

}  // namespace corvanta::scores
