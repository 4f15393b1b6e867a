// SQLite in WAL mode with synchronous=NORMAL: a killed process loses no committed
// transaction (only a power loss can lose the last ones). One writer thread takes every
// queued write, runs them in one transaction and commits them together; each caller waits
// for that commit before it answers. Readers each have their
// own connection and never wait for the writer.
#include <algorithm>
#include "store/SqliteStore.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "store/SqliteConnection.h"

namespace corvanta::scores {
namespace {

using sqlite_store::Connection;

constexpr int kSchemaVersion = 3;
// The most writes one commit takes.
constexpr size_t kMaxGroup = 512;

// Step N takes the schema from version N-1 to N. Times are seconds since the epoch.
const char* const kMigrations[kSchemaVersion] = {
    R"sql(
CREATE TABLE players (
    id INTEGER PRIMARY KEY,
    token_hash TEXT NOT NULL UNIQUE,
    name TEXT,
    stars INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL
);
CREATE TABLE results (
    player_id INTEGER NOT NULL REFERENCES players(id),
    board TEXT NOT NULL,
    score INTEGER NOT NULL,
    moves TEXT NOT NULL,
    idem_key TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    UNIQUE (player_id, idem_key)
);
CREATE TABLE bests (
    board TEXT NOT NULL,
    player_id INTEGER NOT NULL REFERENCES players(id),
    score INTEGER NOT NULL,
    reached_at INTEGER NOT NULL,
    PRIMARY KEY (board, player_id)
) WITHOUT ROWID;
CREATE INDEX bests_by_score ON bests (board, score, reached_at);
CREATE TABLE star_grants (
    player_id INTEGER NOT NULL REFERENCES players(id),
    idem_key TEXT NOT NULL,
    stars INTEGER NOT NULL,
    created_at INTEGER NOT NULL,
    UNIQUE (player_id, idem_key)
);
CREATE TABLE achievements (
    player_id INTEGER NOT NULL REFERENCES players(id),
    name TEXT NOT NULL,
    unlocked_at INTEGER NOT NULL,
    idem_key TEXT NOT NULL,
    PRIMARY KEY (player_id, name)
) WITHOUT ROWID;
CREATE TABLE rate_windows (
    bucket TEXT NOT NULL,
    window_start INTEGER NOT NULL,
    count INTEGER NOT NULL,
    PRIMARY KEY (bucket, window_start)
) WITHOUT ROWID;
CREATE INDEX rate_windows_by_start ON rate_windows (window_start);
)sql",
    // 2: how many players have each best score on a board, so that a rank and a board's
    // player count are sums over a few hundred scores instead of counts over every player.
    // Triggers keep it in step with every change of a best (and a removal), in that change's transaction;
    // rows that fall to zero are kept. It starts from the bests already recorded.
    R"sql(
CREATE TABLE score_counts (
    board TEXT NOT NULL,
    score INTEGER NOT NULL,
    players INTEGER NOT NULL,
    PRIMARY KEY (board, score)
) WITHOUT ROWID;
INSERT INTO score_counts (board, score, players) SELECT board, score, COUNT(*) FROM bests GROUP BY board, score;
CREATE TRIGGER bests_counted_on_insert AFTER INSERT ON bests BEGIN
    INSERT INTO score_counts (board, score, players) VALUES (new.board, new.score, 1)
        ON CONFLICT (board, score) DO UPDATE SET players = players + 1;
END;
CREATE TRIGGER bests_counted_on_update AFTER UPDATE OF board, score ON bests
    WHEN new.board <> old.board OR new.score <> old.score BEGIN
    INSERT INTO score_counts (board, score, players) VALUES (new.board, new.score, 1)
        ON CONFLICT (board, score) DO UPDATE SET players = players + 1;
    UPDATE score_counts SET players = players - 1 WHERE board = old.board AND score = old.score;
END;
CREATE TRIGGER bests_counted_on_delete AFTER DELETE ON bests BEGIN
    UPDATE score_counts SET players = players - 1 WHERE board = old.board AND score = old.score;
END;
)sql",
    // 3: a player's results by board and score, so that all but the last few (and the one
    // behind each best) can be removed as a new one comes (their order is the rowid's);
    // unlocks by key, so that a key is known whichever kind of write it was used for.
    R"sql(
CREATE INDEX results_by_player ON results (player_id, board, score);
CREATE INDEX achievements_by_key ON achievements (player_id, idem_key);
)sql",
};

