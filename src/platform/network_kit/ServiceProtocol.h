#pragma once
// The score service's requests and the reading of its answers (server/API.md). Nothing
// here throws: an answer that is not what the service sends (bad JSON, a missing field)
// reads as nothing.
#include <optional>
#include <string>
#include <vector>

#include "platform/network_kit/HttpTransport.h"

namespace corvanta::network_kit::protocol {

// How many entries a leaderboard screen asks for.
inline constexpr int kTopEntries = 10;

HttpRequest signUp();
// A result goes to its board's path: a daily board ("daily-2027-03-01") to that date's
// /v1/daily/{date}/results, every other board to /v1/boards/{board}/results.
HttpRequest submitResult(const std::string& board, const std::string& moves, const std::string& key,
                         const std::string& token);
HttpRequest grantStars(int stars, const std::string& key, const std::string& token);
HttpRequest unlockAchievement(const std::string& name, const std::string& key, const std::string& token);
// The token is optional: without one the answer has no entry of the player's own.
HttpRequest readBoard(const std::string& board, int top, const std::string& token);
HttpRequest readPlayer(const std::string& token);
// A name to show, or none to remove the one shown.
HttpRequest setName(const std::optional<std::string>& name, const std::string& token);

// Who the player is: the answer of GET /v1/players/me and PUT /v1/players/me/name, and
// what the kit keeps of it (the same JSON object).
struct PlayerAnswer {
    long long id = 0;
    std::optional<std::string> name;  // none for a player without a name
    bool operator==(const PlayerAnswer&) const = default;
};
std::optional<PlayerAnswer> readPlayer(const HttpResponse& response);
std::optional<PlayerAnswer> readPlayerText(const std::string& text);
std::string playerText(const PlayerAnswer& player);

struct SignUpAnswer {
    long long playerId = 0;
    std::optional<std::string> name;
    std::string token;
};
std::optional<SignUpAnswer> readSignUp(const HttpResponse& response);

struct BoardEntry {
    int rank = 0;
    std::optional<std::string> name;  // none for a player without a name
    int score = 0;
    std::optional<long long> playerId;  // when the service tells it
    std::optional<int> tied;            // other players with the same score, when the service tells it
    bool operator==(const BoardEntry&) const = default;
};

struct BoardAnswer {
    std::string board;
    int players = 0;
    std::vector<BoardEntry> top;
    std::optional<BoardEntry> me;
};
std::optional<BoardAnswer> readBoard(const HttpResponse& response);

// The date of a daily board's name ("daily-2027-03-01" -> "2027-03-01"), or "" for any
// other board.
std::string dailyDateOf(const std::string& board);

// The answer to a result: where the player now stands on the board. Fields the service
// did not send read as 0 (rank and bestPossible 0: unknown).
struct ResultAnswer {
    std::string board;
    int score = 0;
    int best = 0;          // the player's best on the board
    int rank = 0;          // of that best; equal scores share a rank
    int players = 0;
    int tied = 0;          // other players with the same best
    int bestPossible = 0;  // the fewest moves the board's puzzle can be solved in
    bool duplicate = false;
    bool operator==(const ResultAnswer&) const = default;
};
std::optional<ResultAnswer> readResult(const HttpResponse& response);

// The `error` code of an error answer, or "" when it has none.
std::string errorCode(const HttpResponse& response);

// True for the answers that say "try again later": no answer at all, 429 and 5xx.
bool isRetryable(int status);
bool isSuccess(int status);

}  // namespace corvanta::network_kit::protocol
