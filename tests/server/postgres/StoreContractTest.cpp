// What every score store must do, run on each store kind: players, results and bests,
// ranks, idempotency (also under concurrent retries), stars, achievements, rate counters,
// reopening, and exact counts from many writers at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <map>
#include <thread>
#include <vector>

#include "StoreKinds.h"

namespace corvanta::scores {
namespace {

using testing::StoreKind;

constexpr int kConnections = 4;  // fewer than the threads of the concurrent cases: callers wait

class StoreContract : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        GetParam().reset();
        store = GetParam().open(kConnections);
    }

    long long player(const std::string& token, std::optional<std::string> name = std::nullopt) {
        return store->createPlayer("hash-" + token, name, 1000);
    }

    ResultOutcome submit(long long playerId, const std::string& board, int score, const std::string& key,
                         long long at = 2000) {
        return store->recordResult(ResultRecord{playerId, board, score, std::string(3 * score, '0'), key, at});
    }

    // Runs `body(i)` on `threads` threads at once.
    template <typename Body>
    static void together(int threads, Body body) {
        std::atomic<bool> go{false};
        std::vector<std::thread> pool;
        for (int i = 0; i < threads; ++i) {
            pool.emplace_back([&, i] {
                while (!go.load()) std::this_thread::yield();
                body(i);
            });
        }
        go = true;
        for (auto& t : pool) t.join();
    }

    std::unique_ptr<ScoreStore> store;
};

TEST_P(StoreContract, PlayersAreFoundByTheirTokenHashWithTheirNames) {
    const long long ann = player("ann", "Ann");
    const long long anon = player("anon");
    EXPECT_NE(ann, anon);

    const auto found = store->findPlayer("hash-ann");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, ann);
    EXPECT_EQ(found->name, "Ann");
    EXPECT_EQ(found->stars, 0);
    EXPECT_EQ(store->findPlayer("hash-anon")->name, std::nullopt);
    EXPECT_FALSE(store->findPlayer("hash-nobody"));
    EXPECT_FALSE(store->findPlayer(""));

    // Any script, kept byte for byte; and a name can be removed again.
    store->setName(anon, "Анна 安娜 42");
    EXPECT_EQ(store->findPlayer("hash-anon")->name, "Анна 安娜 42");
    store->setName(ann, std::nullopt);
    EXPECT_EQ(store->findPlayer("hash-ann")->name, std::nullopt);
}

TEST_P(StoreContract, ATokenHashBelongsToOnePlayer) {
    player("ann");
    EXPECT_THROW(player("ann"), StoreError);
    EXPECT_TRUE(store->findPlayer("hash-ann"));
}

TEST_P(StoreContract, TheBestIsKeptAndOnlyASmallerScoreLowersIt) {
    const long long ann = player("ann", "Ann");
    struct Step {
        int score;
        int best;
    };
    const Step steps[] = {{20, 20}, {25, 20}, {12, 12}, {12, 12}, {30, 12}, {9, 9}};
    int n = 0;
    for (const Step& s : steps) {
        const ResultOutcome out = submit(ann, "tahard", s.score, "key-" + std::to_string(n), 2000 + n);
        ++n;
        EXPECT_FALSE(out.duplicate);
        EXPECT_EQ(out.score, s.score);
        EXPECT_EQ(out.best.score, s.best) << "after " << s.score;
        EXPECT_EQ(out.best.rank, 1);
        EXPECT_EQ(out.best.playerId, ann);
        EXPECT_EQ(out.best.name, "Ann");
        EXPECT_EQ(out.players, 1);
    }
    const BoardView view = store->board("tahard", 10, ann);
    ASSERT_EQ(view.top.size(), 1u);
    EXPECT_EQ(view.top[0].score, 9);
    ASSERT_TRUE(view.mine);
    EXPECT_EQ(view.mine->score, 9);
}

