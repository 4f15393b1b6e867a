// The --database URL: which ones hold a password (refused at start), and a parameter added.
#include <gtest/gtest.h>

#include "store/DatabaseUrl.h"

namespace {

using namespace corvanta::scores;

TEST(DatabaseUrl, APasswordAnywhereInTheUrlIsFound) {
    const struct {
        const char* url;
        bool password;
    } cases[] = {
        {"postgresql://scores@db.internal:5432/scores", false},
        {"postgresql://db.internal:5432/scores", false},
        {"postgresql://scores@[::1]:5432/scores?sslmode=require", false},
        {"postgresql:///scores?host=/run/postgresql", false},
        {"postgresql://scores:secret@db.internal/scores", true},
        {"postgres://scores:@db.internal/scores", true},
        {"postgresql://scores:p%40ss@db.internal/scores", true},
        {"postgresql://scores@db.internal/scores?password=secret", true},
        {"postgresql://scores@db.internal/scores?sslmode=require&password=secret", true},
        {"postgresql://scores@db.internal/scores?passwordless=1", false},
    };
    for (const auto& c : cases) EXPECT_EQ(urlCarriesPassword(c.url), c.password) << c.url;
}

TEST(DatabaseUrl, AParameterIsAddedUnlessTheUrlHasIt) {
    EXPECT_EQ(withUrlParameter("postgresql://h/db", "connect_timeout", "5"), "postgresql://h/db?connect_timeout=5");
    EXPECT_EQ(withUrlParameter("postgresql://h/db?sslmode=require", "connect_timeout", "5"),
              "postgresql://h/db?sslmode=require&connect_timeout=5");
    EXPECT_EQ(withUrlParameter("postgresql://h/db?connect_timeout=9", "connect_timeout", "5"),
              "postgresql://h/db?connect_timeout=9");
}

}  // namespace
