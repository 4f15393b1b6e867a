// The score store in PostgreSQL. Every call takes a connection of its own from the pool and
// is one transaction: a single statement runs on its own (autocommit), several run in one
// BEGIN ... COMMIT. Every statement is prepared once per connection and takes its values
// as bound parameters.
#include "store/PostgresStore.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <thread>
#include <utility>

#include <pqxx/pqxx>

#include "store/DatabaseUrl.h"
#include "store/postgres/ConnectionPool.h"
#include "store/postgres/CounterBatches.h"
#include "store/postgres/Schema.h"

namespace corvanta::scores {
namespace {

using postgres::ConnectionPool;

struct Statement {
    const char* name;
    const char* sql;
};

const Statement kStatements[] = {
    {"create_player",
     "INSERT INTO players (token_hash, name, created_at) VALUES ($1, $2, $3) RETURNING id"},
    {"find_player", "SELECT id, name, stars FROM players WHERE token_hash = $1"},
    {"set_name", "UPDATE players SET name = $2 WHERE id = $1"},
    {"player_by_id", "SELECT id, name, stars FROM players WHERE id = $1"},
    {"replace_token", "UPDATE players SET token_hash = $2 WHERE id = $1"},
    {"remove_results", "DELETE FROM results WHERE player_id = $1"},
    // The bests' trigger takes each one off its score's count.
    {"remove_bests", "DELETE FROM bests WHERE player_id = $1"},

    // A new result in one statement (one round trip, one commit): record it, lower the
    // best if it is smaller, remove the player's older results but the last $7 and the
    // one behind each best ($7 = 0 keeps them all), and answer the best with its rank and
    // the board's player count. The removal sees the results as they were before this
    // one: it keeps the $7 - 1 latest of those (this one makes $7), and when this one is
    // a new best, the result of the former best stays until the next result. The best and the score counts (which the bests' trigger changes at the end of
    // the statement) are read in the statement's snapshot, which does not hold its own
    // changes: a new best is taken from what `lowered` returns, and a first
    // best of the player adds one to the count. When the key was used before, or the
    // best cannot be read (the player's own concurrent first result), the answer comes
    // from "result_by_key" and "best_of" instead. A key of a star grant or an unlock
    // records nothing.
    {"submit",
     "WITH added AS ("
     "  INSERT INTO results (player_id, board, score, moves, idem_key, created_at)"
     "  SELECT $1::bigint, $2::text, $3::integer, $4::text, $5::text, $6::bigint"
     "  WHERE NOT EXISTS (SELECT 1 FROM star_grants WHERE player_id = $1::bigint AND idem_key = $5::text)"
     "  AND NOT EXISTS (SELECT 1 FROM achievements WHERE player_id = $1::bigint AND idem_key = $5::text)"
     "  ON CONFLICT (player_id, idem_key) DO NOTHING RETURNING board, score"
     "), lowered AS ("
     "  INSERT INTO bests (board, player_id, score, reached_at)"
     "  SELECT board, $1::bigint, score, $6::bigint FROM added"
     "  ON CONFLICT (board, player_id) DO UPDATE SET score = EXCLUDED.score, reached_at = EXCLUDED.reached_at"
     "  WHERE bests.score > EXCLUDED.score"
     "  RETURNING score, (xmax = 0) AS first"
     "), pruned AS ("
     "  DELETE FROM results r WHERE r.player_id = $1::bigint AND $7::integer > 0 AND EXISTS (SELECT 1 FROM added)"
     "  AND r.seq NOT IN (SELECT seq FROM results WHERE player_id = $1::bigint ORDER BY seq DESC LIMIT GREATEST($7::integer - 1, 0))"
     "  AND r.seq NOT IN (SELECT DISTINCT ON (board) seq FROM results WHERE player_id = $1::bigint"
     "                    ORDER BY board, score, seq)"
     "), best AS ("
     "  SELECT COALESCE((SELECT score FROM lowered),"
     "                  (SELECT score FROM bests WHERE board = $2::text AND player_id = $1::bigint)) AS score"
     ")"
     " SELECT EXISTS (SELECT 1 FROM added), best.score,"
     "  1 + (SELECT COALESCE(sum(players), 0) FROM score_counts s WHERE s.board = $2::text AND s.score < best.score)::bigint,"
     "  (SELECT COALESCE(sum(players), 0) FROM score_counts c WHERE c.board = $2::text)::bigint"
     "   + (SELECT count(*) FROM lowered WHERE first),"
     "  (SELECT name FROM players WHERE id = $1::bigint),"
     // The others at the best: the snapshot counts the player there unless it is new.
     "  (SELECT COALESCE(sum(players), 0) FROM score_counts t WHERE t.board = $2::text AND t.score = best.score)::bigint"
     "   - CASE WHEN EXISTS (SELECT 1 FROM lowered) THEN 0 ELSE 1 END"
     " FROM best"},
    {"result_by_key", "SELECT board, score FROM results WHERE player_id = $1 AND idem_key = $2"},
    {"best_of",
     "SELECT b.score, p.name,"
     " 1 + (SELECT COALESCE(sum(players), 0) FROM score_counts s WHERE s.board = b.board AND s.score < b.score)::bigint,"
     " (SELECT COALESCE(sum(players), 0) FROM score_counts c WHERE c.board = b.board)::bigint,"
     " (SELECT COALESCE(sum(players), 0) FROM score_counts t WHERE t.board = b.board AND t.score = b.score)::bigint - 1"
     " FROM bests b JOIN players p ON p.id = b.player_id WHERE b.board = $1 AND b.player_id = $2"},
    // A board in one statement: part 0 the top rows in order, part 1 the asking player's
    // entry (none when $3 is null or has no best here), part 2 the player count. Ranks, ties
    // (the other players of the same score) and the count come from the board's score counts.
    {"board",
     "WITH top AS ("
     "  SELECT b.player_id, p.name, b.score, b.reached_at"
     "  FROM bests b JOIN players p ON p.id = b.player_id WHERE b.board = $1::text"
     "  ORDER BY b.score, b.reached_at, b.player_id LIMIT $2::integer"
     ")"
     " SELECT 0 AS part, row_number() OVER (ORDER BY score, reached_at, player_id) AS place,"
     "  1 + (SELECT COALESCE(sum(players), 0) FROM score_counts s WHERE s.board = $1::text AND s.score < top.score)::bigint,"
     "  player_id, name, score,"
     "  (SELECT COALESCE(sum(players), 0) FROM score_counts t WHERE t.board = $1::text AND t.score = top.score)::bigint - 1"
     "  FROM top"
     " UNION ALL"
     " SELECT 1, 0,"
     "  1 + (SELECT COALESCE(sum(players), 0) FROM score_counts s WHERE s.board = b.board AND s.score < b.score)::bigint,"
     "  b.player_id, p.name, b.score,"
     "  (SELECT COALESCE(sum(players), 0) FROM score_counts t WHERE t.board = b.board AND t.score = b.score)::bigint - 1"
     "  FROM bests b JOIN players p ON p.id = b.player_id WHERE b.board = $1::text AND b.player_id = $3::bigint"
     " UNION ALL"
     " SELECT 2, 0, COALESCE(sum(players), 0)::bigint, NULL, NULL, NULL, NULL FROM score_counts WHERE board = $1::text"
     " ORDER BY 1, 2"},
    {"has_result", "SELECT 1 FROM results WHERE player_id = $1 AND idem_key = $2"},

    // A key of a result or an unlock records nothing.
    {"insert_grant",
     "INSERT INTO star_grants (player_id, idem_key, stars, created_at)"
     " SELECT $1::bigint, $2::text, $3::integer, $4::bigint"
     " WHERE NOT EXISTS (SELECT 1 FROM results WHERE player_id = $1::bigint AND idem_key = $2::text)"
     " AND NOT EXISTS (SELECT 1 FROM achievements WHERE player_id = $1::bigint AND idem_key = $2::text)"
     " ON CONFLICT (player_id, idem_key) DO NOTHING"},
    {"grant_by_key", "SELECT 1 FROM star_grants WHERE player_id = $1 AND idem_key = $2"},
    {"add_stars", "UPDATE players SET stars = stars + $2 WHERE id = $1 RETURNING stars"},
    {"player_stars", "SELECT stars FROM players WHERE id = $1"},

    // A key of a result, a grant or another unlock records nothing.
    {"insert_unlock",
     "INSERT INTO achievements (player_id, name, unlocked_at, idem_key)"
     " SELECT $1::bigint, $2::text, $3::bigint, $4::text"
     " WHERE NOT EXISTS (SELECT 1 FROM results WHERE player_id = $1::bigint AND idem_key = $4::text)"
     " AND NOT EXISTS (SELECT 1 FROM star_grants WHERE player_id = $1::bigint AND idem_key = $4::text)"
     " AND NOT EXISTS (SELECT 1 FROM achievements WHERE player_id = $1::bigint AND idem_key = $4::text)"
     " ON CONFLICT (player_id, name) DO NOTHING"},
    {"key_used",
     "SELECT EXISTS (SELECT 1 FROM results WHERE player_id = $1 AND idem_key = $2)"
     " OR EXISTS (SELECT 1 FROM star_grants WHERE player_id = $1 AND idem_key = $2)"
     " OR EXISTS (SELECT 1 FROM achievements WHERE player_id = $1 AND idem_key = $2)"},
    {"unlock_key", "SELECT idem_key FROM achievements WHERE player_id = $1 AND name = $2"},
    {"achievements",
     "SELECT name, unlocked_at FROM achievements WHERE player_id = $1 ORDER BY unlocked_at, name"},

    // A rate counter need not survive a crash: its transaction does not wait for the disk
    // (set_config's local setting holds for this statement's own transaction), so that the
    // row of a busy address is not locked for the length of a flush. $3 requests are
    // counted at once (CounterBatches).
    // $3 requests are counted in the slot that starts at $2; the answer adds the bucket's
    // earlier slots from $4 on.
    {"count_request",
     "WITH counted AS ("
     "  INSERT INTO rate_windows (bucket, window_start, count)"
     "  SELECT $1::text, $2::bigint, $3::bigint FROM (SELECT set_config('synchronous_commit', 'off', true)) AS no_flush"
     "  ON CONFLICT (bucket, window_start) DO UPDATE SET count = rate_windows.count + EXCLUDED.count"
     "  RETURNING count"
     ")"
     " SELECT (SELECT count FROM counted) + (SELECT COALESCE(sum(count), 0) FROM rate_windows"
     "  WHERE bucket = $1::text AND window_start >= $4::bigint AND window_start < $2::bigint)::bigint"},
    {"forget_windows", "DELETE FROM rate_windows WHERE window_start < $1"},
};

// Windows older than this are removed, now and then, by countRequest.
constexpr long long kWindowKeptSeconds = 600;
constexpr unsigned kForgetEvery = 4096;

void prepareAll(pqxx::connection& connection) {
    for (const Statement& s : kStatements) connection.prepare(s.name, s.sql);
}

// PostgreSQL receives text as C strings: a NUL byte would cut it short, so such text is
// refused instead of being stored truncated.
const std::string& text(const std::string& value) {
    if (value.find('\0') != std::string::npos) throw StoreError("text with a NUL byte cannot be stored");
    return value;
}

const char* orNull(const std::optional<std::string>& value) {
    return value ? text(*value).c_str() : nullptr;
}

std::optional<std::string> optionalText(const pqxx::field& field) {
    if (field.is_null()) return std::nullopt;
    return field.as<std::string>();
}

// The seconds of a limit, as a client reads them in a cause.
std::string seconds(std::chrono::milliseconds limit) {
    const long long ms = limit.count();
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

// A store call's limit on this side: the server's statement_timeout ends a slow statement
// first, cleanly; this cuts a server that does not answer at all.
std::chrono::milliseconds callLimit(const PostgresSettings& s) {
    return s.statementTimeout.count() > 0 ? s.statementTimeout + std::chrono::seconds(1) : std::chrono::milliseconds(0);
}

postgres::PoolSettings poolSettings(const PostgresSettings& s) {
    postgres::PoolSettings pool;
    const long long connectSeconds = std::max<long long>(2, (s.connectTimeout.count() + 999) / 1000);
    pool.url = withUrlParameter(s.url, "connect_timeout", std::to_string(connectSeconds));
    pool.size = s.connections;
    pool.waitTimeout = s.waitTimeout;
    pool.callTimeout = callLimit(s);
    return pool;
}

// The SQLSTATE of a statement that statement_timeout (or a cancel) ended.
constexpr const char* kQueryCanceled = "57014";

class PostgresStore final : public ScoreStore {
    // Runs `body` on a leased connection; turns every failure into StoreError with its
    // cause, and drops a connection that broke so that the next caller gets a new one.
    template <typename Body>
    auto run(Body&& body) {
        try {
            ConnectionPool::Lease lease = pool_.acquire();
            try {
                return body(*lease);
            } catch (const pqxx::broken_connection& e) {
                lease.discard();
                if (lease.cutOff()) throw StoreError(std::string("the database did not answer: ") + e.what(), tooSlow_);
                throw;
            } catch (const pqxx::in_doubt_error& e) {
                lease.discard();
                if (lease.cutOff()) throw StoreError(std::string("the database did not answer: ") + e.what(), tooSlow_);
                throw;
            }
        } catch (const postgres::PoolTimeout& e) {
            throw StoreError(e.what(), "no database connection was free within " + seconds(settings_.waitTimeout));
        } catch (const pqxx::broken_connection& e) {
            throw StoreError(std::string("the database cannot be reached: ") + e.what());
        } catch (const pqxx::sql_error& e) {
            if (e.sqlstate() == kQueryCanceled) throw StoreError(std::string("database error: ") + e.what(), tooSlow_);
            throw StoreError(std::string("database error: ") + e.what(), "the database failed");
        } catch (const StoreError&) {
            throw;
        } catch (const std::exception& e) {
            throw StoreError(std::string("database error: ") + e.what(), "the database failed");
        }
    }

    // One statement, its own transaction.
    template <typename Body>
    auto single(Body&& body) {
        return run([&](pqxx::connection& c) {
            pqxx::nontransaction t(c);
            return body(t);
        });
    }

    // Several statements in one transaction; `body` commits.
    template <typename Body>
    auto transaction(Body&& body) {
        return run([&](pqxx::connection& c) {
            pqxx::work t(c);
            return body(t);
        });
    }

public:
    // Throws pqxx's exceptions as they come (openPostgresStore retries a connection that
    // failed).
    explicit PostgresStore(const PostgresSettings& settings)
        : settings_(settings),
          pool_(poolSettings(settings), [timeout = settings.statementTimeout](pqxx::connection& c) {
              pqxx::nontransaction t(c);
              t.exec("SET statement_timeout = " + std::to_string(timeout.count()));
              prepareAll(c);
          }) {
        // A migration may wait for another instance's and may rewrite a large table: it has
        // no statement timeout, and a generous limit on this side.
        const auto migrationLimit = std::max<std::chrono::milliseconds>(std::chrono::minutes(1), 10 * callLimit(settings));
        ConnectionPool::Lease lease = pool_.acquire(migrationLimit);
        try {
            pqxx::nontransaction(*lease).exec("SET statement_timeout = 0");
            version_ = postgres::migrate(*lease);
            pqxx::nontransaction(*lease).exec("SET statement_timeout = " + std::to_string(settings.statementTimeout.count()));
        } catch (...) {
            lease.discard();
            throw;
        }
    }

    int schemaVersion() override { return version_; }

    std::optional<PoolUse> connectionUse() override { return PoolUse{pool_.size(), pool_.leased(), -1}; }

    // A read of the schema's version and a committed write of its row as it is (PostgreSQL
    // writes a new row version even when nothing changes). Only the store's causes are
    // shown: the database's own message may name hosts and users.
    std::optional<std::string> readinessProblem() override {
        bool read = false;
        try {
            transaction([&](pqxx::work& t) {
                t.exec("SELECT COALESCE(MAX(version), 0) FROM schema_version");
                read = true;
                t.exec("UPDATE schema_version SET migrated_at = migrated_at"
                       " WHERE version = (SELECT MAX(version) FROM schema_version)");
                t.commit();
                return 0;
            });
        } catch (const StoreError& e) {
            if (!read) return e.cause();
            return "the database cannot be written (" + e.cause() + ")";
        }
        return std::nullopt;
    }

    long long createPlayer(const std::string& tokenHash, const std::optional<std::string>& name,
                           long long now) override {
        return single([&](pqxx::nontransaction& t) {
            return t.exec_prepared1("create_player", text(tokenHash), orNull(name), now)[0].as<long long>();
        });
    }

    std::optional<PlayerRecord> findPlayer(const std::string& tokenHash) override {
        return single([&](pqxx::nontransaction& t) -> std::optional<PlayerRecord> {
            const pqxx::result r = t.exec_prepared("find_player", text(tokenHash));
            if (r.empty()) return std::nullopt;
            return PlayerRecord{r[0][0].as<long long>(), optionalText(r[0][1]), r[0][2].as<long long>()};
        });
    }

    void setName(long long playerId, const std::optional<std::string>& name) override {
        single([&](pqxx::nontransaction& t) {
            t.exec_prepared("set_name", playerId, orNull(name));
            return 0;
        });
    }

    std::optional<PlayerRecord> playerById(long long playerId) override {
        return single([&](pqxx::nontransaction& t) -> std::optional<PlayerRecord> {
            const pqxx::result r = t.exec_prepared("player_by_id", playerId);
            if (r.empty()) return std::nullopt;
            return PlayerRecord{r[0][0].as<long long>(), optionalText(r[0][1]), r[0][2].as<long long>()};
        });
    }

    bool replaceTokenHash(long long playerId, const std::string& tokenHash) override {
        return single([&](pqxx::nontransaction& t) {
            return t.exec_prepared("replace_token", playerId, text(tokenHash)).affected_rows() == 1;
        });
    }

    long long removeResults(long long playerId) override {
        return transaction([&](pqxx::work& t) {
            const long long removed = static_cast<long long>(t.exec_prepared("remove_results", playerId).affected_rows());
            t.exec_prepared("remove_bests", playerId);
            t.commit();
            return removed;
        });
    }

    ResultOutcome recordResult(const ResultRecord& result) override {
        bool inserted = false;
        std::optional<ResultOutcome> fast = single([&](pqxx::nontransaction& t) -> std::optional<ResultOutcome> {
            const pqxx::row r = t.exec_prepared1("submit", result.playerId, text(result.board), result.score,
                                                 text(result.moves), text(result.key), result.at, result.keep);
            inserted = r[0].as<bool>();
            if (!inserted || r[1].is_null()) return std::nullopt;
            ResultOutcome out;
            out.score = result.score;
            out.best = BoardEntry{r[2].as<long long>(), result.playerId, optionalText(r[4]), r[1].as<int>(),
                                  std::max(0LL, r[5].as<long long>())};
            out.players = r[3].as<long long>();
            return out;
        });
        if (fast) return *fast;
        return transaction([&](pqxx::work& t) {
            ResultOutcome out;
            out.score = result.score;
            if (!inserted) {
                // The key names a result recorded before (perhaps a moment ago, by a
                // request that ran alongside): answer with what that one recorded. A key
                // of another board or another kind of write records nothing.
                const pqxx::result first = t.exec_prepared("result_by_key", result.playerId, text(result.key));
                if (first.empty() || first[0][0].as<std::string>() != result.board) {
                    t.commit();
                    out.keyReused = true;
                    return out;
                }
                out.duplicate = true;
                out.score = first[0][1].as<int>();
            }
            const pqxx::row best = t.exec_prepared1("best_of", text(result.board), result.playerId);
            out.best = BoardEntry{best[2].as<long long>(), result.playerId, optionalText(best[1]), best[0].as<int>(),
                                  std::max(0LL, best[4].as<long long>())};
            out.players = best[3].as<long long>();
            t.commit();
            return out;
        });
    }

    BoardView board(const std::string& board, int top, std::optional<long long> playerId) override {
        return single([&](pqxx::nontransaction& t) {
            BoardView view;
            const std::string asking = playerId ? std::to_string(*playerId) : std::string();
            const pqxx::result rows = t.exec_prepared("board", text(board), top < 0 ? 0 : top,
                                                      playerId ? asking.c_str() : nullptr);
            for (const pqxx::row& row : rows) {
                const int part = row[0].as<int>();
                if (part == 2) {
                    view.players = row[2].as<long long>();
                    continue;
                }
                BoardEntry entry{row[2].as<long long>(), row[3].as<long long>(), optionalText(row[4]), row[5].as<int>(),
                                 row[6].as<long long>()};
                if (part == 0) {
                    view.top.push_back(std::move(entry));
                } else {
                    view.mine = std::move(entry);
                }
            }
            return view;
        });
    }

    bool hasResult(long long playerId, const std::string& key) override {
        return single([&](pqxx::nontransaction& t) { return !t.exec_prepared("has_result", playerId, text(key)).empty(); });
    }

    StarsOutcome addStars(long long playerId, int stars, const std::string& key, long long now) override {
        return transaction([&](pqxx::work& t) {
            StarsOutcome out;
            const pqxx::result granted = t.exec_prepared("insert_grant", playerId, text(key), stars, now);
            if (granted.affected_rows() == 1) {
                out.total = t.exec_prepared1("add_stars", playerId, stars)[0].as<long long>();
            } else if (t.exec_prepared("grant_by_key", playerId, text(key)).empty()) {
                out.keyReused = true;  // the key of a result or an unlock
            } else {
                out.duplicate = true;
                out.total = t.exec_prepared1("player_stars", playerId)[0].as<long long>();
            }
            t.commit();
            return out;
        });
    }

    UnlockOutcome unlock(long long playerId, const std::string& name, const std::string& key,
                         long long now) override {
        return transaction([&](pqxx::work& t) {
            UnlockOutcome out;
            if (t.exec_prepared("insert_unlock", playerId, text(name), now, text(key)).affected_rows() == 1) {
                out.newly = true;
            } else {
                // Unlocked before: by this very request (a retry, which answers as the
                // first time did) or by another one. Or not unlocked, as the key is of
                // another write.
                const pqxx::result before = t.exec_prepared("unlock_key", playerId, text(name));
                const bool sameKey = !before.empty() && before[0][0].as<std::string>() == key;
                out.duplicate = sameKey;
                out.newly = sameKey;
                out.keyReused = !sameKey && t.exec_prepared1("key_used", playerId, text(key))[0].as<bool>();
            }
            t.commit();
            return out;
        });
    }

    std::vector<AchievementRecord> achievements(long long playerId) override {
        return single([&](pqxx::nontransaction& t) {
            std::vector<AchievementRecord> list;
            for (const pqxx::row& row : t.exec_prepared("achievements", playerId)) {
                list.push_back(AchievementRecord{row[0].as<std::string>(), row[1].as<long long>()});
            }
            return list;
        });
    }

    long long countRequest(const std::string& bucket, long long windowStart, long long since) override {
        return batches_.addOne(text(bucket) + '@' + std::to_string(windowStart) + '@' + std::to_string(since), [&](long long n) {
            return single([&](pqxx::nontransaction& t) {
                const long long count =
                    t.exec_prepared1("count_request", bucket, windowStart, n, since)[0].as<long long>();
                if (counted_.fetch_add(1, std::memory_order_relaxed) % kForgetEvery == kForgetEvery - 1) {
                    t.exec_prepared("forget_windows", windowStart - kWindowKeptSeconds);
                }
                return count;
            });
        });
    }

private:
    const PostgresSettings settings_;
    // The cause of a statement that statement_timeout ended, or a call cut on this side.
    const std::string tooSlow_ = "the database did not answer in time";
    ConnectionPool pool_;
    postgres::CounterBatches batches_;
    int version_ = 0;
    std::atomic<unsigned> counted_{0};
};

}  // namespace

std::unique_ptr<ScoreStore> openPostgresStore(const PostgresSettings& settings) {
    const auto giveUp = postgres::Clock::now() + settings.startRetry;
    for (;;) {
        try {
            return std::make_unique<PostgresStore>(settings);
        } catch (const pqxx::broken_connection& e) {
            // Down, starting up, or not reachable yet: tried again until startRetry is over.
            std::string cause = e.what();
            while (!cause.empty() && (cause.back() == '\n' || cause.back() == ' ')) cause.pop_back();
            if (postgres::Clock::now() >= giveUp) throw StoreError("cannot connect to the database: " + cause);
            if (settings.log) settings.log("waiting for the database: " + cause);
            std::this_thread::sleep_for(std::chrono::seconds(1));
        } catch (const postgres::PoolTimeout& e) {
            throw StoreError(std::string("cannot open the PostgreSQL store: ") + e.what());
        } catch (const std::exception& e) {
            throw StoreError(std::string("cannot open the PostgreSQL store: ") + e.what());
        }
    }
}

std::unique_ptr<ScoreStore> openPostgresStore(const std::string& url, int connections) {
    PostgresSettings settings;
    settings.url = url;
    settings.connections = connections;
    return openPostgresStore(settings);
}

}  // namespace corvanta::scores