TEST_P(StoreContract, RanksShareTiesAndTheTopIsOrderedByScoreThenTime) {
    struct Entry {
        std::string token;
        int score;
        long long at;
    };
    // Reached in this order of time, listed out of it.
    const std::vector<Entry> entries = {
        {"c", 10, 3003}, {"a", 10, 3001}, {"d", 12, 3004}, {"b", 8, 3002}, {"e", 8, 3005}, {"f", 15, 3006},
    };
    std::map<std::string, long long> ids;
    for (const Entry& e : entries) {
        ids[e.token] = player(e.token, "P" + e.token);
        submit(ids[e.token], "taeasy", e.score, "key-" + e.token, e.at);
    }

    const BoardView view = store->board("taeasy", 10, ids["d"]);
    EXPECT_EQ(view.players, 6);
    struct Expected {
        std::string token;
        long long rank;
        int score;
    };
    const std::vector<Expected> order = {{"b", 1, 8}, {"e", 1, 8}, {"a", 3, 10}, {"c", 3, 10}, {"d", 5, 12}, {"f", 6, 15}};
    ASSERT_EQ(view.top.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(view.top[i].playerId, ids[order[i].token]);
        EXPECT_EQ(view.top[i].name, "P" + order[i].token);
        EXPECT_EQ(view.top[i].rank, order[i].rank);
        EXPECT_EQ(view.top[i].score, order[i].score);
    }
    ASSERT_TRUE(view.mine);
    EXPECT_EQ(view.mine->rank, 5);
    EXPECT_EQ(view.mine->playerId, ids["d"]);

    // A short top, with the asking player below it.
    const BoardView top2 = store->board("taeasy", 2, ids["f"]);
    ASSERT_EQ(top2.top.size(), 2u);
    EXPECT_EQ(top2.top[1].playerId, ids["e"]);
    EXPECT_EQ(top2.mine->rank, 6);
    EXPECT_EQ(top2.players, 6);

    // A new result reports the rank it reaches, among the ties.
    const ResultOutcome out = submit(ids["f"], "taeasy", 10, "key-f2", 3010);
    EXPECT_EQ(out.best.rank, 3);
    EXPECT_EQ(out.players, 6);
    EXPECT_EQ(store->board("taeasy", 10, std::nullopt).top[4].playerId, ids["f"]);  // after a and c
}

TEST_P(StoreContract, BoardsAreSeparate) {
    const long long ann = player("ann");
    const long long bob = player("bob");
    submit(ann, "taeasy", 9, "key-ann-1");
    submit(bob, "tavhard", 50, "key-bob-1");

    const BoardView easy = store->board("taeasy", 10, bob);
    EXPECT_EQ(easy.players, 1);
    ASSERT_EQ(easy.top.size(), 1u);
    EXPECT_EQ(easy.top[0].playerId, ann);
    EXPECT_FALSE(easy.mine);  // bob has no result here

    const BoardView medium = store->board("tamedium", 10, ann);
    EXPECT_EQ(medium.players, 0);
    EXPECT_TRUE(medium.top.empty());
    EXPECT_FALSE(medium.mine);
}

