// The SQLite settings store: durability across processes and crashes, and what happens
// to files it cannot use.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "TempDir.h"
#include "platform/sdl/SqliteKeyValueStore.h"

using corvanta::sdl::SqliteKeyValueStore;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes unchanged, so two results can be compared exactly. A file that
// cannot be opened gives an empty string, which callers have to rule out themselves.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces what the file held. The temporary stream is destroyed at the end of the statement, so
// the bytes are written out and the file is closed before a caller opens it.
void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Opens its own connection, so it can build or edit a file without going through the store. It
// returns void because the ASSERT macros need that; a failed one leaves this helper, not the test
// that called it.
void runSql(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The message belongs to SQLite and is null on success. It is copied before being freed, and
    // the result is checked after the close, so a failing statement does not leave the connection
    // open.
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Runs body in a child process that the parent kills with SIGKILL after `killAfter` (a
// body that should die at a chosen moment raises SIGKILL itself); the parent waits.
void inKilledChild(const std::function<void()>& body, std::chrono::microseconds killAfter = {}) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child must not return from here, or it would carry on with the parent's remaining tests.
    // SIGKILL cannot be caught, so it ends the child without running destructors or exit handlers.
    if (pid == 0) {
        body();
        raise(SIGKILL);
        _exit(0);
    }
    // With the default of zero the parent sends nothing and just waits for the child to kill
    // itself.
    if (killAfter.count() > 0) {
        std::this_thread::sleep_for(killAfter);
        kill(pid, SIGKILL);
    }
    int status = 0;
    // Besides collecting the status, the wait makes sure the child is gone, and its file locks
    // with it, before the caller opens the same store.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child was expected to die by SIGKILL";
}

}  // namespace

TEST(SqliteStore, ValuesSurviveReopeningAndDefaultsFillTheRest) {
    TempDir dir;
    {
        SqliteKeyValueStore store(dir.str());
        ASSERT_TRUE(store.persistent());
        EXPECT_EQ(store.getIntegerForKey("dat2001", 7), 7);
        store.setIntegerForKey("dat2001", 42);
        // A stored zero must stay distinct from a missing key: it is read back below with a
        // default of 1 and has to give 0.
        store.setIntegerForKey("music.dat", 0);
        store.setIntegerForKey("negative", INT32_MIN);
        store.setIntegerForKey("big", INT32_MAX);
        store.flush();
        store.setIntegerForKey("dat2001", 43);  // a second flush updates in place
        store.flush();
        store.setIntegerForKey("sound.dat", 1);  // closing the store flushes too
    }
    // The first store went out of scope above, so these values can only come from the file.
    SqliteKeyValueStore again(dir.str());
    EXPECT_EQ(again.path(), dir / SqliteKeyValueStore::kFileName);
    EXPECT_EQ(again.getIntegerForKey("dat2001", 0), 43);
    EXPECT_EQ(again.getIntegerForKey("music.dat", 1), 0);
    EXPECT_EQ(again.getIntegerForKey("sound.dat", 0), 1);
    EXPECT_EQ(again.getIntegerForKey("negative", 0), INT32_MIN);
    EXPECT_EQ(again.getIntegerForKey("big", 0), INT32_MAX);
    EXPECT_EQ(again.getIntegerForKey("never set", -3), -3);
    EXPECT_TRUE(again.movedAsideTo().empty());
}

TEST(SqliteStore, KeysAreDataNotSql) {
    TempDir dir;
    // Pasted into a quoted SQL literal, this key would close the string and drop the table. It has
    // to come back as an ordinary key instead.
    const std::string nasty = "x'); DROP TABLE settings; --";
    {
        SqliteKeyValueStore store(dir.str());
        store.setIntegerForKey(nasty, 5);
        store.setIntegerForKey("", 6);
        store.flush();
    }
    SqliteKeyValueStore again(dir.str());
    EXPECT_EQ(again.getIntegerForKey(nasty, 0), 5);
    EXPECT_EQ(again.getIntegerForKey("", 0), 6);
}

TEST(SqliteStore, AKilledProcessKeepsWhatItFlushedAndNothingElse) {
    TempDir dir;
    inKilledChild([&] {
        SqliteKeyValueStore store(dir.str());
        store.setIntegerForKey("a", 1);
        store.setIntegerForKey("b", 2);
        store.flush();
        // After the kill "a" must read 1, not 100, and "c" must give the default -1, because both
        // changes were made after the last flush.
        store.setIntegerForKey("a", 100);  // never flushed
        store.setIntegerForKey("c", 3);
        // The signal is raised inside the body because returning from it would destroy the store,
        // and closing a store flushes: 100 and 3 would then reach the file.
        raise(SIGKILL);  // while the store is open: no destructor runs
    });
    SqliteKeyValueStore store(dir.str());
    EXPECT_TRUE(store.movedAsideTo().empty());
    EXPECT_EQ(store.getIntegerForKey("a", 0), 1);
    EXPECT_EQ(store.getIntegerForKey("b", 0), 2);
    EXPECT_EQ(store.getIntegerForKey("c", -1), -1);
}

