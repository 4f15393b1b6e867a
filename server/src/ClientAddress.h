#pragma once
// The address a request is counted against. Behind trusted reverse proxies that is the
// last hop of X-Forwarded-For that is not one of them: every X-Forwarded-For line joined in
// order, read from the right (the nearest proxy's entry) while the hops are trusted. A hop
// that is not an IPv4 or IPv6 address ends the walk: the proxy that passed it on is the
// client then, as nothing to its left can be believed.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ApiRequest.h"

namespace corvanta::scores {

// An IPv4 address is held as its IPv4-mapped IPv6 form (::ffff:a.b.c.d).
struct IpAddress {
    std::array<std::uint8_t, 16> bytes{};
    bool v4() const;
    std::string text() const;  // the usual form: a.b.c.d, or RFC 5952 IPv6
};

// A plain IPv4 or IPv6 address (no port, no brackets, no zone), else nullopt.
std::optional<IpAddress> parseAddress(const std::string& text);

class TrustedProxies {
public:
    TrustedProxies() = default;
    // Entries are ADDR or ADDR/PREFIX (IPv4 /0-32, IPv6 /0-128). Throws
    // std::invalid_argument for anything else.
    explicit TrustedProxies(const std::vector<std::string>& entries);
    bool contains(const IpAddress& address) const;
    bool empty() const { return networks_.empty(); }

private:
    struct Network {
        IpAddress base;
        int prefix = 128;  // over the 16 bytes (an IPv4 /24 is /120 here)
    };
    std::vector<Network> networks_;
};

// The entries that are ADDR or ADDR/PREFIX; the others are left out.
TrustedProxies usableProxies(const std::vector<std::string>& entries);

// The request's client address as text. `badHop` is told of a hop that was not an address.
std::string clientAddress(const ApiRequest& request, const TrustedProxies& trusted,
                          const std::function<void(const std::string& hop)>& badHop = {});
// The same with the proxies as given on the command line (an entry that is not one is
// ignored).
std::string clientAddress(const ApiRequest& request, const std::vector<std::string>& trustedProxies);

// What an address's rate limit counts on: the address itself for IPv4, its /64 for IPv6
// (one subscriber usually has a whole /64), e.g. "2001:db8:1:2::/64". Other text is kept.
std::string limitedAddress(const std::string& address);

}  // namespace corvanta::scores
