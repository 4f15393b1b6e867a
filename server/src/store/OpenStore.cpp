/*
 * Picks the store from the database value alone: empty means SQLite, a PostgreSQL URL the pooled
 * store where it is built in, and the rest throws std::invalid_argument, which main turns into
 * exit code 2.
 */
#include "store/OpenStore.h"

#include <stdexcept>

#include "store/SqliteStore.h"
#if CORVANTA_SCORES_POSTGRES
#include "store/PostgresStore.h"
#endif

namespace corvanta::scores {

bool isPostgresUrl(const std::string& database) {
    // Searching back from position 0 can match only at the start, so this is a prefix test.
    return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

std::unique_ptr<ScoreStore> openStore(const StoreChoice& choice) {
    if (choice.database.empty()) return openSqliteStore(choice.dataDir);
    if (isPostgresUrl(choice.database)) {
#if CORVANTA_SCORES_POSTGRES
        // Copied field by field: a setting added to StoreChoice has no effect on PostgreSQL until
        // it is passed on here.
        PostgresSettings settings;
        settings.url = choice.database;
        settings.connections = choice.connections;
        settings.connectTimeout = choice.connectTimeout;
        settings.statementTimeout = choice.statementTimeout;
        settings.waitTimeout = choice.waitTimeout;
        settings.startRetry = choice.startRetry;
        settings.log = choice.log;
        return openPostgresStore(settings);
#else
        throw std::invalid_argument("this build has no PostgreSQL store");
#endif
    }
    throw std::invalid_argument("--database takes a postgresql:// URL");
}

}  // namespace corvanta::scores
