#include "Prefill.h"

#include <memory>
#include <stdexcept>

#include <pqxx/pqxx>
#include <sqlite3.h>

#include "store/OpenStore.h"

namespace loadrun {
namespace {

// SQL both databases take; the store's own triggers, if it has any, see every row.
std::string fillSql(long long players) {
    return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(players) +
           ")"
           " INSERT INTO players (token_hash, name, created_at) SELECT 'prefill-' || i, NULL, 0 FROM n;"
           " INSERT INTO bests (board, player_id, score, reached_at)"
           " SELECT b.board, p.id, b.optimum + p.id % 61, p.id FROM players p CROSS JOIN"
           " (SELECT 'taeasy' AS board, 8 AS optimum UNION ALL SELECT 'tamedium', 16"
           "  UNION ALL SELECT 'tahard', 28 UNION ALL SELECT 'tavhard', 44) AS b"
           " WHERE p.token_hash LIKE 'prefill-%';";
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
    const std::string sql = fillSql(players);
    if (!database.empty()) {
        pqxx::connection c(database);
        pqxx::work t(c);
        t.exec(sql);
        t.commit();
        pqxx::nontransaction(c).exec("ANALYZE");
        return;
    }
    sqlite3* db = nullptr;
    const std::string file = dataDir + "/scores.sqlite";
    std::string failure;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) failure = "cannot open " + file;
    char* error = nullptr;
    if (failure.empty() && sqlite3_exec(db, ("BEGIN;" + sql + "COMMIT; ANALYZE;").c_str(), nullptr, nullptr, &error) != SQLITE_OK)
        failure = error ? error : "the fill failed";
    sqlite3_free(error);
    sqlite3_close(db);
    if (!failure.empty()) throw std::runtime_error("prefill: " + failure);
}

}  // namespace loadrun
