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
};

std::vector<StoreKind> storeKinds();

}  // namespace corvanta::scores::testing
