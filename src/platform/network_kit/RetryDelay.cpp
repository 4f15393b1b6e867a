/*
 * Turns a run of failures, or the wait the service named, into the seconds before the next
 * attempt.
 */
#include "platform/network_kit/RetryDelay.h"

#include <algorithm>

namespace corvanta::network_kit {

double backoffSeconds(int failures, double jitter) {
    double step = kFirstRetrySeconds;
    // Three failures double the step to 4, then 8 s; stopping at the cap keeps a huge count from
    // overflowing.
    for (int i = 1; i < failures && step < kLongestRetrySeconds; ++i) step *= 2;
    const double spread = 0.8 + 0.4 * std::clamp(jitter, 0.0, 1.0);
    return std::clamp(step * spread, kFirstRetrySeconds, kLongestRetrySeconds);
}

double retryDelaySeconds(int failures, double jitter, int retryAfterSeconds) {
    if (retryAfterSeconds >= 0) {
        return std::clamp(static_cast<double>(retryAfterSeconds), 1.0, kLongestRetryAfterSeconds);
    }
    return backoffSeconds(failures, jitter);
}

}  // namespace corvanta::network_kit
