// Which addresses can be the score service's.
#include "platform/curl/ServiceUrl.h"

#include <gtest/gtest.h>

namespace corvanta::curl {
namespace {

TEST(ServiceUrl, TakesHttpAndHttpsAddressesWithAHost) {
    for (const char* url : {"http://127.0.0.1:8787", "https://scores.example.org/api", "HTTPS://Scores.Example.org/",
                            "http://[::1]:8787/api/", "http://localhost"}) {
        EXPECT_EQ(serviceUrlProblem(url), "") << url;
    }
}

TEST(ServiceUrl, RefusesOtherAddressesSayingWhy) {
    struct Case {
        const char* url;
        const char* reason;  // a part of the message
    };
    const Case cases[] = {
        {"", "http:// or https://"},
        {"scores.example.org", "http:// or https://"},
        {"ftp://scores.example.org", "http:// or https://"},
        {"file:///etc/passwd", "http:// or https://"},
        {"http://", "not a valid address"},
        {"http://host:99999", "not a valid address"},
        {"http://scores example.org", "spaces"},
        {"http://scores.example.org/\n", "control characters"},
        {"https://ann:secret@scores.example.org", "password"},
        {"https://scores.example.org/?x=1", "query"},
        {"https://scores.example.org/#top", "fragment"},
    };
    for (const Case& c : cases) {
        std::string problem = serviceUrlProblem(c.url);
        EXPECT_NE(problem.find(c.reason), std::string::npos) << c.url << ": " << problem;
    }
}

}  // namespace
}  // namespace corvanta::curl
