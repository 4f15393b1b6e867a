// Damaged and hostile settings files under the game's progress store: whatever the file
// holds, the progress loads (its defaults when the file cannot be used), the old file is
// moved aside whole with a log line saying where, and the next save is kept.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "FaultSupport.h"
#include "data/DataManager.h"
#include "data/ProgressKeys.h"
#include "engine/platform/Platform.h"
#include "platform/sdl/SqliteKeyValueStore.h"

using corvanta::sdl::SqliteKeyValueStore;
namespace fs = std::filesystem;

namespace {

class LogCapture : public engine::ApplicationServices {
public:
    std::string getCurrentLanguageCode() override { return "en"; }
    bool openURL(const std::string&) override { return false; }
    void writeLog(const std::string& line) override { lines.push_back(line); }
    std::string linesWith(const std::string& text) const {
        std::string found;
        for (const std::string& l : lines)
            if (l.find(text) != std::string::npos) found += l + "\n";
        return found;
    }
    std::vector<std::string> lines;
};

void runSql(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// The progress a player has made: 7 stars, two groups, stages 1 to 12, a record of 20.
void makeProgress(DataManager& d) {
    d.coins = 7;
    d.unlockedGroups = 2;
    for (int i = 0; i < 12; ++i) d.cleared[i] = 1;
    d.taBest[1] = 20;
    d.musicOn = 0;
}

// Saves that progress through the real store into dir.
void saveProgress(const std::string& dir) {
    SqliteKeyValueStore store(dir);
    engine::PlatformServices services;
    services.store = &store;
    engine::Platform::install(services);
    DataManager d;
    d.loadData();
    makeProgress(d);
    d.saveData();
    engine::Platform::install({});
}

void expectDefaults(const DataManager& d) {
    EXPECT_EQ(d.coins, 0);
    EXPECT_EQ(d.unlockedGroups, 1);
    EXPECT_EQ(d.cleared[0], 0);
    EXPECT_EQ(d.taBest[1], 999);
    EXPECT_EQ(d.musicOn, 1);
}

// Byte offset of `text` within page `page` (from 1) of a database file, or npos.
size_t findInPage(const std::string& bytes, int page, const std::string& text, size_t pageSize = 4096) {
    const size_t start = size_t(page - 1) * pageSize;
    if (start >= bytes.size()) return std::string::npos;
    const size_t at = bytes.substr(start, pageSize).find(text);
    return at == std::string::npos ? at : start + at;
}

int rootPage(const std::string& file, const std::string& name) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, ("SELECT rootpage FROM sqlite_schema WHERE name = '" + name + "'").c_str(), -1, &s,
                       nullptr);
    const int page = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return page;
}

struct BadStore {
    const char* name;
    // Damages (or replaces) the saved progress.sqlite in the directory.
    std::function<void(const std::string& file)> damage;
};

class DamagedStore : public ::testing::TestWithParam<BadStore> {};

}  // namespace

