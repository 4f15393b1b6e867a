/*
 * Compares the Origin header with the configured list and writes the CORS headers from the result,
 * echoing only a listed origin. A preflight gets a complete answer here, while other answers are
 * amended in place.
 */
#include "Cors.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace corvanta::scores {

bool CorsPolicy::allows(const std::string& origin) const {
    return std::find(origins_.begin(), origins_.end(), origin) != origins_.end();
}

void CorsPolicy::decorate(const ApiRequest& request, ApiResponse& response) const {
    // Set before the check, so that a cache keeps answers without CORS headers apart by origin
    // too.
    response.setHeader("Vary", "Origin");
    const auto origin = request.header("Origin");
    if (!origin || !allows(*origin)) return;
    response.setHeader("Access-Control-Allow-Origin", *origin);
    // A script on another origin cannot read Retry-After unless it is exposed.
    response.setHeader("Access-Control-Expose-Headers", "Retry-After");
}

ApiResponse CorsPolicy::preflight(const ApiRequest& request) const {
    ApiResponse r;
    const auto origin = request.header("Origin");
    if (!origin || !allows(*origin)) {
        r.status = 403;
        r.body = nlohmann::json{{"error", "forbidden_origin"}, {"message", "this origin may not use the service"}}.dump();
        r.setHeader("Content-Type", "application/json");
        r.setHeader("Vary", "Origin");
        return r;
    }
    r.status = 204;
    r.setHeader("Access-Control-Allow-Origin", *origin);
    r.setHeader("Access-Control-Allow-Methods", "GET, POST, PUT, OPTIONS");
    r.setHeader("Access-Control-Allow-Headers", "Authorization, Content-Type");
    // A browser may reuse this answer for up to 600 seconds.
    r.setHeader("Access-Control-Max-Age", "600");
    r.setHeader("Vary", "Origin");
    return r;
}

}  // namespace corvanta::scores
