#pragma once
// The score service's storage in PostgreSQL (libpqxx), for more than one machine: several
// instances of the service can share one database.
#include <memory>
#include <string>

#include "store/ScoreStore.h"

namespace corvanta::scores {

// Connects to `url` (postgresql://user:password@host:port/database), keeps up to
// `connections` connections for concurrent callers and migrates the schema. Throws
// StoreError when the database cannot be reached or migrated.
std::unique_ptr<ScoreStore> openPostgresStore(const std::string& url, int connections);

}  // namespace corvanta::scores
