/*
 * Searches a database URL as plain text for a password, and adds parameters to it. Both public
 * functions use hasParameter, which compares whole names, case included. An empty URL holds no
 * password, so the SQLite choice passes.
 */
#include "store/DatabaseUrl.h"

namespace corvanta::scores {
namespace {

// The parameters after '?', up to a '#', each "key=value" separated by '&'.
bool hasParameter(const std::string& url, const std::string& key) {
    const size_t question = url.find('?');
    if (question == std::string::npos) return false;
    // Without a '#', find returns npos and the count is huge; substr then stops at the end of the
    // string.
    const std::string query = url.substr(question + 1, url.find('#', question) - question - 1);
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(start, end - start);
        if (pair.substr(0, pair.find('=')) == key) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

bool urlCarriesPassword(const std::string& url) {
    const size_t scheme = url.find("://");
    const size_t from = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t authorityEnd = url.find_first_of("/?#", from);
    const std::string authority = url.substr(from, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - from);
    // The last '@' ends the user part, so in "u:a@b@host" the password may itself hold an '@'.
    // Only a ':' before it counts, which leaves the port of "host:5432" out.
    const size_t at = authority.rfind('@');
    if (at != std::string::npos && authority.substr(0, at).find(':') != std::string::npos) return true;
    return hasParameter(url, "password");
}

std::string withUrlParameter(const std::string& url, const std::string& key, const std::string& value) {
    // A value already in the URL wins, so a connect_timeout given there overrides the pool's.
    if (hasParameter(url, key)) return url;
    const size_t hash = url.find('#');
    const std::string base = url.substr(0, hash);
    const std::string fragment = hash == std::string::npos ? "" : url.substr(hash);
    return base + (base.find('?') == std::string::npos ? "?" : "&") + key + "=" + value + fragment;
}

}  // namespace corvanta::scores
