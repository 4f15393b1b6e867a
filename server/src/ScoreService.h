#pragma once
// The API's request handlers: one call from a request to its answer. Holds no state of its
// own beside the store and a cache of dates' puzzles (which every instance makes alike), so
// that several instances can share one database.
#include <atomic>
#include <functional>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ApiRequest.h"
#include "ClientAddress.h"
#include "Cors.h"
#include "DailyPuzzles.h"
#include "Metrics.h"
#include "store/ScoreStore.h"

namespace corvanta::scores {

struct ServiceLimits {
    size_t maxBody = 16 * 1024;   // bytes
    long long perToken = 120;     // requests a minute
    long long perAddress = 600;   // requests a minute
    long long signups = 30;       // new players a minute per address
    long long starGrants = 20;    // grants a minute per player
    int keepResults = 20;         // results kept per player beside those of their bests
};

struct ServiceConfig {
    ServiceLimits limits;
    std::vector<std::string> origins;         // CORS: exact Origin values admitted
    std::vector<std::string> trustedProxies;  // ADDR or ADDR/PREFIX: peers whose X-Forwarded-For is believed
    std::function<long long()> clock;         // seconds since the epoch; the system clock when empty
    std::function<void(const std::string&)> log;  // event lines (never a token); none when empty
    Metrics* metrics = nullptr;                   // results by outcome; none when null
    DailyPuzzles::Maker dailyPuzzles;             // a date's puzzle; the game's own when empty
    size_t dailyCache = DailyPuzzles::kDefaultCapacity;  // dates' puzzles kept made
};

// The first date with a daily puzzle; earlier dates have none.
inline constexpr CalendarDate kFirstDailyDate{2026, 1, 1};

class ScoreService {
public:
    ScoreService(ScoreStore& store, ServiceConfig config);

    // Never throws: a store failure answers 503, anything unexpected 503 as well.
    ApiResponse handle(const ApiRequest& request);
    // The route of the endpoint table a request goes to ("POST /v1/boards/*/results"), or
    // "unmatched": a name for counting requests that no client can make up.
    static std::string routeName(const std::string& method, const std::string& path);
    // From now on /v1/ready answers 503: the process is stopping.
    void beginDrain() { draining_ = true; }
    // The CORS headers of an answer made elsewhere (the HTTP layer's own refusals).
    void addCorsHeaders(const ApiRequest& request, ApiResponse& response) const { cors_.decorate(request, response); }

private:
    struct Context;
    struct Route;
    static const std::vector<Route>& routes();
    ApiResponse route(Context& ctx);
    void requirePlayer(Context& ctx);

    ApiResponse signIn(Context& ctx);
    ApiResponse me(Context& ctx);
    ApiResponse setName(Context& ctx);
    ApiResponse rotateToken(Context& ctx);
    // A solve replayed on a puzzle and recorded on `board`; `extra` joins the answer.
    ApiResponse submitResult(Context& ctx, const std::string& board, const Grid& borders, const Grid& pieces,
                             int optimum, const nlohmann::json& extra);
    ApiResponse readBoard(Context& ctx, const std::string& board, int bestPossible, const nlohmann::json& extra);
    ApiResponse dailyPuzzleAnswer(Context& ctx, const CalendarDate& date);
    ApiResponse submitDailyResult(Context& ctx, const CalendarDate& date);
    ApiResponse readDailyBoard(Context& ctx, const CalendarDate& date);
    // A date whose puzzle is out (from kFirstDailyDate to the newest date begun anywhere),
    // or a 404 that says why not.
    void requireReleased(const CalendarDate& date);
    ApiResponse addStars(Context& ctx);
    ApiResponse unlock(Context& ctx, const std::string& name);
    ApiResponse listAchievements(Context& ctx);
    ApiResponse health() const;
    ApiResponse ready();

    long long now() const;

    ScoreStore& store_;
    ServiceConfig config_;
    DailyPuzzles daily_;
    CorsPolicy cors_;
    int schema_ = 0;  // read once: the process's liveness answer does not ask the store
    std::atomic<bool> draining_{false};
    TrustedProxies proxies_;
    std::atomic<bool> badHopLogged_{false};  // a hop that is not an address is logged once
};

}  // namespace corvanta::scores
