#pragma once
// The stores the API suite runs on: SQLite in a temporary folder always, and PostgreSQL
// when CORVANTA_TEST_POSTGRES_URL names a database (emptied before each test).
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "store/ScoreStore.h"

namespace scorestest {

// A folder made for one test and removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

struct StoreKind {
    std::string name;  // "sqlite", "postgres"
    // Opens the store on `folder` (SQLite's data folder; PostgreSQL ignores it).
    std::function<std::unique_ptr<corvanta::scores::ScoreStore>(const std::string& folder)> open;
    // Makes the store empty before a test (nothing to do for a new folder).
    std::function<void()> wipe;
};

std::vector<StoreKind> storeKinds();

// Test parameters print as the store's name.
inline void PrintTo(const StoreKind& kind, std::ostream* out) { *out << kind.name; }

}  // namespace scorestest
