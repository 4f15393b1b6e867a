/*
 * Builds one record of callbacks per database, so that the same test body can empty it, open a
 * store on it, seed it at an old schema version, run raw SQL and count the recorded migrations.
 * Apart from the store that open returns, the callbacks keep no connection: they connect, do their
 * work and disconnect before returning. State passes between them through the database itself, so
 * a test empties or seeds first and opens the store afterwards. Two runs sharing one PostgreSQL
 * URL would wipe each other's data.
 */
#include "StoreKinds.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <pqxx/pqxx>
#include <sqlite3.h>

#include "store/PostgresStore.h"
#include "store/postgres/Schema.h"
#include "store/SqliteStore.h"

namespace corvanta::scores::testing {
namespace {

// The database of with-postgres.sh. Without it the PostgreSQL cases fail: they are never
// skipped, so that a run that silently lost its database cannot pass.
std::string postgresUrl() {
    const char* url = std::getenv("CORVANTA_TEST_POSTGRES_URL");
    // An empty value counts as unset: libpq would take an empty string as "use the defaults" and
    // could reach another database, whose public schema resetPostgres then drops.
    if (!url || !*url) {
        throw std::runtime_error("CORVANTA_TEST_POSTGRES_URL is not set: run under tests/server/postgres/with-postgres.sh");
    }
    return url;
}

void resetPostgres() {
    pqxx::connection c(postgresUrl());
    // With nontransaction each statement takes effect at once, so no commit follows.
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
            // exec1 throws unless exactly one row comes back, and a missing table throws too,
            // whereas the SQLite counterpart answers -1.
            return t.exec1("SELECT count(*) FROM schema_version")[0].as<long long>();
        },
        [](const std::string& fill) {
            resetPostgres();
            pqxx::connection c(postgresUrl());
            postgres::migrate(c, 1);
            pqxx::work t(c);
            t.exec(fill);
            // Without the commit, the destructor of t would roll the fill back and leave a bare
            // version 1 schema.
            t.commit();
        },
        [](const std::string& sql) {
            pqxx::connection c(postgresUrl());
            pqxx::work t(c);
            t.exec(sql);
            t.commit();
        },
        "postgres",
    };
}

// One folder for the whole run, emptied before each test and removed at exit.
struct RunFolder {
    std::string path;
    RunFolder() {
        path = (std::filesystem::temp_directory_path() / "corvanta-store-test-XXXXXX").string();
        // mkdtemp replaces the six X characters inside path itself, so path names the real folder
        // afterwards.
        if (!mkdtemp(path.data())) throw std::runtime_error("cannot make a temporary folder");
    }
    ~RunFolder() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, since an exception leaving a
        // destructor would end the process.
        std::filesystem::remove_all(path, ec);
    }
};

const std::string& sqliteFolder() {
    // Created on the first call, so a run that touches no SQLite case makes no folder.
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
            // Stays -1 when the file, the table or the row is missing, which a test can tell from
            // an empty table's 0. The read-only open does not create the file.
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
            makeSqliteSchema(sqliteFolder(), 1);
            sqlite3* db = nullptr;
            const std::string file = sqliteFolder() + "/scores.sqlite";
            std::string failure;
            if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) failure = "cannot open " + file;
            char* error = nullptr;
            if (failure.empty() && sqlite3_exec(db, fill.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
                failure = error ? error : "sqlite3_exec failed";
            sqlite3_free(error);
            sqlite3_close(db);
            // Thrown last, after the message has been copied and the handle closed, so that a
            // failure leaks neither.
            if (!failure.empty()) throw std::runtime_error("cannot make a version 1 database: " + failure);
        },
        [](const std::string& sql) {
            sqlite3* db = nullptr;
            const std::string file = sqliteFolder() + "/scores.sqlite";
            std::string failure;
            if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) failure = "cannot open " + file;
            char* error = nullptr;
            // Outside an explicit transaction SQLite commits statement by statement: if the second
            // of three fails, the first stays. The PostgreSQL version rolls back all of them.
            if (failure.empty() && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
                failure = error ? error : "sqlite3_exec failed";
            sqlite3_free(error);
            sqlite3_close(db);
            if (!failure.empty()) throw std::runtime_error(failure);
        },
        "sqlite",
    };
}

}  // namespace

// Building the records connects to nothing; a missing PostgreSQL URL throws when a callback runs,
// not here.
std::vector<StoreKind> storeKinds() {
    return {postgresKind(), sqliteKind()};
}

}  // namespace corvanta::scores::testing