TEST_P(DamagedStore, IsMovedAsideWholeTheProgressTakesItsDefaultsAndTheNextSaveIsKept) {
    faults::ScratchDir dir;
    const std::string file = dir / SqliteKeyValueStore::kFileName;
    saveProgress(dir.str());
    GetParam().damage(file);
    // What the damaged file holds (a folder in its place: the file inside it).
    auto contents = [](const std::string& path) {
        return fs::is_directory(path) ? "folder: " + faults::readAll(path + "/inside") : faults::readAll(path);
    };
    const std::string damaged = contents(file);
    ASSERT_FALSE(damaged.empty());

    LogCapture log;
    {
        engine::PlatformServices services;
        services.app = &log;  // the store logs while it opens
        engine::Platform::install(services);
        SqliteKeyValueStore store(dir.str());
        services.store = &store;
        engine::Platform::install(services);
        ASSERT_TRUE(store.persistent());
        ASSERT_NE(store.movedAsideTo(), "") << "the damaged file was taken as it is";
        EXPECT_EQ(contents(store.movedAsideTo()), damaged) << "the old file must be kept as it was";
        EXPECT_NE(log.linesWith(store.movedAsideTo()), "") << "no log line says where the old file went";

        DataManager d;
        d.loadData();
        expectDefaults(d);
        d.coins = 3;
        d.cleared[4] = 1;
        d.saveData();
        engine::Platform::install({});
    }
    SqliteKeyValueStore store(dir.str());
    engine::PlatformServices services;
    services.store = &store;
    engine::Platform::install(services);
    EXPECT_EQ(store.movedAsideTo(), "");
    DataManager d;
    d.loadData();
    EXPECT_EQ(d.coins, 3);
    EXPECT_EQ(d.cleared[4], 1);
    EXPECT_TRUE(faults::brokenRecords(store).empty());
    engine::Platform::install({});
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedStore,
    ::testing::Values(
        BadStore{"TruncatedToHalf",
                 [](const std::string& f) {
                     std::string b = faults::readAll(f);
                     faults::writeAll(f, b.substr(0, b.size() / 2));
                 }},
        BadStore{"TruncatedInsideTheHeader",
                 [](const std::string& f) { faults::writeAll(f, faults::readAll(f).substr(0, 60)); }},
        BadStore{"RandomBytes",
                 [](const std::string& f) {
                     std::mt19937 random(7);
                     std::string b(12288, '\0');
                     for (char& c : b) c = char(random());
                     faults::writeAll(f, b);
                 }},
        BadStore{"AnotherGamesSchema",
                 [](const std::string& f) {
                     fs::remove(f);
                     runSql(f, "CREATE TABLE settings (id INTEGER PRIMARY KEY, name TEXT, data BLOB);"
                               "INSERT INTO settings (name, data) VALUES ('dat2001', x'00ff')");
                 }},
        BadStore{"BlobKey",
                 [](const std::string& f) { runSql(f, "UPDATE settings SET key = x'64617432303031' WHERE key = 'dat2001'"); }},
        // Rows that the key index does not agree with: a save of such a key would land on
        // another row and be lost.
        BadStore{"IndexDisagreesWithTheRows",
                 [](const std::string& f) {
                     const int table = rootPage(f, "settings");
                     ASSERT_GT(table, 0);
                     std::string b = faults::readAll(f);
                     const size_t at = findInPage(b, table, "dat2001");
                     ASSERT_NE(at, std::string::npos);
                     b[at + 6] = '9';  // the row now says dat2009; the index still says dat2001
                     faults::writeAll(f, b);
                 }},
        // Our two columns, but a constraint that refuses what the game saves: every save
        // would fail.
        BadStore{"ColumnsOursButSavesRefused",
                 [](const std::string& f) {
                     fs::remove(f);
                     runSql(f, "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL "
                               "CHECK (value < 5));"
                               "INSERT INTO settings VALUES ('dat2001', 0)");
                 }},
        BadStore{"TriggerUndoesSaves",
                 [](const std::string& f) {
                     runSql(f, "CREATE TRIGGER keep AFTER UPDATE ON settings BEGIN "
                               "UPDATE settings SET value = old.value WHERE key = new.key AND value <> old.value; END;");
                 }},
        // In WAL mode: the file must leave as it was, not switched to another journal mode.
        BadStore{"WalModeWithATrigger",
                 [](const std::string& f) {
                     runSql(f, "PRAGMA journal_mode = WAL; CREATE TRIGGER keep AFTER UPDATE ON settings BEGIN "
                               "SELECT 1; END;");
                 }},
        BadStore{"ViewInsteadOfTable",
                 [](const std::string& f) {
                     fs::remove(f);
                     runSql(f, "CREATE TABLE t (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                               "CREATE VIEW settings AS SELECT key, value FROM t;");
                 }},
        BadStore{"DirectoryInPlaceOfTheFile",
                 [](const std::string& f) {
                     fs::remove(f);
                     fs::create_directory(f);
                     faults::writeAll(f + "/inside", "kept");
                 }}),
    [](const ::testing::TestParamInfo<BadStore>& info) { return info.param.name; });

// A value edited outside the game (its check not updated) takes its default; every other
// value keeps what was saved, and the store is whole again afterwards.
TEST(TamperedStore, OnlyTheEditedValueTakesItsDefault) {
    struct Case {
        const char* name;
        std::string sql;
        std::function<void(DataManager&)> toDefault;  // the edited field back to its default
    };
    const std::vector<Case> cases = {
        {"coins raised", "UPDATE settings SET value = 5000 WHERE key = 'dat2001'", [](DataManager& d) { d.coins = 0; }},
        {"stage 20 marked cleared", "UPDATE settings SET value = 1 WHERE key = 'datd5019'",
         [](DataManager& d) { d.cleared[19] = 0; }},
        {"record lowered", "UPDATE settings SET value = 1 WHERE key = 'data701'", [](DataManager& d) { d.taBest[1] = 999; }},
        {"groups opened, check deleted",
         "UPDATE settings SET value = 6 WHERE key = 'dat2007'; DELETE FROM settings WHERE key = 'dat2004'",
         [](DataManager& d) { d.unlockedGroups = 1; }},
        // Values that are no 32-bit integer at all: the same rule, and the file is not
        // taken for a damaged one.
        {"coins beyond 32 bits", "UPDATE settings SET value = 9000000000 WHERE key = 'dat2001'",
         [](DataManager& d) { d.coins = 0; }},
        {"coins a fraction", "UPDATE settings SET value = 2.5 WHERE key = 'dat2001'", [](DataManager& d) { d.coins = 0; }},
        {"stage 3 a word", "UPDATE settings SET value = 'yes' WHERE key = 'datd502'",
         [](DataManager& d) { d.cleared[2] = 0; }},
        {"record an empty text", "UPDATE settings SET value = '' WHERE key = 'data701'",
         [](DataManager& d) { d.taBest[1] = 999; }},
        {"groups a blob", "UPDATE settings SET value = x'02' WHERE key = 'dat2007'",
         [](DataManager& d) { d.unlockedGroups = 1; }},
        {"check of stage 5 a word", "UPDATE settings SET value = 'check' WHERE key = 'dath504'",
         [](DataManager& d) { d.cleared[4] = 0; }},
        {"music switch a fraction", "UPDATE settings SET value = 0.5 WHERE key = 'music.dat'",
         [](DataManager& d) { d.musicOn = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        faults::ScratchDir dir;
        saveProgress(dir.str());
        runSql(dir / SqliteKeyValueStore::kFileName, c.sql);
        SqliteKeyValueStore store(dir.str());
        engine::PlatformServices services;
        services.store = &store;
        engine::Platform::install(services);
        EXPECT_EQ(store.movedAsideTo(), "");
        DataManager d;
        d.loadData();
        DataManager expected;
        expected.loadData();  // the same store: settings and defaults alike
        makeProgress(expected);
        for (int i = 12; i < DataManager::kNumStages; ++i) expected.cleared[i] = 0;
        c.toDefault(expected);
        EXPECT_EQ(d.coins, expected.coins);
        EXPECT_EQ(d.unlockedGroups, expected.unlockedGroups);
        EXPECT_EQ(d.cleared, expected.cleared);
        EXPECT_EQ(d.taBest, expected.taBest);
        EXPECT_EQ(d.achievementFlags, expected.achievementFlags);
        EXPECT_EQ(d.musicOn, expected.musicOn);
        EXPECT_TRUE(faults::brokenRecords(store).empty()) << "the load did not make the store whole again";
        engine::Platform::install({});
    }
}

// A data directory the game cannot write: the progress saved there before still loads,
// the game plays on (saves stay in memory for the run), and the file is left untouched.
// Returns what went wrong, empty when nothing did.
std::string playInUnwritableDirectory(const std::string& dir) {
    LogCapture log;
    engine::PlatformServices services;
    services.app = &log;  // the store logs while it opens
    engine::Platform::install(services);
    SqliteKeyValueStore store(dir);
    services.store = &store;
    engine::Platform::install(services);
    std::string problems;
    if (store.persistent()) problems += "the store claims to write into a directory it cannot write; ";
    if (log.linesWith(dir).empty()) problems += "no log line names the directory; ";
    DataManager d;
    d.loadData();
    if (d.coins != 7 || d.cleared[11] != 1) problems += "the old progress did not load; ";
    d.coins = 8;
    d.saveData();
    if (store.getIntegerForKey(progress::kKeyCoins, 0) != 8) problems += "a save in memory was lost; ";
    engine::Platform::install({});
    return problems;
}

TEST(UnwritableDataDirectory, OldProgressLoadsAndTheFileIsLeftAlone) {
    const struct {
        const char* name;
        bool killed;  // the game that saved was killed: its write-ahead log is left beside the file
    } cases[] = {{"closed cleanly", false}, {"killed after its save", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        faults::ScratchDir dir;
        if (c.killed) {
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                SqliteKeyValueStore store(dir.str());
                engine::PlatformServices services;
                services.store = &store;
                engine::Platform::install(services);
                DataManager d;
                d.loadData();
                makeProgress(d);
                d.saveData();
                raise(SIGKILL);  // no destructor runs: the log is not folded into the file
            }
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFSIGNALED(status));
        } else {
            saveProgress(dir.str());
        }
        const std::string file = dir / SqliteKeyValueStore::kFileName;
        ASSERT_EQ(fs::exists(file + "-wal"), c.killed);
        auto files = [&] { return faults::readAll(file) + "|" + (c.killed ? faults::readAll(file + "-wal") : ""); };
        const std::string before = files();
        ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
        if (geteuid() != 0) {
            EXPECT_EQ(playInUnwritableDirectory(dir.str()), "");
        } else {
            // root writes anywhere: play as the unprivileged user "nobody" instead.
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
                const std::string problems = playInUnwritableDirectory(dir.str());
                std::fprintf(stderr, "%s\n", problems.c_str());
                _exit(problems.empty() ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status));
            ASSERT_NE(WEXITSTATUS(status), 3) << "could not become the user nobody";
            EXPECT_EQ(WEXITSTATUS(status), 0) << "see the problems printed above";
        }
        chmod(dir.path().c_str(), 0755);
        EXPECT_EQ(files(), before);
    }
}

TEST(MissingDataDirectory, IsCreatedAndTheFirstSaveIsKept) {
    faults::ScratchDir dir;
    const std::string nested = dir / "a/b/corvanta";
    saveProgress(nested);
    SqliteKeyValueStore store(nested);
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.getIntegerForKey(progress::kKeyCoins, 0), 7);
}

