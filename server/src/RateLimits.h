#pragma once
// Request counting over a sliding minute kept in the store, so that every instance behind
// a load balancer shares the counts. The minute is counted in slots of a few seconds: a
// request is refused when the bucket's slots that overlap the last minute (the current
// one and the twelve before it, 60 to 65 seconds) hold more than the limit. No 60
// seconds, wherever they start, let more than the limit through, and a steady client
// gets at least 12/13 of it.
#include <optional>
#include <string>

#include "store/ScoreStore.h"

namespace corvanta::scores {

inline constexpr long long kRateWindowSeconds = 60;
inline constexpr long long kRateSlotSeconds = 5;

// Counts one request against `bucket` at time `now`; when the last minute then holds more
// than `limit` requests, returns the seconds until its oldest slot drops out (1 to 5).
std::optional<long long> overLimit(ScoreStore& store, const std::string& bucket, long long limit, long long now);

}  // namespace corvanta::scores
