/*
 * Judges an address by cheap checks on the raw text first, then by the parts libcurl's URL parser
 * finds in it. The first check that fails supplies the phrase, and an empty string means all
 * passed. Nothing is sent over the network.
 */
#include "platform/curl/ServiceUrl.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace corvanta::curl {
namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

bool hasPart(CURLU* url, CURLUPart part) {
    char* value = nullptr;
    if (curl_url_get(url, part, &value, 0) != CURLUE_OK || value == nullptr) return false;
    const bool present = value[0] != 0;
    // curl_url_get hands over a string of its own, which must go back through curl_free.
    curl_free(value);
    return present;
}

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char t) {
        return p == (t >= 'A' && t <= 'Z' ? static_cast<char>(t - 'A' + 'a') : t);
    });
}

}  // namespace

std::string serviceUrlProblem(const std::string& url) {
    if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://")) {
        return "the address must start with http:// or https://";
    }
    // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
    // control characters.
    if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; })) {
        return "the address must not hold spaces or control characters";
    }
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (!parsed) return "out of memory";
    if (curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK || !hasPart(parsed.get(), CURLUPART_HOST)) {
        return "not a valid address";
    }
    if (hasPart(parsed.get(), CURLUPART_USER) || hasPart(parsed.get(), CURLUPART_PASSWORD)) {
        return "the address must not hold a user name or password";
    }
    if (hasPart(parsed.get(), CURLUPART_QUERY) || hasPart(parsed.get(), CURLUPART_FRAGMENT)) {
        return "the address must not hold a query (?) or a fragment (#)";
    }
    return {};
}

}  // namespace corvanta::curl
