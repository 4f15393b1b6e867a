#include "StoreKinds.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "store/OpenStore.h"
#include "store/SqliteStore.h"

namespace scorestest {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvanta-scores-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::vector<StoreKind> storeKinds() {
    std::vector<StoreKind> kinds;
    kinds.push_back({"sqlite", [](const std::string& folder) { return corvanta::scores::openSqliteStore(folder); },
                     [] {}});
    const char* url = std::getenv("CORVANTA_TEST_POSTGRES_URL");
    if (url && *url) {
        const std::string database = url;
        kinds.push_back({"postgres",
                         [database](const std::string& folder) {
                             corvanta::scores::StoreChoice choice;
                             choice.database = database;
                             choice.dataDir = folder;
                             choice.connections = 8;
                             return corvanta::scores::openStore(choice);
                         },
                         [database] {
                             // Called after the store has opened the database: the tables exist.
                             const std::string command =
                                 "psql -q -X -v ON_ERROR_STOP=1 '" + database +
                                 "' -c 'TRUNCATE players, results, bests, score_counts, star_grants, achievements, rate_windows "
                                 "RESTART IDENTITY CASCADE' >/dev/null";
                             if (std::system(command.c_str()) != 0)
                                 throw std::runtime_error("psql could not empty the test database");
                         }});
    }
    return kinds;
}

}  // namespace scorestest