TEST_P(StoreContract, ARetriedResultRecordsOnceAndAnswersTheFirst) {
    const long long ann = player("ann");
    const long long bob = player("bob");
    const ResultOutcome first = submit(ann, "tamedium", 20, "retry-key-1");
    EXPECT_FALSE(first.duplicate);

    // The retry names the same key; whatever else it carries, the first result stands.
    const ResultOutcome again =
        store->recordResult(ResultRecord{ann, "tamedium", 8, std::string(24, '1'), "retry-key-1", 2100});
    EXPECT_FALSE(again.keyReused);
    EXPECT_TRUE(again.duplicate);
    EXPECT_EQ(again.score, 20);
    EXPECT_EQ(again.best.score, 20);
    EXPECT_EQ(again.best.rank, 1);
    EXPECT_EQ(again.players, 1);
    EXPECT_EQ(store->board("tamedium", 10, ann).mine->score, 20);
    EXPECT_TRUE(store->hasResult(ann, "retry-key-1"));

    // Sent for another board, or for another kind of write, the key records nothing.
    const ResultOutcome elsewhere = submit(ann, "taeasy", 8, "retry-key-1");
    EXPECT_TRUE(elsewhere.keyReused);
    EXPECT_FALSE(elsewhere.duplicate);
    EXPECT_EQ(store->board("taeasy", 10, std::nullopt).players, 0);
    const StarsOutcome stars = store->addStars(ann, 5, "retry-key-1", 2200);
    EXPECT_TRUE(stars.keyReused);
    EXPECT_EQ(store->findPlayer("hash-ann")->stars, 0);
    EXPECT_TRUE(store->unlock(ann, "stagemodeclear", "retry-key-1", 2300).keyReused);
    EXPECT_TRUE(store->achievements(ann).empty());
    store->addStars(ann, 5, "grant-key-1", 2400);
    EXPECT_TRUE(submit(ann, "tamedium", 8, "grant-key-1").keyReused);
    EXPECT_TRUE(store->unlock(ann, "stagemodeclear", "grant-key-1", 2500).keyReused);
    store->unlock(ann, "stagemodeclear", "unlock-key-1", 2600);
    EXPECT_TRUE(submit(ann, "tamedium", 8, "unlock-key-1").keyReused);
    EXPECT_TRUE(store->addStars(ann, 5, "unlock-key-1", 2700).keyReused);
    EXPECT_TRUE(store->unlock(ann, "endless20", "unlock-key-1", 2800).keyReused);
    EXPECT_EQ(store->findPlayer("hash-ann")->stars, 5);
    EXPECT_EQ(store->achievements(ann).size(), 1u);

    // Keys are per player.
    EXPECT_FALSE(store->hasResult(bob, "retry-key-1"));
    EXPECT_FALSE(submit(bob, "tamedium", 18, "retry-key-1").duplicate);
    EXPECT_EQ(store->board("tamedium", 10, std::nullopt).players, 2);
    EXPECT_FALSE(store->hasResult(ann, "never-used"));
}

TEST_P(StoreContract, ConcurrentRetriesOfOneKeyRecordOnce) {
    const long long ann = player("ann");
    constexpr int kThreads = 16;
    std::vector<ResultOutcome> outcomes(kThreads);
    std::atomic<int> failures{0};
    together(kThreads, [&](int i) {
        try {
            // Each thread claims another score, so that a second record would show.
            outcomes[i] = submit(ann, "tahard", 30 + i, "one-key-for-all");
        } catch (const StoreError&) {
            ++failures;
        }
    });
    ASSERT_EQ(failures, 0);
    const auto fresh = std::count_if(outcomes.begin(), outcomes.end(), [](auto& o) { return !o.duplicate; });
    EXPECT_EQ(fresh, 1);
    const int recorded = outcomes[0].score;
    for (const ResultOutcome& o : outcomes) {
        EXPECT_EQ(o.score, recorded);
        EXPECT_EQ(o.best.score, recorded);
        EXPECT_EQ(o.players, 1);
    }
    EXPECT_EQ(store->board("tahard", 10, ann).mine->score, recorded);
}

TEST_P(StoreContract, StarsAddUpOncePerKey) {
    const long long ann = player("ann");
    const long long bob = player("bob");
    EXPECT_EQ(store->addStars(ann, 5, "stars-1", 2000).total, 5);
    EXPECT_EQ(store->addStars(ann, 9, "stars-2", 2001).total, 14);
    const StarsOutcome retry = store->addStars(ann, 9, "stars-2", 2002);
    EXPECT_TRUE(retry.duplicate);
    EXPECT_EQ(retry.total, 14);
    EXPECT_FALSE(store->addStars(bob, 2, "stars-2", 2003).duplicate);  // keys are per player
    EXPECT_EQ(store->findPlayer("hash-ann")->stars, 14);
    EXPECT_EQ(store->findPlayer("hash-bob")->stars, 2);
}

