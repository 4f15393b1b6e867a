#include "platform/sdl/SqliteKeyValueStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/PercentEncoding.h"
#include "engine/platform/Platform.h"
#include "platform/sqlite/SqliteStatement.h"

namespace fs = std::filesystem;

namespace corvanta::sdl {

using sqlite::Statement;

namespace {

// A column of the current row as text, under the short name the queries below use.
constexpr auto* text = &sqlite::columnText;

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";

}  // namespace

SqliteKeyValueStore::SqliteKeyValueStore(const std::string& dataDir) { openFile(dataDir); }

SqliteKeyValueStore::SqliteKeyValueStore() { openMemory(); }

SqliteKeyValueStore::~SqliteKeyValueStore() {
    flush();
    closeDb();
}

std::string SqliteKeyValueStore::defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return (fs::path(xdg) / "corvanta").string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (fs::path(home) / ".local" / "share" / "corvanta").string();
    return {};
}

int SqliteKeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void SqliteKeyValueStore::setIntegerForKey(const std::string& key, int value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    values_[key] = value;
    dirty_.insert(key);
}

void SqliteKeyValueStore::flush() {
    if (dirty_.empty() || !db_) return;
    bool ok = exec(db_, "BEGIN IMMEDIATE");
    if (ok) {
        Statement upsert(db_,
                         "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                         "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
        ok = static_cast<bool>(upsert);
        for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
            sqlite3_bind_text(upsert.get(), 1, it->data(), static_cast<int>(it->size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(upsert.get(), 2, values_[*it]);
            ok = sqlite3_step(upsert.get()) == SQLITE_DONE;
            sqlite3_reset(upsert.get());
        }
    }
    if (ok) ok = exec(db_, "COMMIT");
    if (!ok) {
        engine::log("store: could not save the settings to %s: %s", path_.empty() ? "memory" : path_.c_str(),
                    sqlite3_errmsg(db_));
        exec(db_, "ROLLBACK");
        return;  // the changes stay pending for the next flush
    }
    dirty_.clear();
}

void SqliteKeyValueStore::closeDb() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SqliteKeyValueStore::openMemory() {
    closeDb();
    path_.clear();
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK) {
        closeDb();
        engine::log("store: could not even open a store in memory; settings will not be kept");
        return;
    }
    exec(db_, kCreateTable);
    // Seed the memory database with what is known, so the table mirrors the values.
    dirty_.clear();
    for (auto& [key, value] : values_) dirty_.insert(key);
    flush();
}

void SqliteKeyValueStore::openFile(const std::string& dir) {
    if (dir.empty()) {
        engine::log("store: no data directory (neither XDG_DATA_HOME nor HOME is set); "
                    "settings are kept in memory for this run");
        openMemory();
        return;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) {
        engine::log("store: cannot create the data directory %s; settings are kept in memory for this run",
                    dir.c_str());
        openMemory();
        return;
    }
    const std::string file = (fs::path(dir) / kFileName).string();
    if (access(dir.c_str(), W_OK) != 0) {
        // Nothing can be written here; keep what the old file says, if it can be read.
        if (fs::exists(file, ec) && openAndLoad(file, true) != Load::Ok) values_.clear();
        engine::log("store: the data directory %s is not writable; settings are kept in memory for this run",
                    dir.c_str());
        openMemory();
        return;
    }
    Load result = openAndLoad(file, false);
    // A file that reads well but takes no writes (write-protected, or a damaged header that
    // makes SQLite open it read-only) would lose every save: it is moved aside as well, and
    // the fresh file starts with the values it held.
    std::map<std::string, int> carried;
    const bool unwritable = result == Load::Ok && !takesWrites();
    if (unwritable) carried = values_;
    if (result != Load::Ok || unwritable) {
        closeDb();
        values_.clear();
        if (!moveAside(file, unwritable ? "takes no writes" : "could not be read as a settings store")) {
            engine::log("store: %s cannot be %s and cannot be moved aside; settings are kept in memory "
                        "for this run",
                        file.c_str(), unwritable ? "written" : "read");
            values_ = carried;
            openMemory();
            return;
        }
        result = openAndLoad(file, false);
    }
    if (result != Load::Ok) {
        closeDb();
        values_ = carried;
        engine::log("store: cannot create %s; settings are kept in memory for this run", file.c_str());
        openMemory();
        return;
    }
    path_ = file;
    if (!carried.empty()) {
        for (auto& [key, value] : carried) setIntegerForKey(key, value);
        flush();
    }
}

bool SqliteKeyValueStore::takesWrites() {
    if (sqlite3_db_readonly(db_, "main") != 0) return false;
    if (!exec(db_, "BEGIN IMMEDIATE")) return false;
    exec(db_, "ROLLBACK");
    return true;
}

SqliteKeyValueStore::Load SqliteKeyValueStore::openAndLoad(const std::string& file, bool readOnly) {
    closeDb();
    values_.clear();
    int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // A file in write-ahead-log mode needs its index file (-shm) beside it even to be read,
    // which a directory that takes no writes cannot hold. When the game closed cleanly there
    // is no log (-wal), no index and no rollback journal: the file alone holds every value
    // and is read as it is, without locks. What a crash left beside it is read the normal way.
    std::string name = file;
    std::error_code ec;
    auto beside = [&](const char* suffix) { return fs::exists(file + suffix, ec); };
    if (readOnly && !beside("-wal") && !beside("-shm") && !beside("-journal")) {
        name = "file:" + engine::percentEncodedPath(file) + "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    }
    if (sqlite3_open_v2(name.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        closeDb();
        return Load::Unreadable;
    }
    sqlite3_busy_timeout(db_, 2000);
    // Only reads until the file has passed every check: a file that is moved aside must
    // go as it was (switching its journal mode, for one, rewrites its header).
    // Then a write-ahead log with a full sync on every commit: a flush appends its pages
    // to the log and syncs it once, and either all of it is in the file or none of it,
    // through a kill, a crash or a power cut. (A rollback journal syncs the journal and
    // the file and deletes the journal on every commit: four syncs where the log needs
    // one; bench/store measures both.) Where the log cannot be used (a file system
    // without shared memory) SQLite stays with its rollback journal, as safe but slower.
    auto durable = [this, readOnly] {
        return readOnly || (exec(db_, "PRAGMA journal_mode = WAL") && exec(db_, "PRAGMA synchronous = FULL"));
    };
    {
        // The full check, not quick_check: quick_check does not compare the key index
        // with the table, and a file whose index disagrees with its rows takes saves that
        // land on the wrong row and are lost. The file is small, so this costs little.
        Statement check(db_, "PRAGMA integrity_check");
        if (!check || sqlite3_step(check.get()) != SQLITE_ROW || text(check.get(), 0) != "ok") return Load::Corrupt;
    }
    {
        // Our table, if present, must have exactly our two columns.
        Statement info(db_, "SELECT name, type, pk FROM pragma_table_info('settings') ORDER BY cid");
        if (!info) return Load::Corrupt;
        int columns = 0;
        bool ours = true;
        int rc;
        while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
            std::string name = text(info.get(), 0);
            std::string type = text(info.get(), 1);
            int pk = sqlite3_column_int(info.get(), 2);
            if (columns == 0) ours = ours && name == "key" && type == "TEXT" && pk == 1;
            if (columns == 1) ours = ours && name == "value" && type == "INTEGER" && pk == 0;
            ++columns;
        }
        if (rc != SQLITE_DONE) return Load::Corrupt;
        if (columns != 0 && (columns != 2 || !ours)) return Load::Corrupt;
        if (columns == 0) {
            if (!durable() || (!readOnly && !exec(db_, kCreateTable))) return Load::Corrupt;
            return Load::Ok;
        }
    }
    if (!onlyOurTable()) return Load::Corrupt;
    const Load loaded = loadValues();
    if (loaded == Load::Ok && !durable()) return Load::Corrupt;
    return loaded;
}

bool SqliteKeyValueStore::onlyOurTable() {
    // The table exactly as we create it, and nothing else attached to it but its key
    // index: a constraint, trigger or extra unique index of another layout would refuse
    // or undo saves, and every save from then on would be lost.
    Statement schema(db_, "SELECT type, name, sql FROM sqlite_schema WHERE tbl_name = 'settings' COLLATE NOCASE");
    if (!schema) return false;
    const std::string ours = std::string(kCreateTable).replace(0, std::strlen("CREATE TABLE IF NOT EXISTS"),
                                                               "CREATE TABLE");
    int tables = 0;
    int rc;
    while ((rc = sqlite3_step(schema.get())) == SQLITE_ROW) {
        const std::string type = text(schema.get(), 0);
        const bool noSql = sqlite3_column_type(schema.get(), 2) == SQLITE_NULL;
        if (type == "table" && text(schema.get(), 1) == "settings" && text(schema.get(), 2) == ours) {
            ++tables;
        } else if (!(type == "index" && noSql)) {
            return false;
        }
    }
    return rc == SQLITE_DONE && tables == 1;
}

SqliteKeyValueStore::Load SqliteKeyValueStore::loadValues() {
    Statement all(db_, "SELECT key, value, typeof(key), typeof(value) FROM settings");
    if (!all) return Load::Corrupt;
    int rc;
    while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
        if (text(all.get(), 2) != "text") return Load::Corrupt;
        const std::string key = text(all.get(), 0);
        const sqlite3_int64 v = sqlite3_column_int64(all.get(), 1);
        if (text(all.get(), 3) != "integer" || v < INT_MIN || v > INT_MAX) {
            // A value edited to something that is no 32-bit integer: that key reads as
            // absent (its caller's default) and keeps its row until it is saved again;
            // the rest of the file is sound.
            engine::log("store: the value of \"%s\" is not a 32-bit integer; it reads as absent", key.c_str());
            continue;
        }
        values_[key] = static_cast<int>(v);
    }
    return rc == SQLITE_DONE ? Load::Ok : Load::Corrupt;
}

bool SqliteKeyValueStore::moveAside(const std::string& file, const char* why) {
    std::error_code ec;
    std::string base = file + ".broken-" + timestamp();
    std::string target = base;
    for (int n = 2; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
    fs::rename(file, target, ec);
    if (ec) return false;
    // The journal belongs to the old file: it must never be applied to the fresh one.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        if (fs::exists(file + suffix, ec)) fs::rename(file + suffix, target + suffix, ec);
    }
    movedAside_ = target;
    engine::log("store: %s %s; moved it to %s and started a fresh one", file.c_str(), why, target.c_str());
    return true;
}

}  // namespace corvanta::sdl
