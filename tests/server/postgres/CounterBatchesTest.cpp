// Increments of one counter made together in batches: every caller gets its own exact
// count, and a failed batch fails each of its callers and no one else.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "store/postgres/CounterBatches.h"

namespace corvanta::scores::postgres {
namespace {

TEST(CounterBatches, ConcurrentCallersGetEveryCountOnceInFewerAdds) {
    CounterBatches batches;
    std::mutex m;
    long long stored = 0;
    std::atomic<int> adds{0};
    const auto add = [&](long long n) {
        ++adds;
        std::this_thread::sleep_for(std::chrono::microseconds(200));  // a database's round trip
        std::lock_guard lock(m);
        return stored += n;
    };
    constexpr int kThreads = 16, kEach = 50;
    std::vector<std::vector<long long>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            for (int n = 0; n < kEach; ++n) seen[i].push_back(batches.addOne("a:shared@60", add));
        });
    }
    for (auto& t : threads) t.join();

    std::vector<long long> all;
    for (auto& s : seen) {
        EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));  // one caller's counts only grow
        all.insert(all.end(), s.begin(), s.end());
    }
    std::sort(all.begin(), all.end());
    std::vector<long long> expected(kThreads * kEach);
    for (size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<long long>(i) + 1;
    EXPECT_EQ(all, expected);
    EXPECT_EQ(stored, kThreads * kEach);
    EXPECT_LT(adds.load(), kThreads * kEach);
}

TEST(CounterBatches, CountersAreSeparateAndAFailedAddFailsOnlyItsCallers) {
    CounterBatches batches;
    long long a = 0, b = 0;
    EXPECT_EQ(batches.addOne("a", [&](long long n) { return a += n; }), 1);
    EXPECT_EQ(batches.addOne("b", [&](long long n) { return b += n; }), 1);
    EXPECT_THROW(batches.addOne("a", [](long long) -> long long { throw std::runtime_error("database down"); }),
                 std::runtime_error);
    EXPECT_EQ(batches.addOne("a", [&](long long n) { return a += n; }), 2);
    EXPECT_EQ(batches.addOne("b", [&](long long n) { return b += n; }), 2);
}

}  // namespace
}  // namespace corvanta::scores::postgres