// Brings the schema to `target` (kSchemaVersion but in tests of an upgrade).
void migrate(Connection& db, int target = kSchemaVersion) {
    db.query("BEGIN IMMEDIATE").run();
    try {
        db.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY, migrated_at INTEGER NOT NULL)");
        auto q = db.query("SELECT COALESCE(MAX(version), 0) FROM schema_version");
        q.step();
        const long long current = q.integer(0);
        if (current > kSchemaVersion)
            throw StoreError("the database has schema version " + std::to_string(current) + ", newer than this service (" +
                             std::to_string(kSchemaVersion) + ")");
        const long long now =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        for (long long v = current + 1; v <= target; ++v) {
            db.exec(kMigrations[v - 1]);
            db.query("INSERT INTO schema_version (version, migrated_at) VALUES (?, ?)").bind(1, v).bind(2, now).run();
        }
        db.query("COMMIT").run();
    } catch (...) {
        try {
            db.query("ROLLBACK").run();
        } catch (const StoreError&) {
        }
        throw;
    }
}

// Which kinds of write of the player a key names already.
struct KeyUses {
    bool result = false;
    bool grant = false;
    std::optional<std::string> unlocked;  // the achievement it unlocked
};

KeyUses keyUses(Connection& db, long long playerId, const std::string& key) {
    KeyUses uses;
    auto q = db.query(
        "SELECT EXISTS (SELECT 1 FROM results WHERE player_id = ?1 AND idem_key = ?2),"
        " EXISTS (SELECT 1 FROM star_grants WHERE player_id = ?1 AND idem_key = ?2),"
        " (SELECT name FROM achievements WHERE player_id = ?1 AND idem_key = ?2 LIMIT 1)");
    q.bind(1, playerId).bind(2, key);
    if (q.step()) {
        uses.result = q.integer(0) != 0;
        uses.grant = q.integer(1) != 0;
        uses.unlocked = q.text(2);
    }
    return uses;
}

BoardEntry bestOf(Connection& db, const std::string& board, long long playerId) {
    BoardEntry e;
    auto q = db.query(
        "SELECT b.score, p.name FROM bests b JOIN players p ON p.id = b.player_id"
        " WHERE b.board = ? AND b.player_id = ?");
    q.bind(1, board).bind(2, playerId);
    if (!q.step()) return e;
    e.playerId = playerId;
    e.score = static_cast<int>(q.integer(0));
    e.name = q.text(1);
    auto r = db.query("SELECT COALESCE(SUM(players), 0) FROM score_counts WHERE board = ? AND score < ?");
    r.bind(1, board).bind(2, e.score);
    r.step();
    e.rank = r.integer(0) + 1;
    auto same = db.query("SELECT players FROM score_counts WHERE board = ? AND score = ?");
    same.bind(1, board).bind(2, e.score);
    e.tied = same.step() ? std::max(0LL, same.integer(0) - 1) : 0;
    return e;
}

long long playersOn(Connection& db, const std::string& board) {
    auto q = db.query("SELECT COALESCE(SUM(players), 0) FROM score_counts WHERE board = ?");
    q.bind(1, board);
    q.step();
    return q.integer(0);
}

// The readiness check reads the schema's version and writes the file's header field
// user_version, which the schema leaves unused (it keeps its version in a table). The
// field takes a new value each time: SQLite writes nothing for a value that is unchanged.
constexpr const char* kReadinessRead = "SELECT COALESCE(MAX(version), 0) FROM schema_version";

