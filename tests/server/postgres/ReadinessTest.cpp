// The stores' readiness check: a real read and a committed write. A healthy store is
// ready and the check changes nothing; a PostgreSQL that refuses writes, or refuses
// connections, is not, with the cause; and it is ready again once the database is back.
// Beside it, the use of the connection pool that /metrics shows.
#include <gtest/gtest.h>

#include <cstdlib>

#include <pqxx/pqxx>

#include "StoreKinds.h"
#include "store/PostgresStore.h"

namespace corvanta::scores {
namespace {

using testing::StoreKind;

class Readiness : public ::testing::TestWithParam<StoreKind> {};

TEST_P(Readiness, AHealthyStoreIsReadyAndTheCheckChangesNothing) {
    GetParam().reset();
    auto store = GetParam().open(2);
    const long long id = store->createPlayer("hash-ready", std::string("Ann"), 1000);
    const long long migrations = GetParam().migrationsRecorded();
    const int version = store->schemaVersion();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(store->readinessProblem(), std::nullopt);
    EXPECT_EQ(GetParam().migrationsRecorded(), migrations);
    EXPECT_EQ(store->findPlayer("hash-ready")->id, id);
    store.reset();
    EXPECT_EQ(GetParam().open(1)->schemaVersion(), version) << "the schema is as it was";
}

TEST_P(Readiness, TheConnectionPoolSaysHowMuchIsInUse) {
    GetParam().reset();
    auto store = GetParam().open(3);
    store->createPlayer("hash-pool", std::nullopt, 1000);
    const auto use = store->connectionUse();
    if (GetParam().name == "SQLite") {
        EXPECT_FALSE(use) << "SQLite has no pool of connections to a server";
        return;
    }
    ASSERT_TRUE(use);
    EXPECT_EQ(use->size, 3);
    EXPECT_EQ(use->busy, 0) << "the call has given its connection back";
}

INSTANTIATE_TEST_SUITE_P(Stores, Readiness, ::testing::ValuesIn(testing::storeKinds()),
                         [](const auto& info) { return info.param.name; });

std::string url() {
    const char* u = std::getenv("CORVANTA_TEST_POSTGRES_URL");
    if (!u) throw std::runtime_error("CORVANTA_TEST_POSTGRES_URL is not set: run under with-postgres.sh");
    return u;
}

// Ends every session on the test's database, as a restart would: the store's pooled
// connections break and it connects again, under the database's new settings.
void endSessions(pqxx::connection& admin, const std::string& database) {
    pqxx::nontransaction t(admin);
    t.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = " + t.quote(database) +
           " AND backend_type = 'client backend'");
}

// The check's answer once the broken pooled connections are gone (one call each at most).
std::optional<std::string> settledProblem(ScoreStore& store) {
    std::optional<std::string> problem;
    for (int i = 0; i < 4; ++i) problem = store.readinessProblem();
    return problem;
}

TEST(PostgresReadiness, ADatabaseThatRefusesWritesOrConnectionsIsNotReady) {
    auto store = openPostgresStore(url(), 2);
    ASSERT_EQ(store->readinessProblem(), std::nullopt);
    // The settings are changed from another database: a database cannot refuse
    // connections while the session that says so is on it.
    const std::string testUrl = url();
    const auto slash = testUrl.rfind('/');
    const std::string database = testUrl.substr(slash + 1, testUrl.find('?', slash) - slash - 1);
    pqxx::connection admin(testUrl.substr(0, slash) + "/postgres");
    const auto alter = [&](const std::string& what) {
        pqxx::nontransaction t(admin);
        t.exec("ALTER DATABASE " + admin.quote_name(database) + " " + what);
    };

    alter("SET default_transaction_read_only = on");
    endSessions(admin, database);
    EXPECT_EQ(settledProblem(*store).value_or("").rfind("the database cannot be written (", 0), 0u)
        << "a read alone would pass";
    alter("RESET default_transaction_read_only");
    endSessions(admin, database);
    EXPECT_EQ(settledProblem(*store), std::nullopt);

    alter("ALLOW_CONNECTIONS false");
    endSessions(admin, database);
    EXPECT_EQ(settledProblem(*store), "the database cannot be reached");
    alter("ALLOW_CONNECTIONS true");
    EXPECT_EQ(settledProblem(*store), std::nullopt);
}

}  // namespace
}  // namespace corvanta::scores
