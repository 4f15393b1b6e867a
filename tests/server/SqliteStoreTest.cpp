// What only the SQLite store has: its file, its migration record, what it keeps of a
// token, bad files, and exact counts under many writers at once.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "StoreKinds.h"
#include "Tokens.h"
#include "store/SqliteStore.h"

namespace {

using namespace corvanta::scores;
namespace fs = std::filesystem;

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

long long countRows(const fs::path& db, const char* sql) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    long long n = -1;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(h);
    return n;
}

TEST(SqliteStore, FileIsMadeInItsFolderAndMigratedOnce) {
    scorestest::TempFolder tmp;
    const fs::path folder = fs::path(tmp.path()) / "nested" / "data";
    for (int i = 0; i < 3; ++i) {
        auto store = openSqliteStore(folder.string());
        EXPECT_EQ(store->schemaVersion(), 3);
        store->createPlayer(sha256Hex(newToken()), std::nullopt, 100 + i);
    }
    const fs::path db = folder / "scores.sqlite";
    ASSERT_TRUE(fs::exists(db));
    EXPECT_EQ(countRows(db, "SELECT COUNT(*) FROM schema_version"), 3);
    EXPECT_EQ(countRows(db, "SELECT MAX(version) FROM schema_version"), 3);
    EXPECT_EQ(countRows(db, "SELECT COUNT(*) FROM players"), 3);
    EXPECT_EQ(countRows(db, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'bests_by_score'"), 1);
}

TEST(SqliteStore, KeepsTheTokensHashOnly) {
    scorestest::TempFolder tmp;
    const std::string token = newToken();
    {
        auto store = openSqliteStore(tmp.path());
        store->createPlayer(sha256Hex(token), std::string("Ann"), 1);
        ASSERT_TRUE(store->findPlayer(sha256Hex(token)));
        EXPECT_FALSE(store->findPlayer(token)) << "the token itself finds no one";
    }
    std::string all;
    for (const auto& entry : fs::directory_iterator(tmp.path())) all += fileBytes(entry.path());
    EXPECT_NE(all.find(sha256Hex(token)), std::string::npos);
    EXPECT_EQ(all.find(token), std::string::npos);
}

TEST(SqliteStore, BadFilesAreRefusedWithAStoreError) {
    scorestest::TempFolder tmp;
    const fs::path garbage = fs::path(tmp.path()) / "garbage";
    fs::create_directories(garbage);
    std::ofstream(garbage / "scores.sqlite") << std::string(8192, 'x');
    EXPECT_THROW(openSqliteStore(garbage.string()), StoreError);

    const fs::path newer = fs::path(tmp.path()) / "newer";
    openSqliteStore(newer.string());
    sqlite3* h = nullptr;
    sqlite3_open((newer / "scores.sqlite").c_str(), &h);
    sqlite3_exec(h, "INSERT INTO schema_version VALUES (4, 0)", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    EXPECT_THROW(openSqliteStore(newer.string()), StoreError) << "a newer schema is not touched";

    const fs::path notAFolder = fs::path(tmp.path()) / "file";
    std::ofstream(notAFolder) << "x";
    EXPECT_THROW(openSqliteStore(notAFolder.string()), StoreError);
}

TEST(SqliteStore, ManyWritersGiveExactCounts) {
    scorestest::TempFolder tmp;
    auto store = openSqliteStore(tmp.path());
    constexpr int kThreads = 16, kEach = 60;
    std::vector<long long> ids;
    std::vector<std::string> hashes;
    for (int t = 0; t < kThreads; ++t) {
        hashes.push_back(sha256Hex(newToken()));
        ids.push_back(store->createPlayer(hashes.back(), std::nullopt, 1));
    }
    std::atomic<int> duplicates{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                store->countRequest("a:shared", 600, 600);
                // Every thread also sends the same grant key of player 0: it counts once.
                if (store->addStars(ids[0], 2, "shared-grant-" + std::to_string(i), 1).duplicate) ++duplicates;
                ResultRecord r{ids[t], "taeasy", 8 + i, "moves", "k-" + std::to_string(i), 1};
                store->recordResult(r);
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(store->countRequest("a:shared", 600, 600), kThreads * kEach + 1);
    EXPECT_EQ(duplicates.load(), (kThreads - 1) * kEach);
    EXPECT_EQ(store->findPlayer(hashes[0])->stars, 2 * kEach);
    const BoardView board = store->board("taeasy", 100, ids[3]);
    EXPECT_EQ(board.players, kThreads);
    ASSERT_EQ(board.top.size(), static_cast<size_t>(kThreads));
    EXPECT_EQ(board.top.back().rank, 1) << "every player's best is 8";
    EXPECT_EQ(board.mine->score, 8);
}

TEST(SqliteStore, AFailedWriteCostsTheOthersNothing) {
    scorestest::TempFolder tmp;
    auto store = openSqliteStore(tmp.path());
    const std::string taken = sha256Hex("taken");
    const long long first = store->createPlayer(taken, std::nullopt, 1);
    // Writers that share commits with a write that must fail (a token hash already used).
    constexpr int kThreads = 12, kEach = 40;
    std::atomic<int> refused{0}, recorded{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                if (t % 3 == 0) {
                    try {
                        store->createPlayer(taken, std::nullopt, 2);
                    } catch (const StoreError&) {
                        ++refused;
                    }
                } else {
                    const ResultOutcome out =
                        store->recordResult({first, "tahard", 30 + t, "moves", "k" + std::to_string(t) + "-" + std::to_string(i), 2});
                    if (!out.duplicate && out.score == 30 + t) ++recorded;
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(refused.load(), 4 * kEach);
    EXPECT_EQ(recorded.load(), 8 * kEach);
    const BoardView board = store->board("tahard", 10, first);
    EXPECT_EQ(board.players, 1);
    EXPECT_EQ(board.mine->score, 31) << "the best of all recorded results";
    for (int t = 1; t < kThreads; ++t)
        if (t % 3 != 0) {
            EXPECT_TRUE(store->hasResult(first, "k" + std::to_string(t) + "-" + std::to_string(kEach - 1)));
        }
}

}  // namespace

namespace {

TEST(SqliteStore, ABackupTakenWhileWritingIsAWholeStore) {
    scorestest::TempFolder tmp;
    const fs::path live = fs::path(tmp.path()) / "live";
    auto store = openSqliteStore(live.string());
    const std::string ann = sha256Hex(newToken());
    const long long annId = store->createPlayer(ann, std::string("Ann"), 1);
    store->recordResult(ResultRecord{annId, "taeasy", 30, std::string(90, '0'), "before-backup", 2});

    // A writer goes on during the copy; the copy holds what was committed when it began,
    // whole.
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; !stop; ++i) store->createPlayer(sha256Hex(newToken()), std::nullopt, 10 + i);
    });
    const fs::path copy = fs::path(tmp.path()) / "restored" / "scores.sqlite";
    fs::create_directories(copy.parent_path());
    backupSqliteStore(live.string(), copy.string());
    stop = true;
    writer.join();

    // Restored: the copy in a folder of its own serves as the store.
    auto restored = openSqliteStore(copy.parent_path().string());
    const auto found = restored->findPlayer(ann);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "Ann");
    EXPECT_TRUE(restored->hasResult(annId, "before-backup"));
    EXPECT_EQ(restored->board("taeasy", 10, annId).mine->score, 30);
    EXPECT_EQ(countRows(copy, "SELECT COUNT(*) FROM pragma_integrity_check WHERE integrity_check <> 'ok'"), 0);

    EXPECT_THROW(backupSqliteStore(live.string(), copy.string()), StoreError) << "an existing file is not overwritten";
    EXPECT_THROW(backupSqliteStore((fs::path(tmp.path()) / "none").string(), (fs::path(tmp.path()) / "x").string()),
                 StoreError);
    EXPECT_FALSE(fs::exists(fs::path(tmp.path()) / "none" / "scores.sqlite")) << "no store is made where none was";
}

}  // namespace