class SqliteStore final : public ScoreStore {
public:
    explicit SqliteStore(const std::string& folder) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) throw StoreError("cannot create " + folder + ": " + ec.message());
        path_ = (std::filesystem::path(folder) / "scores.sqlite").string();
        writerDb_ = std::make_unique<Connection>(path_);
        // Served read-only, every request would fail: refused here instead.
        if (writerDb_->readOnly()) throw StoreError(path_ + " is read-only", "the database is read-only");
        migrate(*writerDb_);
        writer_ = std::thread([this] { writeLoop(); });
    }

    ~SqliteStore() override {
        {
            std::lock_guard lock(queueMutex_);
            stopping_ = true;
        }
        queueReady_.notify_all();
        writer_.join();
    }

    int schemaVersion() override {
        return read([](Connection& db) {
            auto q = db.query("SELECT COALESCE(MAX(version), 0) FROM schema_version");
            q.step();
            return static_cast<int>(q.integer(0));
        }, true);
    }

    std::optional<std::string> readinessProblem() override {
        try {
            read([](Connection& db) { db.query(kReadinessRead).run(); }, true);
        } catch (const StoreError& e) {
            return e.cause();
        }
        try {
            const std::string heartbeat = "PRAGMA user_version = " + std::to_string(1 + readinessChecks_++ % 1'000'000);
            write([&](Connection& db) { db.exec(heartbeat.c_str()); });
        } catch (const StoreError& e) {
            return "the database cannot be written (" + e.cause() + ")";
        }
        return std::nullopt;
    }

    long long createPlayer(const std::string& tokenHash, const std::optional<std::string>& name, long long now) override {
        long long id = 0;
        write([&](Connection& db) {
            db.query("INSERT INTO players (token_hash, name, stars, created_at) VALUES (?, ?, 0, ?)")
                .bind(1, tokenHash)
                .bind(2, name)
                .bind(3, now)
                .run();
            id = db.lastInsertId();
        });
        return id;
    }

    std::optional<PlayerRecord> findPlayer(const std::string& tokenHash) override {
        return read([&](Connection& db) -> std::optional<PlayerRecord> {
            auto q = db.query("SELECT id, name, stars FROM players WHERE token_hash = ?");
            q.bind(1, tokenHash);
            if (!q.step()) return std::nullopt;
            return PlayerRecord{q.integer(0), q.text(1), q.integer(2)};
        }, true);
    }

    void setName(long long playerId, const std::optional<std::string>& name) override {
        write([&](Connection& db) {
            db.query("UPDATE players SET name = ? WHERE id = ?").bind(1, name).bind(2, playerId).run();
        });
    }

    std::optional<PlayerRecord> playerById(long long playerId) override {
        return read([&](Connection& db) -> std::optional<PlayerRecord> {
            auto q = db.query("SELECT id, name, stars FROM players WHERE id = ?");
            q.bind(1, playerId);
            if (!q.step()) return std::nullopt;
            return PlayerRecord{q.integer(0), q.text(1), q.integer(2)};
        }, true);
    }

    bool replaceTokenHash(long long playerId, const std::string& tokenHash) override {
        bool found = false;
        write([&](Connection& db) {
            db.query("UPDATE players SET token_hash = ? WHERE id = ?").bind(1, tokenHash).bind(2, playerId).run();
            found = db.changes() == 1;
        });
        return found;
    }

    long long removeResults(long long playerId) override {
        long long removed = 0;
        write([&](Connection& db) {
            db.query("DELETE FROM results WHERE player_id = ?").bind(1, playerId).run();
            removed = db.changes();
            // The bests' delete trigger takes each one off its score's count.
            db.query("DELETE FROM bests WHERE player_id = ?").bind(1, playerId).run();
        });
        return removed;
    }

    ResultOutcome recordResult(const ResultRecord& r) override {
        ResultOutcome out;
        write([&](Connection& db) {
            out = {};  // a group that fails runs its writes again
            auto seen = db.query("SELECT score, board FROM results WHERE player_id = ? AND idem_key = ?");
            seen.bind(1, r.playerId).bind(2, r.key);
            if (seen.step()) {
                if (seen.text(1) != r.board) {
                    out.keyReused = true;
                    return;
                }
                out.duplicate = true;
                out.score = static_cast<int>(seen.integer(0));
                return;
            }
            const KeyUses uses = keyUses(db, r.playerId, r.key);
            if (uses.grant || uses.unlocked) {
                out.keyReused = true;
                return;
            }
            out.score = r.score;
            db.query(
                  "INSERT INTO results (player_id, board, score, moves, idem_key, created_at)"
                  " VALUES (?, ?, ?, ?, ?, ?)")
                .bind(1, r.playerId)
                .bind(2, r.board)
                .bind(3, r.score)
                .bind(4, r.moves)
                .bind(5, r.key)
                .bind(6, r.at)
                .run();
            db.query(
                  "INSERT INTO bests (board, player_id, score, reached_at) VALUES (?, ?, ?, ?)"
                  " ON CONFLICT (board, player_id) DO UPDATE SET score = excluded.score,"
                  " reached_at = excluded.reached_at WHERE excluded.score < bests.score")
                .bind(1, r.board)
                .bind(2, r.playerId)
                .bind(3, r.score)
                .bind(4, r.at)
                .run();
            if (r.keep > 0) {
                // All but the last `keep` and, per board, the first result with the best score.
                db.query(
                      "DELETE FROM results WHERE player_id = ?1"
                      " AND rowid NOT IN (SELECT rowid FROM results WHERE player_id = ?1 ORDER BY rowid DESC LIMIT ?2)"
                      " AND rowid NOT IN (SELECT (SELECT k.rowid FROM results k WHERE k.player_id = ?1 AND k.board = b.board"
                      "                           ORDER BY k.score, k.rowid LIMIT 1)"
                      "                   FROM (SELECT DISTINCT board FROM results WHERE player_id = ?1) b)")
                    .bind(1, r.playerId)
                    .bind(2, static_cast<long long>(r.keep))
                    .run();
            }
        });
        if (out.keyReused) return out;
        // Ranks are read after the commit, off the writer thread: they include this result.
        read([&](Connection& db) {
            out.best = bestOf(db, r.board, r.playerId);
            out.players = playersOn(db, r.board);
            return 0;
        });
        return out;
    }

    BoardView board(const std::string& board, int top, std::optional<long long> playerId) override {
        return read([&](Connection& db) {
            BoardView view;
            auto q = db.query(
                "SELECT b.player_id, p.name, b.score FROM bests b JOIN players p ON p.id = b.player_id"
                " WHERE b.board = ? ORDER BY b.score, b.reached_at, b.player_id LIMIT ?");
            q.bind(1, board).bind(2, top);
            // The list starts at the top: a row's rank is its position, or the rank of the
            // row above when their scores are equal.
            while (q.step()) {
                BoardEntry e;
                e.playerId = q.integer(0);
                e.name = q.text(1);
                e.score = static_cast<int>(q.integer(2));
                const bool tie = !view.top.empty() && view.top.back().score == e.score;
                e.rank = tie ? view.top.back().rank : static_cast<long long>(view.top.size()) + 1;
                view.top.push_back(std::move(e));
            }
            if (playerId) {
                BoardEntry mine = bestOf(db, board, *playerId);
                if (mine.rank > 0) view.mine = std::move(mine);
            }
            view.players = playersOn(db, board);
            // How many others share each listed score, from the board's score counts.
            const auto tiedWith = [&](BoardEntry& e) {
                auto same = db.query("SELECT players FROM score_counts WHERE board = ? AND score = ?");
                same.bind(1, board).bind(2, e.score);
                e.tied = same.step() ? std::max(0LL, same.integer(0) - 1) : 0;
            };
            for (BoardEntry& e : view.top) tiedWith(e);
            return view;
        });
    }

    bool hasResult(long long playerId, const std::string& key) override {
        return read([&](Connection& db) {
            auto q = db.query("SELECT 1 FROM results WHERE player_id = ? AND idem_key = ?");
            q.bind(1, playerId).bind(2, key);
            return q.step();
        }, true);
    }

    StarsOutcome addStars(long long playerId, int stars, const std::string& key, long long now) override {
        StarsOutcome out;
        write([&](Connection& db) {
            out = {};
            const KeyUses uses = keyUses(db, playerId, key);
            if (uses.result || uses.unlocked) {
                out.keyReused = true;
                return;
            }
            out.duplicate = uses.grant;
            if (!out.duplicate) {
                db.query("INSERT INTO star_grants (player_id, idem_key, stars, created_at) VALUES (?, ?, ?, ?)")
                    .bind(1, playerId)
                    .bind(2, key)
                    .bind(3, stars)
                    .bind(4, now)
                    .run();
                db.query("UPDATE players SET stars = stars + ? WHERE id = ?").bind(1, stars).bind(2, playerId).run();
            }
            auto total = db.query("SELECT stars FROM players WHERE id = ?");
            total.bind(1, playerId);
            if (total.step()) out.total = total.integer(0);
        });
        return out;
    }

    UnlockOutcome unlock(long long playerId, const std::string& name, const std::string& key, long long now) override {
        UnlockOutcome out;
        write([&](Connection& db) {
            out = {};
            auto seen = db.query("SELECT idem_key FROM achievements WHERE player_id = ? AND name = ?");
            seen.bind(1, playerId).bind(2, name);
            if (seen.step()) {
                // A retry of the unlocking request answers what it answered; a later
                // unlock finds it unlocked before.
                out.duplicate = seen.text(0) == key;
                out.newly = out.duplicate;
                if (!out.duplicate) {
                    const KeyUses uses = keyUses(db, playerId, key);
                    out.keyReused = uses.result || uses.grant || uses.unlocked;
                }
                return;
            }
            const KeyUses uses = keyUses(db, playerId, key);
            if (uses.result || uses.grant || uses.unlocked) {
                out.keyReused = true;
                return;
            }
            db.query("INSERT INTO achievements (player_id, name, unlocked_at, idem_key) VALUES (?, ?, ?, ?)")
                .bind(1, playerId)
                .bind(2, name)
                .bind(3, now)
                .bind(4, key)
                .run();
            out.newly = true;
        });
        return out;
    }

    std::vector<AchievementRecord> achievements(long long playerId) override {
        return read([&](Connection& db) {
            std::vector<AchievementRecord> list;
            auto q = db.query("SELECT name, unlocked_at FROM achievements WHERE player_id = ? ORDER BY unlocked_at, name");
            q.bind(1, playerId);
            while (q.step()) list.push_back({q.text(0).value_or(""), q.integer(1)});
            return list;
        }, true);
    }

    long long countRequest(const std::string& bucket, long long windowStart, long long since) override {
        long long count = 0;
        write([&](Connection& db) {
            auto q = db.query(
                "INSERT INTO rate_windows (bucket, window_start, count) VALUES (?, ?, 1)"
                " ON CONFLICT (bucket, window_start) DO UPDATE SET count = count + 1 RETURNING count");
            q.bind(1, bucket).bind(2, windowStart);
            if (q.step()) count = q.integer(0);
            q.run();
            if (since < windowStart) {
                auto earlier = db.query(
                    "SELECT COALESCE(SUM(count), 0) FROM rate_windows WHERE bucket = ? AND window_start >= ? AND window_start < ?");
                earlier.bind(1, bucket).bind(2, since).bind(3, windowStart);
                if (earlier.step()) count += earlier.integer(0);
            }
            // Old windows go once a minute.
            if (windowStart > lastSweep_) {
                db.query("DELETE FROM rate_windows WHERE window_start < ?").bind(1, windowStart - 300).run();
                lastSweep_ = windowStart;
            }
        });
        return count;
    }

