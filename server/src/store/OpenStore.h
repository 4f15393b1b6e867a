#pragma once
// The store a --database value names: a PostgreSQL URL, or none for the SQLite file in the
// data folder.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "store/ScoreStore.h"

namespace corvanta::scores {

struct StoreChoice {
    std::string database;  // "postgresql://..." or "postgres://...", or empty for SQLite
    std::string dataDir;   // SQLite's folder
    // PostgreSQL only (see PostgresSettings).
    int connections = 8;
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds statementTimeout{5000};
    std::chrono::milliseconds waitTimeout{2000};
    std::chrono::milliseconds startRetry{0};
    std::function<void(const std::string&)> log;
};

// Throws StoreError when the store cannot be opened, std::invalid_argument for a database
// value that names no store this build has.
std::unique_ptr<ScoreStore> openStore(const StoreChoice& choice);

bool isPostgresUrl(const std::string& database);

}  // namespace corvanta::scores
