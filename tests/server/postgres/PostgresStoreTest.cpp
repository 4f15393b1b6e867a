// What only the PostgreSQL store has: a server that is not there, and connections that
// break under it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include <pqxx/pqxx>

#include "store/PostgresStore.h"

namespace corvanta::scores {
namespace {

std::string url() {
    const char* u = std::getenv("CORVANTA_TEST_POSTGRES_URL");
    if (!u) throw std::runtime_error("CORVANTA_TEST_POSTGRES_URL is not set: run under with-postgres.sh");
    return u;
}

TEST(PostgresStore, ADatabaseThatCannotBeReachedIsAStoreError) {
    // Port 1 on the loopback: nothing listens there.
    EXPECT_THROW(openPostgresStore("postgresql://corvanta:x@127.0.0.1:1/corvanta_test?connect_timeout=5", 2),
                 StoreError);
    // A wrong password is refused by the real server.
    std::string wrong = url();
    const auto at = wrong.find('@');
    const auto colon = wrong.rfind(':', at);
    wrong.replace(colon + 1, at - colon - 1, "not-the-password");
    EXPECT_THROW(openPostgresStore(wrong, 2), StoreError);
}

TEST(PostgresStore, BadTextIsAStoreErrorAndTheStoreGoesOn) {
    auto store = openPostgresStore(url(), 1);
    // PostgreSQL text holds no NUL and only valid UTF-8.
    EXPECT_THROW(store->createPlayer(std::string("hash-\0nul", 9), std::nullopt, 1), StoreError);
    EXPECT_THROW(store->createPlayer("hash-bad-utf8", std::string("\xff\xfe"), 1), StoreError);
    const long long id = store->createPlayer("hash-after-errors", std::nullopt, 1);
    EXPECT_EQ(store->findPlayer("hash-after-errors")->id, id);
    EXPECT_FALSE(store->findPlayer("hash-bad-utf8"));
}

TEST(PostgresStore, ABrokenConnectionIsReplaced) {
    auto store = openPostgresStore(url(), 2);
    const long long id = store->createPlayer("hash-survivor", std::nullopt, 1);

    // The server ends every session of the store (as a restart or a network cut would).
    {
        pqxx::connection admin(url());
        pqxx::nontransaction t(admin);
        const auto ended = t.exec(
            "SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
            " WHERE datname = current_database() AND pid <> pg_backend_pid() AND backend_type = 'client backend'");
        ASSERT_GE(ended.size(), 1u);
    }
    // A call on a dead connection may fail (nothing recorded, the caller retries); after
    // at most one failure per pooled connection every call succeeds again.
    int failures = 0;
    for (int i = 0; i < 6; ++i) {
        try {
            EXPECT_EQ(store->findPlayer("hash-survivor")->id, id);
        } catch (const StoreError&) {
            ++failures;
        }
    }
    EXPECT_LE(failures, 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(store->findPlayer("hash-survivor")->id, id);
}

TEST(PostgresStore, InstancesStartingTogetherOnAnEmptyDatabaseMigrateOnce) {
    {
        pqxx::connection admin(url());
        pqxx::nontransaction t(admin);
        t.exec("DROP SCHEMA public CASCADE");
        t.exec("CREATE SCHEMA public");
    }
    constexpr int kInstances = 6;
    std::vector<std::unique_ptr<ScoreStore>> stores(kInstances);
    std::atomic<bool> go{false};
    std::atomic<int> failures{0};
    std::vector<std::thread> starting;
    for (int i = 0; i < kInstances; ++i) {
        starting.emplace_back([&, i] {
            while (!go.load()) std::this_thread::yield();
            try {
                stores[i] = openPostgresStore(url(), 1);
            } catch (const StoreError&) {
                ++failures;
            }
        });
    }
    go = true;
    for (auto& t : starting) t.join();
    ASSERT_EQ(failures, 0);
    {
        pqxx::connection admin(url());
        pqxx::nontransaction t(admin);
        EXPECT_EQ(t.exec1("SELECT count(*) FROM schema_version")[0].as<long long>(), 2);
    }
    // They share one database.
    const long long id = stores[0]->createPlayer("hash-shared", std::nullopt, 1);
    for (auto& s : stores) EXPECT_EQ(s->findPlayer("hash-shared")->id, id);
}

TEST(PostgresStore, ManyCallersShareAtMostTheGivenConnections) {
    // The store's sessions are told apart from the others by their application name.
    const std::string tagged = url() + (url().find('?') == std::string::npos ? "?" : "&") + "application_name=pooltest";
    auto store = openPostgresStore(tagged, 3);
    std::atomic<int> failures{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < 12; ++i) {
        callers.emplace_back([&] {
            for (int n = 0; n < 40; ++n) {
                try {
                    store->countRequest("a:pool", 60);
                } catch (const StoreError&) {
                    ++failures;
                }
            }
        });
    }
    for (auto& t : callers) t.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(store->countRequest("a:pool", 60), 12 * 40 + 1);

    pqxx::connection admin(url());
    pqxx::nontransaction t(admin);
    const long long sessions =
        t.exec1("SELECT count(*) FROM pg_stat_activity WHERE application_name = 'pooltest'")[0].as<long long>();
    EXPECT_GE(sessions, 1);
    EXPECT_LE(sessions, 3);
}

}  // namespace
}  // namespace corvanta::scores
