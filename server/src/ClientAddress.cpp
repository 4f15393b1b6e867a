#include "ClientAddress.h"

#include <algorithm>

namespace corvanta::scores {
namespace {

std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    const size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

}  // namespace

std::string clientAddress(const ApiRequest& request, const std::vector<std::string>& trustedProxies) {
    if (std::find(trustedProxies.begin(), trustedProxies.end(), request.peer) == trustedProxies.end())
        return request.peer;
    const auto forwarded = request.header("X-Forwarded-For");
    if (!forwarded) return request.peer;
    const size_t comma = forwarded->rfind(',');
    const std::string last = trim(comma == std::string::npos ? *forwarded : forwarded->substr(comma + 1));
    // An address is short; anything else is not one and counts as the proxy itself.
    if (last.empty() || last.size() > 64) return request.peer;
    return last;
}

}  // namespace corvanta::scores