private:
    std::atomic<long long> readinessChecks_{0};
    struct Job {
        std::function<void(Connection&)>* work;
        std::promise<void> done;
    };

    // Runs `work` on the writer thread inside the next group commit and waits for it.
    void write(std::function<void(Connection&)> work) {
        Job job{&work, {}};
        std::future<void> done = job.done.get_future();
        {
            std::lock_guard lock(queueMutex_);
            queue_.push_back(&job);
        }
        queueReady_.notify_one();
        done.get();
    }

    void writeLoop() {
        std::vector<Job*> group;
        std::vector<std::exception_ptr> errors;
        for (;;) {
            {
                std::unique_lock lock(queueMutex_);
                queueReady_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
                if (queue_.empty()) return;
                while (!queue_.empty() && group.size() < kMaxGroup) {
                    group.push_back(queue_.front());
                    queue_.pop_front();
                }
            }
            errors.assign(group.size(), nullptr);
            // The whole group in one transaction; should any write fail, the group is
            // rolled back and each write runs again in a transaction of its own, so that
            // one failure costs no other caller its write.
            if (!runGroup(group, 0, group.size(), nullptr)) {
                lastSweep_ = 0;
                for (size_t i = 0; i < group.size(); ++i) runGroup(group, i, i + 1, &errors[i]);
            }
            for (size_t i = 0; i < group.size(); ++i) {
                if (errors[i])
                    group[i]->done.set_exception(errors[i]);
                else
                    group[i]->done.set_value();
            }
            group.clear();
        }
    }

    // Runs jobs [from, to) in one transaction; false (rolled back, the failure in `error`
    // when given) when one of them or the commit fails.
    bool runGroup(const std::vector<Job*>& group, size_t from, size_t to, std::exception_ptr* error) {
        Connection& db = *writerDb_;
        try {
            db.query("BEGIN IMMEDIATE").run();
            for (size_t i = from; i < to; ++i) (*group[i]->work)(db);
            db.query("COMMIT").run();
            return true;
        } catch (...) {
            if (error) *error = std::current_exception();
            try {
                db.query("ROLLBACK").run();
            } catch (const StoreError&) {
            }
            return false;
        }
    }

    // Runs `work` on an idle reader connection (opening one when none is idle), inside one
    // read transaction when it reads more than once.
    template <typename F>
    std::invoke_result_t<F&, Connection&> read(F&& work, bool oneStatement = false) {
        std::unique_ptr<Connection> db;
        {
            std::lock_guard lock(readersMutex_);
            if (!readers_.empty()) {
                db = std::move(readers_.back());
                readers_.pop_back();
            }
        }
        if (!db) db = std::make_unique<Connection>(path_);
        struct Return {
            SqliteStore& store;
            std::unique_ptr<Connection>& db;
            ~Return() {
                std::lock_guard lock(store.readersMutex_);
                store.readers_.push_back(std::move(db));
            }
        } giveBack{*this, db};
        if (oneStatement) return work(*db);
        // One snapshot for everything the work reads.
        db->query("BEGIN").run();
        struct End {
            Connection& db;
            ~End() {
                try {
                    db.query("COMMIT").run();
                } catch (const StoreError&) {
                }
            }
        } end{*db};
        return work(*db);
    }

    std::string path_;
    std::unique_ptr<Connection> writerDb_;
    std::thread writer_;
    std::mutex queueMutex_;
    std::condition_variable queueReady_;
    std::deque<Job*> queue_;
    bool stopping_ = false;
    long long lastSweep_ = 0;  // writer thread only

    std::mutex readersMutex_;
    std::vector<std::unique_ptr<Connection>> readers_;
};

}  // namespace

