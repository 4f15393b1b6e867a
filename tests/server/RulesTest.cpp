// Idempotency keys, tokens, query strings, client addresses and request
// log lines.
#include <gtest/gtest.h>

#include "ApiRequest.h"
#include "ClientAddress.h"
#include "NameRules.h"
#include "RequestLog.h"
#include "Tokens.h"

namespace {

using namespace corvanta::scores;

TEST(NameRules, Keys) {
    for (const std::string& k : std::vector<std::string>{"abcdefgh", "0f9c2d8e-1a2b-4c3d-9e8f-0123456789ab", "A_b-C_d-", std::string(64, 'k')})
        EXPECT_TRUE(validKey(k)) << k;
    for (const std::string& k : std::vector<std::string>{"", "abcdefg", std::string(65, 'k'), "abcd efgh", "abcdefg!", "abcdefg\u00e9"})
        EXPECT_FALSE(validKey(k)) << k;
}

TEST(Tokens, AreRandomHexAndHashedWithSha256) {
    const std::string a = newToken(), b = newToken();
    EXPECT_TRUE(wellFormedToken(a));
    EXPECT_NE(a, b);
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_NE(sha256Hex(a), a);
    for (const std::string& t : {std::string(63, 'a'), std::string(65, 'a'), std::string(64, 'A'), std::string(64, 'g')})
        EXPECT_FALSE(wellFormedToken(t)) << t;
}

TEST(Query, PairsArePercentDecodedAndTheFirstWins) {
    const struct {
        std::string query;
        std::map<std::string, std::string> expect;
    } cases[] = {
        {"", {}},
        {"top=5", {{"top", "5"}}},
        {"top=5&top=7", {{"top", "5"}}},
        {"a=1&&b=2&", {{"a", "1"}, {"b", "2"}}},
        {"name=Ann%20Lee+x", {{"name", "Ann Lee x"}}},
        {"k=%e7%8e%8b", {{"k", "\u738b"}}},
        {"bad=%zz%4", {{"bad", "%zz%4"}}},
        {"flag", {{"flag", ""}}},
        {"=v", {{"", "v"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(parseQuery(c.query), c.expect) << c.query;
}

TEST(ClientAddress, TheLastUntrustedHopOfTheChainIsTheClient) {
    const TrustedProxies trusted({"10.0.0.5", "10.9.0.0/16", "2001:db8:ff::/48"});
    using Lines = std::vector<std::string>;  // X-Forwarded-For lines, in order
    const struct {
        std::string peer;
        Lines forwarded;
        std::string expect;
        bool badHop = false;
    } cases[] = {
        {"127.0.0.1", {}, "127.0.0.1"},
        {"127.0.0.1", {"203.0.113.9"}, "127.0.0.1"},  // not a trusted proxy: the header is not read
        {"10.0.0.5", {}, "10.0.0.5"},
        {"10.0.0.5", {""}, "10.0.0.5"},
        {"10.0.0.5", {"203.0.113.9"}, "203.0.113.9"},
        {"10.0.0.5", {"1.1.1.1, 203.0.113.9"}, "203.0.113.9"},  // the entry the proxy added
        {"10.0.0.5", {"1.1.1.1,203.0.113.9 "}, "203.0.113.9"},
        // Trusted hops are passed over, right to left, to the first untrusted one.
        {"10.0.0.5", {"1.1.1.1, 203.0.113.9, 10.9.4.4"}, "203.0.113.9"},
        {"10.0.0.5", {"10.9.1.1, 10.9.2.2"}, "10.9.1.1"},  // all trusted: the farthest
        // Every line counts, in order: a second line is not ignored, nor believed first.
        {"10.0.0.5", {"6.6.6.6", "203.0.113.9"}, "203.0.113.9"},
        {"10.0.0.5", {"203.0.113.9", "10.9.3.3"}, "203.0.113.9"},
        // A hop that is not an address ends the walk at the hop that passed it on.
        {"10.0.0.5", {"1.1.1.1, unknown"}, "10.0.0.5", true},
        {"10.0.0.5", {"1.1.1.1, unknown, 10.9.3.3"}, "10.9.3.3", true},
        {"10.0.0.5", {"203.0.113.9:4711"}, "10.0.0.5", true},
        {"10.0.0.5", {"[2001:db8::1]"}, "10.0.0.5", true},
        {"10.0.0.5", {"1.1.1.1, 999.1.1.1"}, "10.0.0.5", true},
        {"10.0.0.5", {"1.1.1.1, 203.0.113.9 x"}, "10.0.0.5", true},
        {"10.0.0.5", {std::string(300, '1')}, "10.0.0.5", true},
        // IPv6, written any way, comes out in one form; a mapped IPv4 as IPv4.
        {"10.0.0.5", {"2001:DB8:0:0::0001"}, "2001:db8::1"},
        {"10.0.0.5", {"::ffff:203.0.113.9"}, "203.0.113.9"},
        {"::ffff:10.0.0.5", {"203.0.113.9"}, "203.0.113.9"},
        {"2001:db8:ff:1::7", {"2001:db8:1::9, 2001:db8:ff:2::1"}, "2001:db8:1::9"},
        {"2001:db8:fe::7", {"2001:db8:1::9"}, "2001:db8:fe::7"},  // outside the /48
    };
    for (const auto& c : cases) {
        ApiRequest r;
        r.peer = c.peer;
        for (const std::string& line : c.forwarded) r.headers.emplace_back("X-Forwarded-For", line);
        r.headers.emplace_back("Host", "scores.example");
        bool told = false;
        EXPECT_EQ(clientAddress(r, trusted, [&](const std::string&) { told = true; }), c.expect)
            << c.peer << " " << ::testing::PrintToString(c.forwarded);
        EXPECT_EQ(told, c.badHop) << ::testing::PrintToString(c.forwarded);
    }
}

TEST(ClientAddress, TrustedProxiesAreAddressesOrNetworks) {
    for (const char* good : {"127.0.0.1", "10.0.0.0/8", "0.0.0.0/0", "::1", "2001:db8::/32", "fe80::/10", "10.1.2.3/32"})
        EXPECT_NO_THROW(TrustedProxies({good})) << good;
    for (const char* bad : {"", "localhost", "10.0.0.0/33", "::/129", "10.0.0.0/", "10.0.0.0/-1", "10.0.0.0/8/8",
                            "1.2.3", "10.0.0.1 ", "[::1]"})
        EXPECT_THROW(TrustedProxies({bad}), std::invalid_argument) << bad;
}

TEST(ClientAddress, IPv6IsLimitedPerSlash64) {
    EXPECT_EQ(limitedAddress("2001:db8:1:2:aaaa::1"), "2001:db8:1:2::/64");
    EXPECT_EQ(limitedAddress("2001:db8:1:2:ffff:ffff:ffff:ffff"), "2001:db8:1:2::/64");
    EXPECT_EQ(limitedAddress("2001:db8:1:3::1"), "2001:db8:1:3::/64");
    EXPECT_EQ(limitedAddress("::1"), "::/64");
    EXPECT_EQ(limitedAddress("203.0.113.9"), "203.0.113.9");
}

TEST(RequestLog, LineHoldsOnlyPrintableRequestFacts) {
    // 2026-12-31T21:05:22.123Z, as a time point.
    const auto at = std::chrono::system_clock::time_point(std::chrono::milliseconds(1'798'751'122'123LL));
    EXPECT_EQ(requestLogLine(at, "GET", "/v1/health", 200, 1.25, "127.0.0.1", "abc-1"),
              "2026-12-31T21:05:22.123Z GET /v1/health 200 1.2ms 127.0.0.1 id=abc-1");
    const std::string line = requestLogLine(at, "GET", "/v1/a b\n\x1b[31m", 404, 0, "::1", "x");
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\x1b'), std::string::npos);
    EXPECT_NE(line.find("/v1/a%20b%0A%1B[31m"), std::string::npos) << line;
}

TEST(RequestLog, AClientsRequestIdIsKeptOnlyWhenSane) {
    for (const char* kept : {"a", "5f2c91d0-1a", "req_42.b:c", "0123456789012345678901234567890123456789012345678901234567890123"})
        EXPECT_TRUE(isSaneRequestId(kept)) << kept;
    for (const char* made : {"", "a b", "id\n", "<script>", "ü", "01234567890123456789012345678901234567890123456789012345678901234"})
        EXPECT_FALSE(isSaneRequestId(made)) << made;
    const std::string first = makeRequestId(), second = makeRequestId();
    EXPECT_NE(first, second);
    EXPECT_TRUE(isSaneRequestId(first)) << first;
}

}  // namespace