// A file that reads well but takes no writes would lose every save from then on: it is
// moved aside whole, and the fresh file carries the progress it held.
TEST(UnwritableStoreFile, IsMovedAsideAndItsProgressCarriedOver) {
    struct Case {
        const char* name;
        std::function<bool(const std::string& file)> protect;  // false: cannot be made here
    };
    const std::vector<Case> cases = {
        // Byte 18 of the header: a write version above 2 makes SQLite open the file read-only.
        {"header marks it read-only",
         [](const std::string& f) {
             std::string b = faults::readAll(f);
             b[18] = 9;
             faults::writeAll(f, b);
             return true;
         }},
        {"write-protected file",
         [](const std::string& f) { return chmod(f.c_str(), 0444) == 0 && access(f.c_str(), W_OK) != 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        faults::ScratchDir dir;
        saveProgress(dir.str());
        const std::string file = dir / SqliteKeyValueStore::kFileName;
        if (!c.protect(file)) continue;  // root writes protected files anyway
        const std::string before = faults::readAll(file);
        {
            SqliteKeyValueStore store(dir.str());
            ASSERT_NE(store.movedAsideTo(), "");
            EXPECT_EQ(faults::readAll(store.movedAsideTo()), before);
            engine::PlatformServices services;
            services.store = &store;
            engine::Platform::install(services);
            DataManager d;
            d.loadData();
            EXPECT_EQ(d.coins, 7) << "the progress of the old file was not carried over";
            EXPECT_EQ(d.cleared[11], 1);
            d.coins = 8;
            d.saveData();
            engine::Platform::install({});
        }
        SqliteKeyValueStore again(dir.str());
        EXPECT_EQ(again.movedAsideTo(), "");
        EXPECT_EQ(again.getIntegerForKey(progress::kKeyCoins, 0), 8) << "the save after the move was lost";
    }
}
