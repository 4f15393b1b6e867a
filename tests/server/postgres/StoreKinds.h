#pragma once
// The stores the contract tests run on (PostgreSQL and SQLite): how to empty one's database, open a store on it,
// and count the migrations it has recorded.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "store/ScoreStore.h"

namespace corvanta::scores::testing {

struct StoreKind {
    std::string name;
    std::function<void()> reset;                                   // an empty database
    std::function<std::unique_ptr<ScoreStore>(int connections)> open;  // a store on it
    std::function<long long()> migrationsRecorded;                 // rows of schema_version
    // An empty database migrated to schema version 1 only (the store's own first step), on
    // which `fill` (SQL both databases take) is then run: what an upgrade starts from.
    std::function<void(const std::string& fill)> makeVersion1;
    // Runs SQL on the database as an operator would (with the store closed).
    std::function<void(const std::string& sql)> runSql;
    std::string fileSuffix;  // "postgres", "sqlite": of the SQL files under server/deploy
};

std::vector<StoreKind> storeKinds();

}  // namespace corvanta::scores::testing
