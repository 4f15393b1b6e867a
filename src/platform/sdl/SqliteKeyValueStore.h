#pragma once
// The settings store of the desktop game: integers under text keys in one SQLite file.
//
// Every value is read into memory when the store opens; setIntegerForKey changes only
// memory, and flush writes every changed value in one transaction (a write-ahead log,
// synchronous=FULL: one sync per flush), so a crash at any moment leaves the file with
// either the old or the new values.
//
// A value that is not a 32-bit integer (edited outside the game: a larger number, a
// fraction, a text, a blob) reads as absent, so its caller takes the default, while
// every other value keeps its own; the row stays until the key is saved again.
//
// A file that cannot be read as our store (not a database, damaged, another layout of
// our table, a key that is not a text) is renamed with a time-stamp suffix, never
// deleted, and a fresh store starts. So is a file that reads well but takes no writes
// (write-protected, or marked read-only in its header); the fresh store then starts with
// the values it held. When the data directory cannot be written the store
// lives in memory for the run (seeded with what the old file held, if it could be read).
#include <map>
#include <set>
#include <string>

#include "engine/platform/KeyValueStore.h"

struct sqlite3;

namespace corvanta::sdl {

class SqliteKeyValueStore : public engine::KeyValueStore {
public:
    static constexpr const char* kFileName = "progress.sqlite";
    static constexpr const char* kTable = "settings";

    // Opens (or creates) dataDir/progress.sqlite; the directory is created when missing.
    explicit SqliteKeyValueStore(const std::string& dataDir);
    // A store in memory only (nothing is written anywhere).
    SqliteKeyValueStore();
    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    int getIntegerForKey(const std::string& key, int defaultValue) override;
    void setIntegerForKey(const std::string& key, int value) override;
    void flush() override;

    // The open database (a file, or an in-memory one); never null. Other parts of the
    // desktop game keep their own tables in it.
    sqlite3* database() const { return db_; }
    // The file in use, empty when the store lives in memory.
    const std::string& path() const { return path_; }
    bool persistent() const { return !path_.empty(); }
    // Where a damaged file was moved to during opening, empty when nothing was moved.
    const std::string& movedAsideTo() const { return movedAside_; }

    // $XDG_DATA_HOME/corvanta, else $HOME/.local/share/corvanta, else empty.
    static std::string defaultDataDir();

private:
    enum class Load { Ok, Corrupt, Unreadable };
    void openFile(const std::string& dir);
    void openMemory();
    Load openAndLoad(const std::string& file, bool readOnly);
    bool onlyOurTable();
    Load loadValues();
    void closeDb();
    // Renames the file (and its journal) aside, with a log line saying why and where.
    bool moveAside(const std::string& file, const char* why);
    // Whether the open database can take a write transaction.
    bool takesWrites();

    sqlite3* db_ = nullptr;
    std::string path_;
    std::string movedAside_;
    std::map<std::string, int> values_;
    std::set<std::string> dirty_;
};

}  // namespace corvanta::sdl
