#include "RateLimits.h"

namespace corvanta::scores {

std::optional<long long> overLimit(ScoreStore& store, const std::string& bucket, long long limit, long long now) {
    const long long windowStart = now - (now % kRateWindowSeconds + kRateWindowSeconds) % kRateWindowSeconds;
    if (store.countRequest(bucket, windowStart) <= limit) return std::nullopt;
    const long long left = windowStart + kRateWindowSeconds - now;
    return left < 1 ? 1 : left;
}

}  // namespace corvanta::scores
