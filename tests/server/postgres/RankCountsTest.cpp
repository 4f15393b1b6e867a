// Ranks and player counts come from per-score counts of the bests, kept beside them: they
// must equal what counting every best gives, after an upgrade from a database made before
// the counts existed, after any sequence of better, worse, tied and repeated results, and
// after many writers race on one board.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "StoreKinds.h"

namespace corvanta::scores {
namespace {

using testing::StoreKind;

// Each player's best per board, and the ranks and counts that follow from them.
struct Bests {
    std::map<std::string, std::map<long long, int>> byBoard;

    void record(const std::string& board, long long player, int score) {
        auto [it, first] = byBoard[board].try_emplace(player, score);
        if (!first && score < it->second) it->second = score;
    }
    long long rank(const std::string& board, int score) const {
        long long below = 0;
        for (const auto& [player, best] : byBoard.at(board)) below += best < score;
        return below + 1;
    }
    // The other players whose best is `score`.
    long long tied(const std::string& board, int score) const {
        long long same = 0;
        for (const auto& [player, best] : byBoard.at(board)) same += best == score;
        return same - 1;
    }
    long long players(const std::string& board) const {
        const auto it = byBoard.find(board);
        return it == byBoard.end() ? 0 : static_cast<long long>(it->second.size());
    }
};

class RankCounts : public ::testing::TestWithParam<StoreKind> {
protected:
    static constexpr int kConnections = 4;

    void SetUp() override { GetParam().reset(); }
    void open() { store = GetParam().open(kConnections); }

    ResultOutcome submit(long long player, const std::string& board, int score, const std::string& key) {
        return store->recordResult(ResultRecord{player, board, score, std::string(3 * score, '0'), key, 2000});
    }

    // Every player's entry and every board's top and count, against the expected bests.
    void expectMatches(const Bests& expected) {
        for (const auto& [board, bests] : expected.byBoard) {
            SCOPED_TRACE(board);
            const BoardView top = store->board(board, 100, std::nullopt);
            EXPECT_EQ(top.players, expected.players(board));
            for (const BoardEntry& e : top.top) EXPECT_EQ(e.rank, expected.rank(board, e.score)) << e.playerId;
            for (const auto& [player, best] : bests) {
                const BoardView view = store->board(board, 0, player);
                ASSERT_TRUE(view.mine) << player;
                EXPECT_EQ(view.mine->score, best) << player;
                EXPECT_EQ(view.mine->rank, expected.rank(board, best)) << player;
                EXPECT_EQ(view.players, expected.players(board));
            }
        }
    }

