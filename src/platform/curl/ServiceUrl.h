#pragma once
// The score service's address as a player or a build gives it: an absolute http or https
// URL with a host, optionally a port and a path below which the API lives.
#include <string>

namespace corvanta::curl {

// Empty when `url` can be the service's address; otherwise why not, as a short phrase
// ("the address must start with http:// or https://").
std::string serviceUrlProblem(const std::string& url);

}  // namespace corvanta::curl
