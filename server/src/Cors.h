#pragma once
// Cross-origin access for the configured web origins only (exact match of Origin).
#include <string>
#include <vector>

#include "ApiRequest.h"

namespace corvanta::scores {

class CorsPolicy {
public:
    explicit CorsPolicy(std::vector<std::string> origins) : origins_(std::move(origins)) {}

    bool allows(const std::string& origin) const;
    // Adds the CORS headers for the request's origin to an answer (Vary: Origin always).
    void decorate(const ApiRequest& request, ApiResponse& response) const;
    // The answer to a preflight OPTIONS request: 204 with the allowed methods and headers
    // for a configured origin, 403 for any other.
    ApiResponse preflight(const ApiRequest& request) const;

private:
    std::vector<std::string> origins_;
};

}  // namespace corvanta::scores
