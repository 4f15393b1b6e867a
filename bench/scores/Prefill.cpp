#include "Prefill.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

#include <pqxx/pqxx>
#include <sqlite3.h>

#include "Puzzles.h"
#include "store/OpenStore.h"

namespace loadrun {
namespace {

// Bests are added this many players at a time, each batch its own transaction: a store
// that keeps counts beside the bests then changes each count row a few dozen times per
// transaction, as submissions would, not thousands of times in one.
constexpr long long kBatch = 2000;

// SQL both databases take; the store's own triggers, if it has any, see every row.
std::string playersSql(long long players) {
    return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(players) +
           ") INSERT INTO players (token_hash, name, created_at) SELECT 'prefill-' || i, NULL, 0 FROM n";
}

// The service's boards with their optimum, as rows of a query: (board, optimum).
std::string boardsSql() {
    std::string rows;
    for (int d = 0; d < corvanta::scores::kPuzzleCount; ++d) {
        const corvanta::scores::Puzzle& p = corvanta::scores::puzzle(d);
        rows += std::string(d ? " UNION ALL " : "") + "SELECT '" + p.board + "' AS board, " + std::to_string(p.optimum) +
                " AS optimum";
    }
    return rows;
}

std::string bestsSql(long long fromId, long long toId) {
    return "INSERT INTO bests (board, player_id, score, reached_at)"
           " SELECT b.board, p.id, b.optimum + p.id % 61, p.id FROM players p CROSS JOIN (" +
           boardsSql() + ") AS b WHERE p.id BETWEEN " + std::to_string(fromId) + " AND " + std::to_string(toId) +
           " AND p.token_hash LIKE 'prefill-%'";
}

// Adds the players, then their bests batch by batch, then `finish` (fresh statistics, and
// for PostgreSQL the vacuum that would follow such a bulk in a database in service); `exec`
// runs one transaction's SQL, `lastId` answers the highest player id.
void fill(long long players, const std::function<void(const std::string&)>& exec,
          const std::function<long long()>& lastId, const char* finish) {
    exec(playersSql(players));
    const long long last = lastId();
    for (long long from = last - players + 1; from <= last; from += kBatch)
        exec(bestsSql(from, std::min(last, from + kBatch - 1)));
    exec(finish);
}

}  // namespace

void prefill(const std::string& database, const std::string& dataDir, long long players) {
    {
        corvanta::scores::StoreChoice choice;
        choice.database = database;
        choice.dataDir = dataDir;
        choice.connections = 1;
        corvanta::scores::openStore(choice);
    }
    if (!database.empty()) {
        pqxx::connection c(database);
        fill(
            players,
            [&](const std::string& sql) {
                pqxx::nontransaction t(c);
                t.exec(sql);
            },
            [&] { return pqxx::nontransaction(c).exec1("SELECT MAX(id) FROM players")[0].as<long long>(); },
            "VACUUM ANALYZE");
        return;
    }
    sqlite3* db = nullptr;
    const std::string file = dataDir + "/scores.sqlite";
    const bool opened = sqlite3_open(file.c_str(), &db) == SQLITE_OK;
    struct Close {
        sqlite3* db;
        ~Close() { sqlite3_close(db); }
    } close{db};
    if (!opened) throw std::runtime_error("prefill: cannot open " + file);
    const auto exec = [&](const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : "sqlite3_exec failed";
            sqlite3_free(error);
            throw std::runtime_error("prefill: " + message);
        }
    };
    fill(players, exec, [&] {
        sqlite3_stmt* q = nullptr;
        long long id = 0;
        if (sqlite3_prepare_v2(db, "SELECT MAX(id) FROM players", -1, &q, nullptr) == SQLITE_OK &&
            sqlite3_step(q) == SQLITE_ROW)
            id = sqlite3_column_int64(q, 0);
        sqlite3_finalize(q);
        return id;
    }, "ANALYZE");
}

}  // namespace loadrun
