#pragma once
// The one log line of a request. It names no token, no header and no body.
#include <string>

namespace corvanta::scores {

std::string requestLogLine(const std::string& method, const std::string& path, int status, double milliseconds,
                           const std::string& address);

}  // namespace corvanta::scores
