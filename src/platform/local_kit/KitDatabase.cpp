#include "platform/local_kit/KitDatabase.h"

#include <sqlite3.h>

#include "engine/platform/Platform.h"
#include "platform/sqlite/SqliteStatement.h"

namespace local_kit {

using sqlite::columnText;
using sqlite::Statement;

KitDatabase::KitDatabase(sqlite3* db) : db_(db) {
    if (!db_) openPrivateMemory();
    ready_ = db_ && createTables();
}

KitDatabase::KitDatabase(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
        owned_ = true;
        sqlite3_busy_timeout(db_, 200);
    } else {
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
                " submitted_at INTEGER NOT NULL)");
}

std::vector<StoredAchievement> KitDatabase::loadAchievements() {
    std::vector<StoredAchievement> out;
    if (!ready_) return out;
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

bool KitDatabase::inTransaction(const std::string& sql, const std::string& text, long long a, long long b,
                                int bindCount) {
    if (!ready_) return false;
    if (!exec("SAVEPOINT local_kit_write")) return false;
    bool ok = false;
    {
        Statement stmt(db_, sql.c_str());
        if (stmt) {
            sqlite3_bind_text(stmt.get(), 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(stmt.get(), 2, a);
            if (bindCount > 2) sqlite3_bind_int64(stmt.get(), 3, b);
            ok = sqlite3_step(stmt.get()) == SQLITE_DONE;
        }
        if (!ok) engine::log("local kit: cannot store a record: %s\n", sqlite3_errmsg(db_));
    }
    if (!ok) exec("ROLLBACK TO local_kit_write");
    return exec("RELEASE local_kit_write") && ok;
}

bool KitDatabase::insertAchievement(const std::string& name, long long unlockedAt) {
    return inTransaction("INSERT OR IGNORE INTO kit_achievements (name, unlocked_at) VALUES (?1, ?2)", name,
                         unlockedAt, 0, 2);
}

bool KitDatabase::insertScore(const std::string& board, int score, long long submittedAt) {
    return inTransaction("INSERT INTO kit_scores (board, score, submitted_at) VALUES (?1, ?2, ?3)", board, score,
                         submittedAt, 3);
}

}  // namespace local_kit
