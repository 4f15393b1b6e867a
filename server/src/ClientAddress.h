#pragma once
// The address a request is counted against: the peer, or the last X-Forwarded-For entry
// when the peer is a trusted reverse proxy (the entry that proxy added itself).
#include <string>
#include <vector>

#include "ApiRequest.h"

namespace corvanta::scores {

std::string clientAddress(const ApiRequest& request, const std::vector<std::string>& trustedProxies);

}  // namespace corvanta::scores
