#include "store/postgres/Schema.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

#include <pqxx/transaction>

namespace corvanta::scores::postgres {
namespace {

// The key of the advisory lock held while migrating ("corvanta" in ASCII).
constexpr long long kMigrationLock = 0x636f7276616e7461LL;

// Step N takes the schema from version N-1 to N.
const char* const kSteps[] = {
    // 1: players, verified results with each player's best per board, endless stars,
    // achievements (with the key of the request that unlocked each, so that its retry is
    // told from a later unlock) and the rate-limit windows. Times are seconds since the
    // epoch.
    R"sql(
CREATE TABLE players (
    id BIGSERIAL PRIMARY KEY,
    token_hash TEXT NOT NULL UNIQUE,
    name TEXT,
    stars BIGINT NOT NULL DEFAULT 0,
    created_at BIGINT NOT NULL
);
CREATE TABLE results (
    player_id BIGINT NOT NULL REFERENCES players(id),
    board TEXT NOT NULL,
    score INTEGER NOT NULL,
    moves TEXT NOT NULL,
    idem_key TEXT NOT NULL,
    created_at BIGINT NOT NULL,
    UNIQUE (player_id, idem_key)
);
CREATE TABLE bests (
    board TEXT NOT NULL,
    player_id BIGINT NOT NULL REFERENCES players(id),
    score INTEGER NOT NULL,
    reached_at BIGINT NOT NULL,
    PRIMARY KEY (board, player_id)
);
CREATE INDEX bests_by_score ON bests (board, score, reached_at);
CREATE TABLE star_grants (
    player_id BIGINT NOT NULL REFERENCES players(id),
    idem_key TEXT NOT NULL,
    stars INTEGER NOT NULL,
    created_at BIGINT NOT NULL,
    UNIQUE (player_id, idem_key)
);
CREATE TABLE achievements (
    player_id BIGINT NOT NULL REFERENCES players(id),
    name TEXT NOT NULL,
    unlocked_at BIGINT NOT NULL,
    idem_key TEXT NOT NULL,
    PRIMARY KEY (player_id, name)
);
CREATE TABLE rate_windows (
    bucket TEXT NOT NULL,
    window_start BIGINT NOT NULL,
    count BIGINT NOT NULL,
    PRIMARY KEY (bucket, window_start)
);
CREATE INDEX rate_windows_by_start ON rate_windows (window_start);
)sql",
    // 2: how many players have each best score on a board, so that a rank and a board's
    // player count are sums over a few hundred scores instead of counts over every player.
    // A trigger keeps it in step with every change of a best (and a removal), in that change's
    // transaction, whichever statement (or older service still running) makes it; rows
    // that fall to zero are kept. It starts from the bests already recorded, with writers
    // of bests held off until this transaction commits.
    //
    // Writers run in parallel and each locks the counter rows it changes until it
    // commits: the lower score's row first, in every writer, so that two writers never
    // wait for each other in a circle.
    R"sql(
CREATE TABLE score_counts (
    board TEXT NOT NULL,
    score INTEGER NOT NULL,
    players BIGINT NOT NULL,
    PRIMARY KEY (board, score)
);
LOCK TABLE bests IN SHARE MODE;
INSERT INTO score_counts (board, score, players) SELECT board, score, count(*) FROM bests GROUP BY board, score;
CREATE FUNCTION count_best_change() RETURNS trigger LANGUAGE plpgsql AS $body$
BEGIN
    IF TG_OP = 'UPDATE' AND NEW.board = OLD.board AND NEW.score = OLD.score THEN
        RETURN NULL;
    END IF;
    -- OLD is null for a first best, NEW for a removed one.
    INSERT INTO score_counts AS c (board, score, players)
        SELECT v.board, v.score, v.change
        FROM (VALUES (NEW.board, NEW.score, 1), (OLD.board, OLD.score, -1)) AS v (board, score, change)
        WHERE v.board IS NOT NULL
        ORDER BY v.board, v.score
        ON CONFLICT (board, score) DO UPDATE SET players = c.players + EXCLUDED.players;
    RETURN NULL;
END
$body$;
CREATE TRIGGER bests_counted AFTER INSERT OR UPDATE OF board, score OR DELETE ON bests
    FOR EACH ROW EXECUTE FUNCTION count_best_change();
)sql",
    // 3: results in the order they came, per player, so that all but a player's last few
    // (and the result behind each best) can be removed as a new one comes; unlocks by key,
    // so that a key is known whichever kind of write it was used for.
    R"sql(
ALTER TABLE results ADD COLUMN seq BIGSERIAL;
CREATE INDEX results_by_player ON results (player_id, seq);
CREATE INDEX achievements_by_key ON achievements (player_id, idem_key);
)sql",
};

static_assert(std::size(kSteps) == kSchemaVersion);

}  // namespace

int migrate(pqxx::connection& connection, int target) {
    pqxx::work txn(connection);
    txn.exec_params("SELECT pg_advisory_xact_lock($1)", kMigrationLock);
    txn.exec(
        "CREATE TABLE IF NOT EXISTS schema_version ("
        " version INTEGER PRIMARY KEY, migrated_at BIGINT NOT NULL)");
    const pqxx::row row = txn.exec1("SELECT COALESCE(MAX(version), 0) FROM schema_version");
    const int current = row[0].as<int>();
    constexpr int known = static_cast<int>(std::size(kSteps));
    if (current > known) {
        throw std::runtime_error("the database has schema version " + std::to_string(current) +
                                 ", newer than this service (" + std::to_string(known) + ")");
    }
    if (target < 1 || target > known) throw std::runtime_error("no schema version " + std::to_string(target));
    for (int version = current + 1; version <= target; ++version) {
        txn.exec(kSteps[version - 1]);
        txn.exec_params(
            "INSERT INTO schema_version (version, migrated_at)"
            " VALUES ($1, EXTRACT(EPOCH FROM now())::BIGINT)",
            version);
    }
    txn.commit();
    return std::max(current, target);
}

}  // namespace corvanta::scores::postgres
