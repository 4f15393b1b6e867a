#include "StoreKinds.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <pqxx/pqxx>
#include <sqlite3.h>

#include "store/PostgresStore.h"
#include "store/SqliteStore.h"

namespace corvanta::scores::testing {
namespace {

// The tables of schema version 1, as each store made them.
const char* const kPostgresVersion1 = R"sql(
CREATE TABLE schema_version (version INTEGER PRIMARY KEY, migrated_at BIGINT NOT NULL);
INSERT INTO schema_version VALUES (1, 0);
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
)sql";

const char* const kSqliteVersion1 = R"sql(
CREATE TABLE schema_version (version INTEGER PRIMARY KEY, migrated_at INTEGER NOT NULL);
INSERT INTO schema_version VALUES (1, 0);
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
)sql";

// The database of with-postgres.sh. Without it the PostgreSQL cases fail: they are never
// skipped, so that a run that silently lost its database cannot pass.
std::string postgresUrl() {
    const char* url = std::getenv("CORVANTA_TEST_POSTGRES_URL");
    if (!url || !*url) {
        throw std::runtime_error("CORVANTA_TEST_POSTGRES_URL is not set: run under tests/server/postgres/with-postgres.sh");
    }
    return url;
}

void resetPostgres() {
    pqxx::connection c(postgresUrl());
    pqxx::nontransaction t(c);
    t.exec("DROP SCHEMA public CASCADE");
    t.exec("CREATE SCHEMA public");
}

StoreKind postgresKind() {
    return StoreKind{
        "PostgreSQL",
        resetPostgres,
        [](int connections) { return openPostgresStore(postgresUrl(), connections); },
        [] {
            pqxx::connection c(postgresUrl());
            pqxx::nontransaction t(c);
            return t.exec1("SELECT count(*) FROM schema_version")[0].as<long long>();
        },
        [](const std::string& fill) {
            resetPostgres();
            pqxx::connection c(postgresUrl());
            pqxx::work t(c);
            t.exec(kPostgresVersion1);
            t.exec(fill);
            t.commit();
        },
    };
}

// One folder for the whole run, emptied before each test and removed at exit.
struct RunFolder {
    std::string path;
    RunFolder() {
        path = (std::filesystem::temp_directory_path() / "corvanta-store-test-XXXXXX").string();
        if (!mkdtemp(path.data())) throw std::runtime_error("cannot make a temporary folder");
    }
    ~RunFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const std::string& sqliteFolder() {
    static const RunFolder folder;
    return folder.path;
}

void resetSqlite() {
    std::filesystem::remove_all(sqliteFolder());
    std::filesystem::create_directories(sqliteFolder());
}

StoreKind sqliteKind() {
    return StoreKind{
        "SQLite",
        resetSqlite,
        [](int) { return openSqliteStore(sqliteFolder()); },
        [] {
            sqlite3* db = nullptr;
            const std::string file = sqliteFolder() + "/scores.sqlite";
            long long rows = -1;
            if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
                sqlite3_stmt* q = nullptr;
                if (sqlite3_prepare_v2(db, "SELECT count(*) FROM schema_version", -1, &q, nullptr) == SQLITE_OK &&
                    sqlite3_step(q) == SQLITE_ROW) {
                    rows = sqlite3_column_int64(q, 0);
                }
                sqlite3_finalize(q);
            }
            sqlite3_close(db);
            return rows;
        },
        [](const std::string& fill) {
            resetSqlite();
            sqlite3* db = nullptr;
            const std::string file = sqliteFolder() + "/scores.sqlite";
            std::string failure;
            if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) failure = "cannot open " + file;
            for (const std::string& sql : {std::string(kSqliteVersion1), fill}) {
                char* error = nullptr;
                if (failure.empty() && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
                    failure = error ? error : "sqlite3_exec failed";
                sqlite3_free(error);
            }
            sqlite3_close(db);
            if (!failure.empty()) throw std::runtime_error("cannot make a version 1 database: " + failure);
        },
    };
}

}  // namespace

std::vector<StoreKind> storeKinds() {
    return {postgresKind(), sqliteKind()};
}

}  // namespace corvanta::scores::testing
