#pragma once
// Request counting in one-minute windows kept in the store, so that every instance behind
// a load balancer shares the counts.
#include <optional>
#include <string>

#include "store/ScoreStore.h"

namespace corvanta::scores {

inline constexpr long long kRateWindowSeconds = 60;

// Counts one request against `bucket` at time `now`; when that passes `limit` requests in
// the current window, returns the seconds to the window's end (at least 1).
std::optional<long long> overLimit(ScoreStore& store, const std::string& bucket, long long limit, long long now);

}  // namespace corvanta::scores
