#pragma once
// The tables of the score service in PostgreSQL, made and upgraded when a store opens.
#include <pqxx/connection>

namespace corvanta::scores::postgres {

// The version this build migrates to.
inline constexpr int kSchemaVersion = 3;

// Brings the database to `target` (kSchemaVersion but in tests of an upgrade) in one
// transaction that holds an advisory lock, so that instances of the service starting
// together migrate once, one after the other. Returns the version reached. Throws pqxx's
// exceptions, and std::runtime_error when the database is newer than this build.
int migrate(pqxx::connection& connection, int target = kSchemaVersion);

}  // namespace corvanta::scores::postgres
