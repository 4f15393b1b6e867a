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

TEST(ClientAddress, ForwardedForIsBelievedFromTrustedProxiesOnly) {
    const std::vector<std::string> trusted{"10.0.0.5"};
    const struct {
        std::string peer;
        std::optional<std::string> forwarded;
        std::string expect;
    } cases[] = {
        {"127.0.0.1", std::nullopt, "127.0.0.1"},
        {"127.0.0.1", "203.0.113.9", "127.0.0.1"},        // not a trusted proxy
        {"10.0.0.5", "203.0.113.9", "203.0.113.9"},
        {"10.0.0.5", "1.1.1.1, 203.0.113.9", "203.0.113.9"},  // the entry the proxy added
        {"10.0.0.5", "1.1.1.1,203.0.113.9 ", "203.0.113.9"},
        {"10.0.0.5", "", "10.0.0.5"},
        {"10.0.0.5", std::nullopt, "10.0.0.5"},
    };
    for (const auto& c : cases) {
        ApiRequest r;
        r.peer = c.peer;
        if (c.forwarded) r.headers.emplace_back("x-forwarded-for", *c.forwarded);
        EXPECT_EQ(clientAddress(r, trusted), c.expect) << c.peer << " " << c.forwarded.value_or("-");
    }
}

TEST(RequestLog, LineHoldsOnlyPrintableRequestFacts) {
    EXPECT_EQ(requestLogLine("GET", "/v1/health", 200, 1.25, "127.0.0.1"), "GET /v1/health 200 1.2ms 127.0.0.1");
    const std::string line = requestLogLine("GET", "/v1/a b\n\x1b[31m", 404, 0, "::1");
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\x1b'), std::string::npos);
    EXPECT_NE(line.find("/v1/a%20b%0A%1B[31m"), std::string::npos) << line;
}

}  // namespace
