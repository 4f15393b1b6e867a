/*
 * Worker threads share one open store and one atomic index; each takes the next index, asks `at`
 * for that submission and looks it up, and the total is read after all have joined.
 */
#include "CheckStore.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "store/OpenStore.h"

namespace loadrun {

long long countMissing(const std::string& database, const std::string& dataDir, size_t count,
                       const std::function<std::pair<long long, const std::string&>(size_t)>& at) {
    constexpr int kThreads = 8;
    corvanta::scores::StoreChoice choice;
    choice.database = database;
    choice.dataDir = dataDir;
    choice.connections = kThreads;
    const std::unique_ptr<corvanta::scores::ScoreStore> store = corvanta::scores::openStore(choice);
    std::atomic<long long> missing{0};
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            // next++ gives an index to one thread alone, and `at` is called from several threads
            // at once.
            for (size_t i = next++; i < count; i = next++) {
                const auto [player, key] = at(i);
                if (!store->hasResult(player, key)) ++missing;
            }
        });
    }
    for (auto& t : threads) t.join();
    return missing;
}

}  // namespace loadrun
