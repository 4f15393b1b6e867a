/*
 * Stores and reads the records through one SQLite connection, either borrowed from the caller or
 * opened here. The constructors settle on a connection, create the tables and set ready_; loads
 * and writes check that flag first and give an empty result or false without it. Writes all pass
 * through inTransaction, which wraps a single statement in a savepoint and reports whether it took
 * effect.
 */
#include "platform/local_kit/KitDatabase.h"

#include <sqlite3.h>

#include "engine/platform/Platform.h"
#include "platform/sqlite/SqliteStatement.h"

namespace corvanta::local_kit {

using sqlite::columnText;
using sqlite::Statement;

// A borrowed connection leaves owned_ false, so the destructor does not close it; the caller must
// keep it open while this object is in use.
KitDatabase::KitDatabase(sqlite3* db) : db_(db) {
    if (!db_) openPrivateMemory();
    ready_ = db_ && createTables();
}

KitDatabase::KitDatabase(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
        owned_ = true;
        // A lock held by another connection is waited for up to 200 ms before a statement fails as
        // busy.
        sqlite3_busy_timeout(db_, 200);
    } else {
        // SQLite usually gives a handle even when opening fails. It holds the error text, so it is
        // read first and closed after; closing null does nothing.
        engine::log("local kit: cannot open %s (%s); records are kept for this run only\n", path.c_str(),
                    db_ ? sqlite3_errmsg(db_) : "out of memory");
        sqlite3_close(db_);
        db_ = nullptr;
        openPrivateMemory();
    }
    ready_ = db_ && createTables();
}

KitDatabase::~KitDatabase() {
    if (owned_) sqlite3_close(db_);
}

// On failure db_ ends up null, which the constructors turn into ready_ false.
void KitDatabase::openPrivateMemory() {
    if (sqlite3_open(":memory:", &db_) == SQLITE_OK) {
        owned_ = true;
    } else {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

bool KitDatabase::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    engine::log("local kit: database error: %s\n", error ? error : "unknown");
    sqlite3_free(error);
    return false;
}

bool KitDatabase::createTables() {
    return exec("CREATE TABLE IF NOT EXISTS kit_achievements ("
                " name TEXT PRIMARY KEY NOT NULL,"
                " unlocked_at INTEGER NOT NULL)") &&
           exec("CREATE TABLE IF NOT EXISTS kit_scores ("
                " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                " board TEXT NOT NULL,"
                " score INTEGER NOT NULL,"
                " submitted_at INTEGER NOT NULL)") &&
           exec("CREATE TABLE IF NOT EXISTS kit_texts ("
                " key TEXT PRIMARY KEY NOT NULL,"
                " value TEXT NOT NULL)");
}

std::vector<StoredAchievement> KitDatabase::loadAchievements() {
    std::vector<StoredAchievement> out;
    if (!ready_) return out;
    // The rowid settles ties between achievements with the same unlocked_at.
    Statement stmt(db_, "SELECT name, unlocked_at FROM kit_achievements ORDER BY unlocked_at, rowid");
    if (!stmt) {
        engine::log("local kit: cannot read achievements: %s\n", sqlite3_errmsg(db_));
        return out;
    }
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
        out.push_back({columnText(stmt.get(), 0), sqlite3_column_int64(stmt.get(), 1)});
    }
    return out;
}

std::vector<StoredScore> KitDatabase::loadScores() {
    std::vector<StoredScore> out;
    if (!ready_) return out;
    Statement stmt(db_, "SELECT board, score, submitted_at FROM kit_scores ORDER BY id");
    if (!stmt) {
        engine::log("local kit: cannot read scores: %s\n", sqlite3_errmsg(db_));
        return out;
    }
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
        out.push_back({columnText(stmt.get(), 0), sqlite3_column_int(stmt.get(), 1),
                       sqlite3_column_int64(stmt.get(), 2)});
    }
    return out;
}

// A missing key gives nullopt and a stored empty text gives an empty string, so callers can tell
// them apart.
std::optional<std::string> KitDatabase::loadText(const std::string& key) {
    if (!ready_) return std::nullopt;
    Statement stmt(db_, "SELECT value FROM kit_texts WHERE key = ?1");
    if (!stmt) {
        engine::log("local kit: cannot read the value %s: %s\n", key.c_str(), sqlite3_errmsg(db_));
        return std::nullopt;
    }
    sqlite3_bind_text(stmt.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(stmt.get()) != SQLITE_ROW) return std::nullopt;
    // By its length: a value may hold any byte, a zero among them.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt.get(), 0))) : std::string();
}

// A savepoint acts as a transaction of its own when none is open. Inside an open one it nests: a
// failed write is undone without touching the outer work, and a good one lasts only if the outer
// transaction commits.
bool KitDatabase::inTransaction(const char* sql, const std::function<void(sqlite3_stmt*)>& bind) {
    if (!ready_) return false;
    if (!exec("SAVEPOINT local_kit_write")) return false;
    bool ok = false;
    {
        Statement stmt(db_, sql);
        if (stmt) {
            bind(stmt.get());
            ok = sqlite3_step(stmt.get()) == SQLITE_DONE;
        }
        // Logged before the rollback, because later calls on the connection can replace the
        // message.
        if (!ok) engine::log("local kit: cannot store a record: %s\n", sqlite3_errmsg(db_));
    }
    // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE must follow in both
    // cases; that is why exec stands before `ok` below.
    if (!ok) exec("ROLLBACK TO local_kit_write");
    return exec("RELEASE local_kit_write") && ok;
}

namespace {

void bindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

bool KitDatabase::insertAchievement(const std::string& name, long long unlockedAt) {
    // A name already stored keeps its first time and still counts as success: storing "a" at 100
    // and again at 200 returns true and leaves 100.
    return inTransaction("INSERT OR IGNORE INTO kit_achievements (name, unlocked_at) VALUES (?1, ?2)",
                         [&](sqlite3_stmt* stmt) {
                             bindText(stmt, 1, name);
                             sqlite3_bind_int64(stmt, 2, unlockedAt);
                         });
}

bool KitDatabase::insertScore(const std::string& board, int score, long long submittedAt) {
    // Repeated submissions are kept: the same score sent twice makes two rows.
    return inTransaction("INSERT INTO kit_scores (board, score, submitted_at) VALUES (?1, ?2, ?3)",
                         [&](sqlite3_stmt* stmt) {
                             bindText(stmt, 1, board);
                             sqlite3_bind_int(stmt, 2, score);
                             sqlite3_bind_int64(stmt, 3, submittedAt);
                         });
}

bool KitDatabase::saveText(const std::string& key, const std::string& value) {
    // The key is the primary key, so saving under an existing one replaces its row.
    return inTransaction("INSERT OR REPLACE INTO kit_texts (key, value) VALUES (?1, ?2)", [&](sqlite3_stmt* stmt) {
        bindText(stmt, 1, key);
        bindText(stmt, 2, value);
    });
}

}  // namespace corvanta::local_kit
