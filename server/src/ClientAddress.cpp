/*
 * Works out which address a request comes from and what a rate limit counts on. Addresses are
 * compared as 16 bytes, IPv4 in its mapped form, so that one prefix comparison serves both
 * families. clientAddress starts from the connection's peer and moves left through the forwarded
 * hops as long as the address it holds is in the TrustedProxies list. limitedAddress works on text
 * and widens an IPv6 address to its network. No state is kept between calls.
 */
#include "ClientAddress.h"

#include <arpa/inet.h>

#include <algorithm>
#include <stdexcept>

namespace corvanta::scores {
namespace {

constexpr std::array<std::uint8_t, 12> kV4Mapped{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};

std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    const size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Header names ignore case; only A-Z is folded, so the result does not depend on the locale.
bool isForwardedFor(const std::string& name) {
    static const std::string expected = "x-forwarded-for";
    if (name.size() != expected.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = (name[i] >= 'A' && name[i] <= 'Z') ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
        if (c != expected[i]) return false;
    }
    return true;
}

// The hops of every X-Forwarded-For line, in order.
std::vector<std::string> forwardedHops(const ApiRequest& request) {
    std::vector<std::string> hops;
    for (const auto& [name, value] : request.headers) {
        if (!isForwardedFor(name)) continue;
        size_t start = 0;
        // With <=, an empty value or a trailing comma still yields an empty hop: "a," gives "a"
        // and "". That hop is not an address, so it ends the walk in clientAddress.
        while (start <= value.size()) {
            size_t end = value.find(',', start);
            if (end == std::string::npos) end = value.size();
            hops.push_back(trim(value.substr(start, end - start)));
            start = end + 1;
        }
    }
    return hops;
}

// Printable and short, for the log line about a hop that is not an address.
std::string shown(const std::string& hop) {
    std::string out;
    for (char c : hop.substr(0, 64)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    return out;
}

}  // namespace

bool IpAddress::v4() const { return std::equal(kV4Mapped.begin(), kV4Mapped.end(), bytes.begin()); }

std::string IpAddress::text() const {
    char buffer[INET6_ADDRSTRLEN] = {};
    if (v4()) {
        inet_ntop(AF_INET, bytes.data() + 12, buffer, sizeof buffer);
    } else {
        inet_ntop(AF_INET6, bytes.data(), buffer, sizeof buffer);
    }
    return buffer;
}

std::optional<IpAddress> parseAddress(const std::string& text) {
    IpAddress a;
    // 45 characters is the longest text form of an IPv6 address, one with a dotted IPv4 tail.
    if (text.empty() || text.size() > 45) return std::nullopt;
    if (text.find(':') == std::string::npos) {
        std::copy(kV4Mapped.begin(), kV4Mapped.end(), a.bytes.begin());
        if (inet_pton(AF_INET, text.c_str(), a.bytes.data() + 12) != 1) return std::nullopt;
        return a;
    }
    if (inet_pton(AF_INET6, text.c_str(), a.bytes.data()) != 1) return std::nullopt;
    return a;
}

TrustedProxies::TrustedProxies(const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
        const size_t slash = entry.find('/');
        const auto base = parseAddress(entry.substr(0, slash));
        if (!base) throw std::invalid_argument("not an address: " + entry);
        const int most = base->v4() ? 32 : 128;
        int prefix = most;
        if (slash != std::string::npos) {
            const std::string digits = entry.substr(slash + 1);
            // The order matters: stoi runs only on one to three digits, so it can neither fail nor
            // overflow.
            if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(digits) > most)
                throw std::invalid_argument("not a prefix length: " + entry);
            prefix = std::stoi(digits);
        }
        networks_.push_back({*base, base->v4() ? prefix + 96 : prefix});
    }
}

bool TrustedProxies::contains(const IpAddress& address) const {
    for (const Network& n : networks_) {
        int bits = n.prefix;
        bool same = true;
        for (size_t i = 0; i < 16 && bits > 0 && same; ++i, bits -= 8) {
            // For prefix 116, 14 bytes are compared whole (112 bits); 4 bits remain for the next,
            // whose mask is 0xf0.
            const std::uint8_t mask = bits >= 8 ? 0xff : static_cast<std::uint8_t>(0xff << (8 - bits));
            same = (address.bytes[i] & mask) == (n.base.bytes[i] & mask);
        }
        if (same) return true;
    }
    return false;
}

std::string clientAddress(const ApiRequest& request, const TrustedProxies& trusted,
                          const std::function<void(const std::string& hop)>& badHop) {
    const auto peer = parseAddress(request.peer);
    if (!peer) return request.peer;
    IpAddress client = *peer;
    if (!trusted.contains(client)) return client.text();
    const std::vector<std::string> hops = forwardedHops(request);
    for (auto hop = hops.rbegin(); hop != hops.rend(); ++hop) {
        const auto address = parseAddress(*hop);
        if (!address) {
            if (badHop && !hop->empty()) badHop(shown(*hop));
            break;
        }
        client = *address;
        if (!trusted.contains(client)) break;
    }
    return client.text();
}

TrustedProxies usableProxies(const std::vector<std::string>& entries) {
    std::vector<std::string> usable;
    for (const std::string& entry : entries) {
        try {
            // Built only to see whether the entry parses; the constructor throws if it does not.
            TrustedProxies one({entry});
            usable.push_back(entry);
        } catch (const std::invalid_argument&) {
        }
    }
    return TrustedProxies(usable);
}

std::string clientAddress(const ApiRequest& request, const std::vector<std::string>& trustedProxies) {
    return clientAddress(request, usableProxies(trustedProxies));
}

std::string limitedAddress(const std::string& address) {
    auto parsed = parseAddress(address);
    if (!parsed || parsed->v4()) return address;
    std::fill(parsed->bytes.begin() + 8, parsed->bytes.end(), 0);
    return parsed->text() + "/64";
}

}  // namespace corvanta::scores