std::unique_ptr<ScoreStore> openSqliteStore(const std::string& folder) { return std::make_unique<SqliteStore>(folder); }

void backupSqliteStore(const std::string& folder, const std::string& destination) {
    const std::string source = (std::filesystem::path(folder) / "scores.sqlite").string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(source, ec)) throw StoreError("there is no store " + source);
    if (std::filesystem::exists(destination, ec)) throw StoreError(destination + " exists already");
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    std::string failure;
    if (sqlite3_open_v2(source.c_str(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        failure = "cannot open " + source + ": " + sqlite3_errmsg(from);
    } else if (sqlite3_open_v2(destination.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
               SQLITE_OK) {
        failure = "cannot make " + destination + ": " + sqlite3_errmsg(to);
    } else {
        sqlite3_busy_timeout(from, 5000);
        sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
        if (!backup) {
            failure = std::string("cannot copy: ") + sqlite3_errmsg(to);
        } else {
            // All pages in one step: one snapshot of the source.
            const int step = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            if (step != SQLITE_DONE) failure = std::string("cannot copy: ") + sqlite3_errstr(step);
            else if (sqlite3_errcode(to) != SQLITE_OK) failure = std::string("cannot copy: ") + sqlite3_errmsg(to);
        }
    }
    sqlite3_close(from);
    sqlite3_close(to);
    if (!failure.empty()) {
        std::filesystem::remove(destination, ec);
        throw StoreError(failure);
    }
}

void makeSqliteSchema(const std::string& folder, int version) {
    if (version < 1 || version > kSchemaVersion) throw StoreError("no schema version " + std::to_string(version));
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) throw StoreError("cannot create " + folder + ": " + ec.message());
    Connection db((std::filesystem::path(folder) / "scores.sqlite").string());
    migrate(db, version);
}

}  // namespace corvanta::scores
