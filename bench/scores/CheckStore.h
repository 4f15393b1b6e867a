#pragma once
// The load run's look into the database, through the service's own store.
#include <cstddef>
#include <functional>
#include <string>
#include <utility>

namespace loadrun {

// Opens the store the service used (`database` when given, else the SQLite store in
// `dataDir`) and counts the submissions `at(0)` ... `at(count - 1)` (player id, key) that
// it does not hold.
long long countMissing(const std::string& database, const std::string& dataDir, size_t count,
                       const std::function<std::pair<long long, const std::string&>(size_t)>& at);

}  // namespace loadrun