TEST(SqliteStore, AKillDuringFlushesLeavesOneWholeGeneration) {
    // The child rewrites twenty keys to the same generation number in each flush, as
    // fast as it can; whenever it is killed, the file holds one generation throughout.
    TempDir dir;
    // The kill comes after 3, 10, 17, 24, 31 and 38 ms, to hit different moments of the flushing.
    // All rounds share one directory, so each later child opens the file that an earlier kill left
    // behind.
    for (int round = 0; round < 6; ++round) {
        inKilledChild(
            [&] {
                SqliteKeyValueStore store(dir.str());
                // The loop has no end of its own; the kill from the parent is what stops it.
                for (int generation = 1;; ++generation) {
                    for (int k = 0; k < 20; ++k) store.setIntegerForKey("k" + std::to_string(k), generation);
                    store.flush();
                }
            },
            std::chrono::microseconds(3000 + round * 7000));
        // Opened after the child is dead and closed before the next round forks, so no SQLite
        // connection is carried into a child process.
        SqliteKeyValueStore store(dir.str());
        ASSERT_TRUE(store.movedAsideTo().empty()) << "round " << round;
        // If "k0" reads 57, the other nineteen keys must read 57 too; a 56 among them would mean
        // that half a flush was kept. A kill before the very first flush also passes, since every
        // key then gives the default 0.
        int first = store.getIntegerForKey("k0", 0);
        for (int k = 1; k < 20; ++k) {
            ASSERT_EQ(store.getIntegerForKey("k" + std::to_string(k), 0), first) << "round " << round << " key " << k;
        }
    }
}

// One way to spoil the store's file. The name becomes part of the test's name, so it must be
// unique and made of letters and digits; make writes the file at the path it is given.
struct BadFile {
    const char* name;
    std::function<void(const std::string& file)> make;
};

class SqliteStoreBadFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(SqliteStoreBadFile, IsMovedAsideKeptWholeAndAFreshStoreStarts) {
    TempDir dir;
    const std::string file = dir / SqliteKeyValueStore::kFileName;
    GetParam().make(file);
    // Taken before a store touches the file, as the reference for the comparison below. The check
    // for emptiness keeps that comparison from passing on two files that could not be read.
    const std::string oldBytes = readAll(file);
    ASSERT_FALSE(oldBytes.empty());
    {
        SqliteKeyValueStore store(dir.str());
        ASSERT_TRUE(store.persistent());
        ASSERT_FALSE(store.movedAsideTo().empty());
        EXPECT_NE(store.movedAsideTo(), file);
        // The old file stays in the same directory under another name, which leaves the usual name
        // free for the new store.
        EXPECT_EQ(fs::path(store.movedAsideTo()).parent_path(), dir.path());
        EXPECT_EQ(readAll(store.movedAsideTo()), oldBytes) << "the old file must be kept as it was";
        EXPECT_EQ(store.getIntegerForKey("dat2001", -1), -1);
        store.setIntegerForKey("dat2001", 9);
        store.flush();
    }
    // The replacement must itself be a usable file: a second opening moves nothing aside and finds
    // the saved 9.
    SqliteKeyValueStore again(dir.str());
    EXPECT_TRUE(again.movedAsideTo().empty());
    EXPECT_EQ(again.getIntegerForKey("dat2001", -1), 9);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SqliteStoreBadFile,
    ::testing::Values(
        BadFile{"Garbage",
                [](const std::string& f) { writeAll(f, std::string(5000, '\x5a') + "not a database at all"); }},
        BadFile{"TruncatedHeader", [](const std::string& f) { writeAll(f, std::string("SQLite format 3\0\x10", 18)); }},
        BadFile{"OtherColumns",
                [](const std::string& f) {
                    // This is a sound SQLite database whose table has the expected name but other
                    // columns, so it has to be turned down for its layout and not for damage.
                    runSql(f, "CREATE TABLE settings (name TEXT, number REAL); INSERT INTO settings VALUES ('a', 1.5)");
                }},
        BadFile{"DamagedPages",
                [](const std::string& f) {
                    // The recursive query inserts 2000 rows, "key1" to "key2000", so that the file
                    // grows well past its first page and there is something to damage.
                    runSql(f,
                           "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                           "INSERT INTO settings SELECT 'key' || i, i FROM n");
                    std::string bytes = readAll(f);
                    // The first 4196 bytes stay as they were, so the file still starts like a
                    // valid database. After that every seventh byte is overwritten, which spoils
                    // the contents and keeps the file's length.
                    for (size_t i = 4096 + 100; i < bytes.size(); i += 7) bytes[i] = '\xff';
                    writeAll(f, bytes);
                }}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return info.param.name; });

// A value edited outside the game to something that is not a 32-bit integer reads as
// absent: its key takes the caller's default, every other value keeps its own, the file
// stays where it is, and the next save of that key replaces the odd value.
TEST(SqliteStore, AValueThatIsNoIntegerReadsAsAbsentAndTheRestKeepTheirs) {
    // SQL literals, pasted as they stand into the UPDATE below: integers beyond either end of the
    // 32-bit range, reals, texts and blobs, the last two also empty. -2147483649 is just one below
    // INT32_MIN, which the key "low" holds as a valid neighbour.
    const char* edits[] = {"9000000000", "-2147483649", "2.5", "1e300", "'twelve'", "''", "x'07'", "x''"};
    for (const char* edit : edits) {
        SCOPED_TRACE(edit);
        TempDir dir;
        const std::string file = dir / SqliteKeyValueStore::kFileName;
        {
            SqliteKeyValueStore store(dir.str());
            store.setIntegerForKey("edited", 12);
            store.setIntegerForKey("kept", 34);
            store.setIntegerForKey("low", INT32_MIN);
            store.flush();
        }
        // Runs after the store above has closed, so the edit is made to the saved file with no
        // store open on it.
        runSql(file, std::string("UPDATE settings SET value = ") + edit + " WHERE key = 'edited'");
        {
            SqliteKeyValueStore store(dir.str());
            EXPECT_TRUE(store.movedAsideTo().empty()) << "an edited value is no damaged file";
            EXPECT_EQ(store.path(), file);
            EXPECT_EQ(store.getIntegerForKey("edited", -5), -5);
            EXPECT_EQ(store.getIntegerForKey("kept", 0), 34);
            EXPECT_EQ(store.getIntegerForKey("low", 0), INT32_MIN);
            // Saving another key must not write the edited row back, neither with the default nor
            // with the old 12.
            store.setIntegerForKey("kept", 35);
            store.flush();
        }
        {
            // Not saved over: the edited row is still in the file as it was.
            SqliteKeyValueStore store(dir.str());
            EXPECT_TRUE(store.movedAsideTo().empty());
            EXPECT_EQ(store.getIntegerForKey("edited", -5), -5);
            EXPECT_EQ(store.getIntegerForKey("kept", 0), 35);
            store.setIntegerForKey("edited", 12);
            store.flush();
        }
        SqliteKeyValueStore store(dir.str());
        EXPECT_EQ(store.getIntegerForKey("edited", -5), 12) << "the save over the edited value was lost";
    }
}

TEST(SqliteStore, OtherTablesInTheFileAreLeftAlone) {
    TempDir dir;
    const std::string file = dir / SqliteKeyValueStore::kFileName;
    // The file exists but has no settings table yet. The store has to add its own table here
    // rather than treat the file as unusable.
    runSql(file, "CREATE TABLE achievements (name TEXT PRIMARY KEY, unlocked INTEGER);"
                 "INSERT INTO achievements VALUES ('endless20', 1)");
    {
        SqliteKeyValueStore store(dir.str());
        EXPECT_TRUE(store.movedAsideTo().empty());
        store.setIntegerForKey("x", 1);
        store.flush();
        // The handle is shared with whoever keeps its own table in the file.
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(store.database(), "SELECT unlocked FROM achievements", -1, &stmt, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(stmt, 0), 1);
        // The statement must be finalized before the store goes out of scope, because SQLite does
        // not fully close a connection that still has open statements.
        sqlite3_finalize(stmt);
    }
    SqliteKeyValueStore again(dir.str());
    EXPECT_EQ(again.getIntegerForKey("x", 0), 1);
}

TEST(SqliteStore, ADataDirectoryThatCannotBeMadeGivesAStoreInMemory) {
    TempDir dir;
    // A directory cannot be created below a regular file, whatever rights the user running the
    // test has.
    writeAll(dir / "blocker", "a file where the directory should be");
    SqliteKeyValueStore store(dir / "blocker/corvanta");
    EXPECT_FALSE(store.persistent());
    // Without a file the store still has a database, and setting, flushing and reading go on
    // working for as long as it lives.
    ASSERT_NE(store.database(), nullptr);
    store.setIntegerForKey("a", 4);
    store.flush();
    EXPECT_EQ(store.getIntegerForKey("a", 0), 4);
}

TEST(SqliteStore, DataDirectoryFollowsXdgThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied before the variables change. The old pointers serve below only to tell a variable
    // that was set, even to an empty string, from one that was not.
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
    setenv("XDG_DATA_HOME", "/x/data", 1);
    setenv("HOME", "/home/p", 1);
    EXPECT_EQ(SqliteKeyValueStore::defaultDataDir(), "/x/data/corvanta");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(SqliteKeyValueStore::defaultDataDir(), "/home/p/.local/share/corvanta");
    // A relative path is passed over as if the variable were unset, so the result comes from HOME
    // again.
    setenv("XDG_DATA_HOME", "relative/not/allowed", 1);
    EXPECT_EQ(SqliteKeyValueStore::defaultDataDir(), "/home/p/.local/share/corvanta");
    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1); else unsetenv("XDG_DATA_HOME");
    if (oldHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
}
