#pragma once
// How much of a pool (worker threads, database connections) is in use now, for /metrics.

namespace corvanta::scores {

struct PoolUse {
    long long size = 0;      // the most it holds
    long long busy = 0;      // in use now
    long long waiting = -1;  // callers waiting for one; -1 when the pool does not count them
};

}  // namespace corvanta::scores
