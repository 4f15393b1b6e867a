// What only the PostgreSQL store has: a server that is not there, and connections that
// break under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <mutex>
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
    // A wrong password (a URL's overrides PGPASSWORD) is refused by the real server.
    std::string wrong = url();
    wrong.insert(wrong.find('@'), ":not-the-password");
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

// The cluster's controls from with-postgres.sh: stop, start, restart, freeze, thaw.
void cluster(const std::string& action) {
    const char* ctl = std::getenv("CORVANTA_TEST_POSTGRES_CTL");
    ASSERT_TRUE(ctl) << "CORVANTA_TEST_POSTGRES_CTL is not set: run under with-postgres.sh";
    ASSERT_EQ(std::system((std::string(ctl) + " " + action).c_str()), 0) << action;
}

// Leaves the cluster running and answering, however the test ends.
struct ClusterBack {
    ~ClusterBack() {
        const char* ctl = std::getenv("CORVANTA_TEST_POSTGRES_CTL");
        if (!ctl) return;
        std::system((std::string(ctl) + " thaw").c_str());
        std::system((std::string(ctl) + " start >/dev/null 2>&1").c_str());
    }
};

PostgresSettings quick(const std::string& tag, int connections) {
    PostgresSettings s;
    s.url = url() + (url().find('?') == std::string::npos ? "?" : "&") + "application_name=" + tag;
    s.connections = connections;
    s.connectTimeout = std::chrono::seconds(2);
    s.statementTimeout = std::chrono::seconds(1);
    s.waitTimeout = std::chrono::seconds(1);
    return s;
}

long long sessionsTagged(const std::string& tag) {
    pqxx::connection admin(url());
    pqxx::nontransaction t(admin);
    return t.exec1("SELECT count(*) FROM pg_stat_activity WHERE application_name = " + t.quote(tag))[0].as<long long>();
}

// Every pooled connection in use at once, so that the pool holds `n` open ones.
void fillPool(ScoreStore& store, int n) {
    std::vector<std::thread> callers;
    for (int i = 0; i < n * 4; ++i) {
        callers.emplace_back([&] {
            for (int k = 0; k < 50; ++k) store.findPlayer("hash-fill");
        });
    }
    for (auto& t : callers) t.join();
}

TEST(PostgresStore, ARestartOfTheServerCostsNoFailedCall) {
    ClusterBack back;
    auto store = openPostgresStore(quick("restarttest", 4));
    const long long id = store->createPlayer("hash-restart", std::nullopt, 1);
    fillPool(*store, 4);
    ASSERT_GE(sessionsTagged("restarttest"), 2);

    cluster("restart");
    // Every pooled connection is dead now: each is found so before use and replaced.
    int failures = 0;
    for (int i = 0; i < 12; ++i) {
        try {
            EXPECT_EQ(store->findPlayer("hash-restart")->id, id);
        } catch (const StoreError& e) {
            ++failures;
            ADD_FAILURE() << e.what();
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(PostgresStore, AStatementPastItsTimeoutIsEndedByTheServer) {
    auto store = openPostgresStore(quick("slowtest", 1));
    const long long id = store->createPlayer("hash-slow", std::nullopt, 1);
    {
        // Another session holds the players table: the store's read waits for it.
        pqxx::connection admin(url());
        pqxx::work hold(admin);
        hold.exec("LOCK TABLE players IN ACCESS EXCLUSIVE MODE");
        const auto start = std::chrono::steady_clock::now();
        try {
            store->findPlayer("hash-slow");
            ADD_FAILURE() << "the read went through a locked table";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.cause(), "the database did not answer in time") << e.what();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    }
    // The connection itself was fine: it serves the next call.
    EXPECT_EQ(store->findPlayer("hash-slow")->id, id);
    EXPECT_EQ(sessionsTagged("slowtest"), 1);
}

TEST(PostgresStore, AFrozenServerCostsACallItsTimeoutsAndNoMore) {
    ClusterBack back;
    auto store = openPostgresStore(quick("frozentest", 2));
    const long long id = store->createPlayer("hash-frozen", std::nullopt, 1);
    fillPool(*store, 2);

    cluster("freeze");
    // Twice as many callers as connections, twice over: leased connections are cut, the
    // others wait for one in vain, and new connections time out.
    std::mutex m;
    std::vector<std::string> causes;
    for (int round = 0; round < 2; ++round) {
        std::vector<std::thread> callers;
        for (int i = 0; i < 4; ++i) {
            callers.emplace_back([&] {
                const auto start = std::chrono::steady_clock::now();
                std::string cause = "answered";
                try {
                    store->findPlayer("hash-frozen");
                } catch (const StoreError& e) {
                    cause = e.cause();
                }
                const auto took = std::chrono::steady_clock::now() - start;
                std::lock_guard lock(m);
                causes.push_back(cause);
                EXPECT_LT(took, std::chrono::seconds(8)) << cause;
            });
        }
        for (auto& t : callers) t.join();
    }
    cluster("thaw");

    for (const std::string& cause : causes) {
        EXPECT_TRUE(cause == "the database did not answer in time" ||
                    cause == "no database connection was free within 1 s" ||
                    cause == "the database cannot be reached")
            << cause;
    }
    EXPECT_NE(std::find(causes.begin(), causes.end(), "the database did not answer in time"), causes.end());
    EXPECT_NE(std::find(causes.begin(), causes.end(), "no database connection was free within 1 s"), causes.end());
    // Thawed, it serves again at once.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(store->findPlayer("hash-frozen")->id, id);
}

TEST(PostgresStore, AtStartADatabaseThatIsDownIsWaitedForAWhile) {
    ClusterBack back;
    openPostgresStore(url(), 1);  // the schema is made
    cluster("stop");
    // Not back in time: a StoreError with the cause, once the retry is over.
    PostgresSettings brief = quick("starttest", 1);
    brief.startRetry = std::chrono::seconds(2);
    const auto start = std::chrono::steady_clock::now();
    try {
        openPostgresStore(brief);
        ADD_FAILURE() << "opened a store on a stopped server";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot connect"), std::string::npos) << e.what();
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    // Back within the retry: the store opens, having said that it waits.
    PostgresSettings patient = quick("starttest", 1);
    patient.startRetry = std::chrono::seconds(30);
    std::vector<std::string> lines;
    patient.log = [&](const std::string& line) { lines.push_back(line); };
    auto starting = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        cluster("start");
    });
    auto store = openPostgresStore(patient);
    starting.get();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->schemaVersion(), 3);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("waiting for the database"), std::string::npos) << lines[0];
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
        EXPECT_EQ(t.exec1("SELECT count(*) FROM schema_version")[0].as<long long>(), 3);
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
                    store->countRequest("a:pool", 60, 60);
                } catch (const StoreError&) {
                    ++failures;
                }
            }
        });
    }
    for (auto& t : callers) t.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(store->countRequest("a:pool", 60, 60), 12 * 40 + 1);

    pqxx::connection admin(url());
    pqxx::nontransaction t(admin);
    const long long sessions =
        t.exec1("SELECT count(*) FROM pg_stat_activity WHERE application_name = 'pooltest'")[0].as<long long>();
    EXPECT_GE(sessions, 1);
    EXPECT_LE(sessions, 3);
}

}  // namespace
}  // namespace corvanta::scores
