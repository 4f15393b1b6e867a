#pragma once
// The local kit's tables in an SQLite database: unlocked achievements, submitted scores
// and text values under keys. Each write is its own transaction (a savepoint, so that it also works while
// the database's other user has one open). Every failure is logged and returns false;
// nothing throws.
#include <functional>
#include <string>
#include <vector>

#include "platform/local_kit/KitStorage.h"

struct sqlite3;
struct sqlite3_stmt;

namespace corvanta::local_kit {

class KitDatabase : public KitStorage {
public:
    static constexpr const char* kAchievementsTable = "kit_achievements";
    static constexpr const char* kScoresTable = "kit_scores";
    static constexpr const char* kTextsTable = "kit_texts";

    // Uses `db` (not owned); null opens a private in-memory database.
    explicit KitDatabase(sqlite3* db);
    // Opens or creates the file; an in-memory database when that fails.
    explicit KitDatabase(const std::string& path);
    ~KitDatabase() override;
    KitDatabase(const KitDatabase&) = delete;
    KitDatabase& operator=(const KitDatabase&) = delete;

    // False when the tables could not be made: the kit then keeps its records in memory.
    bool ready() const override { return ready_; }

    std::vector<StoredAchievement> loadAchievements() override;  // in order of unlocking
    std::vector<StoredScore> loadScores() override;              // in order of submission
    bool insertAchievement(const std::string& name, long long unlockedAt) override;
    bool insertScore(const std::string& board, int score, long long submittedAt) override;
    std::optional<std::string> loadText(const std::string& key) override;
    bool saveText(const std::string& key, const std::string& value) override;

private:
    void openPrivateMemory();
    bool createTables();
    bool exec(const char* sql);
    // Runs one statement in its own savepoint; `bind` binds its parameters.
    bool inTransaction(const char* sql, const std::function<void(sqlite3_stmt*)>& bind);

    sqlite3* db_ = nullptr;
    bool owned_ = false;
    bool ready_ = false;
};

}  // namespace corvanta::local_kit
