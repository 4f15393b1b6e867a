/*
 * Decodes query strings into maps, and finds or replaces headers without regard to case. Query
 * text is split at its separators first and decoded afterwards, so an escaped & or = stays inside
 * its name or value.
 */
#include "ApiRequest.h"

#include <strings.h>

namespace corvanta::scores {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A % without two hex digits after it is kept as it stands: "%41" gives "A", while "%4" stays
// "%4".
std::string percentDecode(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> findHeader(const HeaderList& headers, const std::string& name) {
    for (const auto& [k, v] : headers)
        if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
    return std::nullopt;
}

void ApiResponse::setHeader(const std::string& name, const std::string& value) {
    // The first match is overwritten in place and keeps the spelling of its name.
    for (auto& [k, v] : headers) {
        if (strcasecmp(k.c_str(), name.c_str()) == 0) {
            v = value;
            return;
        }
    }
    headers.emplace_back(name, value);
}

std::map<std::string, std::string> parseQuery(const std::string& query) {
    std::map<std::string, std::string> out;
    size_t start = 0;
    // For "a=1&b=2" start goes 0, 4, 8, and 8 is past the size of 7, which ends the loop.
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string part = query.substr(start, end - start);
        if (!part.empty()) {
            const size_t eq = part.find('=');
            // Without '=', eq is npos and substr takes the whole part as the name.
            const std::string key = percentDecode(part.substr(0, eq));
            const std::string value = eq == std::string::npos ? "" : percentDecode(part.substr(eq + 1));
            out.emplace(key, value);
        }
        start = end + 1;
    }
    return out;
}

}  // namespace corvanta::scores