TEST_P(StoreContract, AchievementsUnlockOnceInOrderAndARetryAnswersAsTheFirst) {
    const long long ann = player("ann");
    const long long bob = player("bob");
    struct Step {
        std::string name, key;
        long long at;
        bool duplicate, newly;
    };
    const Step steps[] = {
        {"endless20", "unlock-1", 5000, false, true},
        {"endless20", "unlock-1", 5001, true, true},    // the retry of the request above
        {"endless20", "unlock-2", 5002, false, false},  // a later unlock of the same
        {"stagemodeclear", "unlock-3", 5003, false, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key + " " + s.name);
        const UnlockOutcome out = store->unlock(ann, s.name, s.key, s.at);
        EXPECT_EQ(out.duplicate, s.duplicate);
        EXPECT_EQ(out.newly, s.newly);
    }
    const auto list = store->achievements(ann);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "endless20");
    EXPECT_EQ(list[0].unlockedAt, 5000);
    EXPECT_EQ(list[1].name, "stagemodeclear");
    EXPECT_EQ(list[1].unlockedAt, 5003);
    EXPECT_TRUE(store->achievements(bob).empty());
    EXPECT_TRUE(store->unlock(bob, "endless20", "unlock-1", 5004).newly);
}

TEST_P(StoreContract, RateCountersCountPerBucketAndWindow) {
    EXPECT_EQ(store->countRequest("t:1", 60, 60), 1);
    EXPECT_EQ(store->countRequest("t:1", 60, 60), 2);
    EXPECT_EQ(store->countRequest("t:2", 60, 60), 1);
    EXPECT_EQ(store->countRequest("t:1", 120, 120), 1);
    EXPECT_EQ(store->countRequest("a:127.0.0.1", 60, 60), 1);
    EXPECT_EQ(store->countRequest("t:1", 60, 60), 3);
}

TEST_P(StoreContract, ACountAddsTheBucketsSlotsSinceTheGivenStart) {
    // Slots of 5 s; each count looks back to `since`.
    EXPECT_EQ(store->countRequest("a:x", 0, -60), 1);
    EXPECT_EQ(store->countRequest("a:x", 5, -55), 2);
    EXPECT_EQ(store->countRequest("a:y", 5, -55), 1) << "another bucket";
    EXPECT_EQ(store->countRequest("a:x", 60, 0), 3) << "slots 0 and 5 still count";
    EXPECT_EQ(store->countRequest("a:x", 65, 5), 3) << "slot 0 is out";
    EXPECT_EQ(store->countRequest("a:x", 70, 10), 3) << "slot 5 is out: 60, 65 and this one";
}

TEST_P(StoreContract, APlayerKeepsTheLastResultsAndTheOneBehindEachBest) {
    const long long ann = player("ann");
    const long long bob = player("bob");
    const auto add = [&](long long id, const std::string& board, int score, const std::string& key) {
        ResultRecord r{id, board, score, std::string(3 * score, '0'), key, 2000};
        r.keep = 2;
        return store->recordResult(r);
    };
    submit(bob, "taeasy", 35, "bob-1");  // kept whatever Ann does
    add(ann, "taeasy", 30, "a1");        // Ann's best on taeasy
    add(ann, "tamedium", 50, "a2");      // her only result on tamedium
    add(ann, "taeasy", 40, "a3");
    add(ann, "taeasy", 45, "a4");
    add(ann, "taeasy", 20, "a5");  // a new best
    add(ann, "taeasy", 44, "a6");
    add(ann, "taeasy", 46, "a7");
    EXPECT_TRUE(add(ann, "taeasy", 46, "a7").duplicate) << "a retry of a kept result";

    const std::map<std::string, bool> kept = {{"a1", false}, {"a2", true},  {"a3", false}, {"a4", false},
                                              {"a5", true},  {"a6", true},  {"a7", true}};
    for (const auto& [key, expected] : kept) EXPECT_EQ(store->hasResult(ann, key), expected) << key;
    EXPECT_TRUE(store->hasResult(bob, "bob-1"));
    // The bests and their counts are untouched.
    EXPECT_EQ(store->board("taeasy", 10, ann).mine->score, 20);
    EXPECT_EQ(store->board("taeasy", 10, std::nullopt).players, 2);
    EXPECT_EQ(store->board("tamedium", 10, ann).mine->score, 50);
    EXPECT_EQ(store->board("tamedium", 10, std::nullopt).players, 1);
}

