#pragma once
// A request and its answer as plain data, so that the HTTP layer, the tests and the fuzz
// target all go through the same handlers.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvanta::scores {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// The value of the first header named `name` (any case), if there is one.
std::optional<std::string> findHeader(const HeaderList& headers, const std::string& name);

struct ApiRequest {
    std::string method;  // "GET", "POST", ...
    std::string path;    // without the query
    std::map<std::string, std::string> query;
    HeaderList headers;
    std::string body;
    std::string peer;  // the connection's remote address

    std::optional<std::string> header(const std::string& name) const { return findHeader(headers, name); }
};

struct ApiResponse {
    int status = 200;
    HeaderList headers;
    std::string body;  // JSON, or empty for 204

    void setHeader(const std::string& name, const std::string& value);
};

// Splits "a=1&b=2" into its pairs (percent-decoded; the first of repeated names wins).
std::map<std::string, std::string> parseQuery(const std::string& query);

}  // namespace corvanta::scores
