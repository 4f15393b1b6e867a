#pragma once
// The one log line of a request: when it was answered (UTC, ISO 8601), its method, path,
// status, time taken, client address and request id. It names no token, no other header and
// no body:
//   2026-12-31T21:05:22.123Z POST /v1/players 201 0.6ms 127.0.0.1 id=5f2c91d0-1a
#include <chrono>
#include <string>

namespace corvanta::scores {

std::string requestLogLine(std::chrono::system_clock::time_point at, const std::string& method,
                           const std::string& path, int status, double milliseconds, const std::string& address,
                           const std::string& requestId);

// Whether a client's X-Request-Id is kept: a sane token (1 to 64 of A-Z a-z 0-9 . _ : -);
// otherwise the service makes one (makeRequestId).
bool isSaneRequestId(const std::string& id);
// A new id, unique in this process and unlikely to repeat across processes.
std::string makeRequestId();

}  // namespace corvanta::scores