TEST_P(StoreContract, ConcurrentWritersGiveExactCounts) {
    constexpr int kThreads = 12;
    constexpr int kEach = 40;
    std::vector<long long> ids(kThreads);
    for (int i = 0; i < kThreads; ++i) ids[i] = player("writer" + std::to_string(i));
    std::atomic<int> failures{0};
    together(kThreads, [&](int i) {
        try {
            for (int n = 0; n < kEach; ++n) {
                const std::string key = "w" + std::to_string(i) + "-" + std::to_string(n);
                submit(ids[i], (n % 2) ? "taeasy" : "tamedium", 10 + (n * 7 + i) % 30, key, 4000 + n);
                store->addStars(ids[i], 2 + n % 8, "stars-" + key, 4000 + n);
                store->countRequest("a:shared", 600, 600);
                store->countRequest("t:" + std::to_string(ids[i]), 600, 600);
            }
        } catch (const StoreError&) {
            ++failures;
        }
    });
    ASSERT_EQ(failures, 0);
    EXPECT_EQ(store->countRequest("a:shared", 600, 600), kThreads * kEach + 1);
    long long starsEach = 0;
    for (int n = 0; n < kEach; ++n) starsEach += 2 + n % 8;
    for (int i = 0; i < kThreads; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(store->findPlayer("hash-writer" + std::to_string(i))->stars, starsEach);
        EXPECT_EQ(store->countRequest("t:" + std::to_string(ids[i]), 600, 600), kEach + 1);
        for (int n = 0; n < kEach; ++n) {
            ASSERT_TRUE(store->hasResult(ids[i], "w" + std::to_string(i) + "-" + std::to_string(n))) << n;
        }
    }
    EXPECT_EQ(store->board("taeasy", 100, std::nullopt).players, kThreads);
    EXPECT_EQ(store->board("tamedium", 100, std::nullopt).players, kThreads);
}

TEST_P(StoreContract, ReopeningKeepsEverythingAndMigratesOnce) {
    const long long ann = player("ann", "Ann");
    submit(ann, "tavhard", 60, "keep-1");
    store->addStars(ann, 7, "keep-2", 2000);
    store->unlock(ann, "stagemodeclear", "keep-3", 2001);
    EXPECT_EQ(store->schemaVersion(), 3);
    store.reset();

    store = GetParam().open(kConnections);
    EXPECT_EQ(store->schemaVersion(), 3);
    EXPECT_EQ(GetParam().migrationsRecorded(), 3);
    const auto found = store->findPlayer("hash-ann");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "Ann");
    EXPECT_EQ(found->stars, 7);
    EXPECT_TRUE(store->hasResult(ann, "keep-1"));
    EXPECT_EQ(store->board("tavhard", 10, ann).mine->score, 60);
    EXPECT_EQ(store->achievements(ann).size(), 1u);
    EXPECT_TRUE(submit(ann, "tavhard", 60, "keep-1").duplicate);
}

// The rollback SQL the README gives for an older program.
std::string deployFile(const std::string& name) {
    std::ifstream in(std::string(CORVANTA_DEPLOY_DIR) + "/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_P(StoreContract, TheRollbackOfTheLastMigrationKeepsEverythingAndMigratesAgain) {
    const long long ann = player("ann", "Ann");
    submit(ann, "taeasy", 30, "rollback-1");
    store->unlock(ann, "stagemodeclear", "rollback-2", 2000);
    store.reset();

    const std::string rollback = deployFile("rollback-3-to-2." + GetParam().fileSuffix + ".sql");
    ASSERT_FALSE(rollback.empty());
    GetParam().runSql(rollback);
    EXPECT_EQ(GetParam().migrationsRecorded(), 2);

    // What a version 2 program left behind is migrated to 3 again, with all it held.
    store = GetParam().open(kConnections);
    EXPECT_EQ(store->schemaVersion(), 3);
    EXPECT_EQ(GetParam().migrationsRecorded(), 3);
    EXPECT_TRUE(store->hasResult(ann, "rollback-1"));
    EXPECT_EQ(store->board("taeasy", 10, ann).mine->score, 30);
    EXPECT_TRUE(submit(ann, "tamedium", 30, "rollback-2").keyReused) << "the unlock's key is known again";
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreContract, ::testing::ValuesIn(testing::storeKinds()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace corvanta::scores