    std::unique_ptr<ScoreStore> store;
};

TEST_P(RankCounts, AnUpgradedDatabaseAnswersTheRanksItHeld) {
    // 300 players on taeasy over 7 scores (many ties), every third on tahard; tamedium has
    // no one.
    GetParam().makeVersion1(R"sql(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)
INSERT INTO players (token_hash, name, created_at) SELECT 'old-' || i, 'Old ' || i, i FROM n;
INSERT INTO bests (board, player_id, score, reached_at) SELECT 'taeasy', id, 20 + id % 7, id FROM players;
INSERT INTO bests (board, player_id, score, reached_at)
    SELECT 'tahard', id, 40 + id % 13, id FROM players WHERE id % 3 = 0;
INSERT INTO results (player_id, board, score, moves, idem_key, created_at)
    SELECT player_id, board, score, 'moves', 'old-key-' || board, reached_at FROM bests;
)sql");
    open();
    EXPECT_EQ(store->schemaVersion(), 3);
    EXPECT_EQ(GetParam().migrationsRecorded(), 3);
    // The results recorded before the upgrade are there, and still known by their keys.
    EXPECT_TRUE(store->hasResult(1, "old-key-taeasy"));
    EXPECT_TRUE(store->hasResult(3, "old-key-tahard"));
    EXPECT_FALSE(store->hasResult(1, "old-key-tahard"));

    Bests expected;
    std::vector<long long> ids;
    for (int i = 1; i <= 300; ++i) {
        const auto found = store->findPlayer("old-" + std::to_string(i));
        ASSERT_TRUE(found) << i;
        ids.push_back(found->id);
        expected.record("taeasy", found->id, 20 + static_cast<int>(found->id % 7));
        if (found->id % 3 == 0) expected.record("tahard", found->id, 40 + static_cast<int>(found->id % 13));
    }
    EXPECT_EQ(store->board("tamedium", 10, ids[0]).players, 0);
    expectMatches(expected);

    // After the upgrade the counts move with the bests: better ones, worse ones (kept
    // out), first ones of old and new players.
    for (size_t i = 0; i < ids.size(); i += 5) {
        const int score = 18 + static_cast<int>(i % 4);
        submit(ids[i], "taeasy", score, "better-" + std::to_string(i));
        expected.record("taeasy", ids[i], score);
        submit(ids[i], "tahard", 60, "hard-" + std::to_string(i));
        expected.record("tahard", ids[i], 60);
    }
    for (int i = 0; i < 20; ++i) {
        const long long fresh = store->createPlayer("new-" + std::to_string(i), std::nullopt, 3000);
        submit(fresh, "taeasy", 21 + i % 3, "first-" + std::to_string(i));
        expected.record("taeasy", fresh, 21 + i % 3);
    }
    expectMatches(expected);

    // Reopened, nothing is migrated or counted again.
    store.reset();
    open();
    EXPECT_EQ(GetParam().migrationsRecorded(), 3);
    expectMatches(expected);
}

TEST_P(RankCounts, EveryAnswerFollowsTheBestsThroughAnySequenceOfResults) {
    open();
    std::vector<long long> ids;
    for (int i = 0; i < 12; ++i) ids.push_back(store->createPlayer("p" + std::to_string(i), std::nullopt, 1));
    const std::vector<std::string> boards = {"taeasy", "tavhard", "daily-2026-12-31"};

    // A fixed sequence: scores in a narrow range, so that ties, better, worse and equal
    // results all come often; now and then a request is sent again with its key.
    std::mt19937 random(14);
    Bests expected;
    std::vector<ResultRecord> sent;
    for (int n = 0; n < 300; ++n) {
        SCOPED_TRACE(n);
        if (!sent.empty() && random() % 8 == 0) {
            const ResultRecord& again = sent[random() % sent.size()];
            const ResultOutcome out = store->recordResult(again);
            EXPECT_TRUE(out.duplicate);
            EXPECT_EQ(out.best.rank, expected.rank(again.board, expected.byBoard[again.board][again.playerId]));
            EXPECT_EQ(out.best.tied, expected.tied(again.board, expected.byBoard[again.board][again.playerId]));
            EXPECT_EQ(out.players, expected.players(again.board));
            continue;
        }
        const long long player = ids[random() % ids.size()];
        const std::string& board = boards[random() % boards.size()];
        const int score = 10 + static_cast<int>(random() % 8);
        sent.push_back(ResultRecord{player, board, score, "moves", "k" + std::to_string(n), 2000 + n});
        const ResultOutcome out = store->recordResult(sent.back());
        expected.record(board, player, score);
        const int best = expected.byBoard[board][player];
        EXPECT_FALSE(out.duplicate);
        EXPECT_EQ(out.best.score, best);
        EXPECT_EQ(out.best.rank, expected.rank(board, best));
        EXPECT_EQ(out.best.tied, expected.tied(board, best)) << "a new result's answer counts the others at its best";
        EXPECT_EQ(out.players, expected.players(board));
    }
    expectMatches(expected);
}

TEST_P(RankCounts, WritersRacingOnOneBoardLeaveExactCounts) {
    open();
    // Every player improves step by step through the same few scores at the same time as
    // the others, so that first bests and better bests meet on the same counters.
    constexpr int kThreads = 12, kPlayersEach = 6, kSteps = 8;
    std::vector<std::vector<long long>> players(kThreads);
    for (int t = 0; t < kThreads; ++t)
        for (int p = 0; p < kPlayersEach; ++p)
            players[t].push_back(
                store->createPlayer("racer-" + std::to_string(t) + "-" + std::to_string(p), std::nullopt, 1));
    auto scoreAt = [](int step, long long player) { return 60 - 3 * step - static_cast<int>(player % 3); };

    std::atomic<bool> go{false};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            for (int step = 0; step < kSteps; ++step) {
                for (long long player : players[t]) {
                    try {
                        // A worse result now and then changes nothing.
                        submit(player, "tamedium", scoreAt(step, player), "s" + std::to_string(step));
                        if (step % 3 == 2) submit(player, "tamedium", 90, "worse" + std::to_string(step));
                    } catch (const StoreError&) {
                        ++failures;
                    }
                }
            }
        });
    }
    go = true;
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);

    Bests expected;
    for (const auto& own : players)
        for (long long player : own) expected.record("tamedium", player, scoreAt(kSteps - 1, player));
    expectMatches(expected);
}

INSTANTIATE_TEST_SUITE_P(Stores, RankCounts, ::testing::ValuesIn(testing::storeKinds()),
                         [](const ::testing::TestParamInfo<StoreKind>& info) { return info.param.name; });

}  // namespace
}  // namespace corvanta::scores
