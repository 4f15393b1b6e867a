#pragma once
// Increments of one counter that arrive together are made as one: the first caller adds
// what every caller waiting on the same counter asks for in one database statement, and
// each caller gets its own place in the sum. A busy counter (every request of one address
// counts on one row) then costs one row update per batch instead of one per request,
// which the row's lock would otherwise serialise. Each caller still gets the exact count
// including its own increment.
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace corvanta::scores::postgres {

class CounterBatches {
public:
    // Adds one to the counter named `key` and returns its value after this caller's one.
    // `addInDatabase(n)` adds n and returns the new value; when it throws, every caller of
    // that batch gets the exception.
    long long addOne(const std::string& key, const std::function<long long(long long n)>& addInDatabase);

private:
    struct Outcome {
        long long total = 0;
        long long added = 0;
        std::exception_ptr error;
        long long readers = 0;  // callers of the batch yet to read it
    };
    struct Counter {
        std::condition_variable done;
        bool running = false;
        long long openBatch = 0;   // the batch new callers join
        long long openCallers = 0;  // callers in it so far
        std::map<long long, Outcome> finished;
        long long users = 0;  // callers inside addOne, for removing idle counters
    };

    std::mutex mutex_;
    std::map<std::string, std::unique_ptr<Counter>> counters_;
};

}  // namespace corvanta::scores::postgres
