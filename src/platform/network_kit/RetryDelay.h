#pragma once
// How long the network kit waits before it tries the service again: exponential backoff
// from 2 s to 5 min with jitter, or what the service asked for with Retry-After.
namespace corvanta::network_kit {

inline constexpr double kFirstRetrySeconds = 2;
inline constexpr double kLongestRetrySeconds = 300;
inline constexpr double kLongestRetryAfterSeconds = 3600;

// The wait after `failures` failed attempts in a row (1 for the first failure). `jitter`
// from 0 to 1 spreads it over 0.8 to 1.2 times the doubling step, kept within 2 s to
// 5 min, so that many clients that lost the service at once come back apart.
double backoffSeconds(int failures, double jitter);

// The wait an answer asks for: its Retry-After (at least a second, at most an hour) when
// it has one, else the backoff.
double retryDelaySeconds(int failures, double jitter, int retryAfterSeconds);

}  // namespace corvanta::network_kit
