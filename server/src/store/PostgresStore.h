#pragma once
// The score service's storage in PostgreSQL (libpqxx), for more than one machine: several
// instances of the service can share one database.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "store/ScoreStore.h"

namespace corvanta::scores {

struct PostgresSettings {
    std::string url;      // postgresql://user@host:port/database; the password comes from libpq's
                          // PGPASSWORD or passfile, or from the URL (not from the program's)
    int connections = 8;  // pooled connections at most
    std::chrono::milliseconds connectTimeout{5000};    // libpq's connect_timeout (whole seconds, at least 2)
    std::chrono::milliseconds statementTimeout{5000};  // the server's statement_timeout, and a store call's
                                                       // limit on this side (plus a second)
    std::chrono::milliseconds waitTimeout{2000};       // for a free pooled connection
    std::chrono::milliseconds startRetry{0};           // how long to keep trying to connect at start
    std::function<void(const std::string&)> log;       // a line while it waits at start; none when empty
};

// Connects, keeps up to `connections` connections for concurrent callers and migrates the
// schema. Throws StoreError when the database cannot be reached (for `startRetry`) or
// migrated.
std::unique_ptr<ScoreStore> openPostgresStore(const PostgresSettings& settings);
// The same with the default settings.
std::unique_ptr<ScoreStore> openPostgresStore(const std::string& url, int connections);

}  // namespace corvanta::scores
