#include "store/OpenStore.h"

#include <stdexcept>

#include "store/PostgresStore.h"
#include "store/SqliteStore.h"

namespace corvanta::scores {

bool isPostgresUrl(const std::string& database) {
    return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

std::unique_ptr<ScoreStore> openStore(const StoreChoice& choice) {
    if (choice.database.empty()) return openSqliteStore(choice.dataDir);
    if (isPostgresUrl(choice.database)) return openPostgresStore(choice.database, choice.connections);
    throw std::invalid_argument("--database takes a postgresql:// URL");
}

}  // namespace corvanta::scores
