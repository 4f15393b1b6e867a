#pragma once
// Where the score service keeps everything: players (by the hash of their token), verified
// time-attack results with each player's best per board, endless stars, achievement
// unlocks and the rate-limit counters. The service holds no state of its own beside it,
// so that several instances can share one database.
//
// Every call is one transaction and may be made from many threads at once. A database
// failure throws StoreError (the handlers answer 503 and nothing is recorded); nothing
// else throws.
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "PoolUse.h"

namespace corvanta::scores {

// `what()` is for the log; `cause()` is a short sentence a client may read in a 503 (it
// names no host, user or SQL).
struct StoreError : std::runtime_error {
    explicit StoreError(const std::string& what, std::string cause = "the database cannot be reached")
        : std::runtime_error(what), cause_(std::move(cause)) {}
    const std::string& cause() const { return cause_; }

private:
    std::string cause_;
};

struct PlayerRecord {
    long long id = 0;
    std::optional<std::string> name;
    long long stars = 0;
};

// A result that the replay has verified.
struct ResultRecord {
    long long playerId = 0;
    std::string board;   // "taeasy", "tamedium", "tahard", "tavhard", or a date's "daily-2026-12-31"
    int score = 0;       // the number of moves
    std::string moves;   // the move list as submitted
    std::string key;     // the idempotency key, unique per player
    long long at = 0;    // seconds since the epoch
    // The player's results kept once this one is recorded: the last `keep` of them and the
    // one behind each best; older ones go with their moves, in the same transaction. 0
    // keeps every result.
    int keep = 0;
};

struct BoardEntry {
    long long rank = 0;  // 1 + the number of players with a strictly smaller best
    long long playerId = 0;
    std::optional<std::string> name;
    int score = 0;
    long long tied = 0;  // other players whose best is the same score
};

// A key names one write of its player: a result on one board, one star grant or one
// unlock. `keyReused` says that the key names another one (a result on another board, or
// another kind of write): nothing was recorded and nothing else in the outcome is set.
struct ResultOutcome {
    bool keyReused = false;
    bool duplicate = false;  // the key was seen before: nothing was recorded now
    int score = 0;           // the score of the result the key names
    BoardEntry best;         // the player's best on the board, after this result
    long long players = 0;   // players with a result on the board
};

struct BoardView {
    std::vector<BoardEntry> top;     // by score, then by the time the best was reached
    std::optional<BoardEntry> mine;  // when a player was asked for and has a result
    long long players = 0;
};

struct StarsOutcome {
    bool keyReused = false;
    bool duplicate = false;
    long long total = 0;  // the player's recorded stars after this grant
};

struct UnlockOutcome {
    bool keyReused = false;  // the key is of another write, an unlock of another achievement included
    bool duplicate = false;
    bool newly = false;  // false when the player had it unlocked already
};

struct AchievementRecord {
    std::string name;
    long long unlockedAt = 0;
};

class ScoreStore {
public:
    virtual ~ScoreStore() = default;

    // The schema version the store has migrated to (its tables are made or upgraded when
    // it opens).
    virtual int schemaVersion() = 0;

    // Whether the store can serve now: a real read and a committed write that changes
    // nothing. The cause when it cannot, in words safe to show to a client; never throws.
    virtual std::optional<std::string> readinessProblem() = 0;
    // The database connections in use, for /metrics; none when the store has no pool.
    virtual std::optional<PoolUse> connectionUse() { return std::nullopt; }

    // Returns the new player's id. `tokenHash` is unique.
    virtual long long createPlayer(const std::string& tokenHash, const std::optional<std::string>& name,
                                   long long now) = 0;
    virtual std::optional<PlayerRecord> findPlayer(const std::string& tokenHash) = 0;
    virtual void setName(long long playerId, const std::optional<std::string>& name) = 0;
    virtual std::optional<PlayerRecord> playerById(long long playerId) = 0;
    // The player's token is now the one whose hash is `tokenHash` (unique): the old one no
    // longer finds them. False when there is no such player.
    virtual bool replaceTokenHash(long long playerId, const std::string& tokenHash) = 0;
    // Removes every result and best of the player (the boards' counts follow); returns how
    // many results went.
    virtual long long removeResults(long long playerId) = 0;

    virtual ResultOutcome recordResult(const ResultRecord& result) = 0;
    virtual BoardView board(const std::string& board, int top, std::optional<long long> playerId) = 0;
    // Whether a result with this key is recorded for the player (the load run's check).
    virtual bool hasResult(long long playerId, const std::string& key) = 0;

    virtual StarsOutcome addStars(long long playerId, int stars, const std::string& key, long long now) = 0;
    // Unlocks `name` for the player; an endless achievement is checked against the recorded
    // stars by the caller, before this call.
    virtual UnlockOutcome unlock(long long playerId, const std::string& name, const std::string& key,
                                 long long now) = 0;
    virtual std::vector<AchievementRecord> achievements(long long playerId) = 0;  // in order of unlocking

    // Counts one request against `bucket` ("t:<player id>", "a:<address>", ...) in the
    // time slot that starts at `slotStart`; returns the bucket's requests counted in the
    // slots from `since` to this one, this one included. Slots older than a few minutes
    // may be removed at any time.
    virtual long long countRequest(const std::string& bucket, long long slotStart, long long since) = 0;
};

}  // namespace corvanta::scores
