/*
 * Charges each request to the store's current slot and turns an excess into a wait in seconds.
 */
#include "RateLimits.h"

namespace corvanta::scores {

std::optional<long long> overLimit(ScoreStore& store, const std::string& bucket, long long limit, long long now) {
    // Rounds down even for negative times; 1003 gives 1000, so a refused caller waits 2.
    const long long slotStart = now - (now % kRateSlotSeconds + kRateSlotSeconds) % kRateSlotSeconds;
    if (store.countRequest(bucket, slotStart, slotStart - kRateWindowSeconds) <= limit) return std::nullopt;
    const long long left = slotStart + kRateSlotSeconds - now;
    return left < 1 ? 1 : left;
}

}  // namespace corvanta::scores
