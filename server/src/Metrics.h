#pragma once
// The service's counters for /metrics, in the Prometheus text format: requests by route
// (the endpoint table's pattern, never the raw path) and status, a latency histogram,
// results by outcome (time attack, and dates' boards), the dates' puzzles made, and the use of the worker pool and the database's connections.
// Every call may come from any thread.
#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "PoolUse.h"

namespace corvanta::scores {

class Metrics {
public:
    // One answered request: its route ("POST /v1/boards/*/results", "unmatched"), status
    // and the seconds from its headers to its answer sent.
    void countRequest(const std::string& route, int status, double seconds);
    // A submitted result that was replayed: "verified" (it solves the puzzle; recorded, or
    // a retry of one recorded) or "refused".
    void countResult(const char* outcome);
    // A result for a date's board: "verified", "refused" (replayed, not a solve) or
    // "closed" (the date takes no results now: nothing was replayed).
    void countDailyResult(const char* outcome);
    // A date's puzzle made (the solver ran): the cache's misses.
    void countDailyPuzzleMade();

    std::string render(const PoolUse& workers, long long connections, const std::optional<PoolUse>& database) const;

    // The upper bounds of the latency histogram's buckets, in seconds.
    static constexpr std::array<double, 12> kBuckets = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                        0.1,   0.25,   0.5,   1,    2.5,   10};

private:
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, int>, long long> requests_;
    std::map<std::string, long long> results_;
    std::map<std::string, long long> dailyResults_;
    long long dailyPuzzlesMade_ = 0;
    std::array<long long, kBuckets.size() + 1> buckets_{};  // the last is +Inf
    double latencySum_ = 0;
    long long latencyCount_ = 0;
};

}  // namespace corvanta::scores
