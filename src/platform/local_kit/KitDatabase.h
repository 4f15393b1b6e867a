#pragma once
// The local kit's two tables in an SQLite database: unlocked achievements and submitted
// scores. Each write is its own transaction (a savepoint, so that it also works while
// the database's other user has one open). Every failure is logged and returns false;
// nothing throws.
#include <string>
#include <vector>

#include "platform/local_kit/KitStorage.h"

struct sqlite3;

namespace local_kit {

class KitDatabase : public KitStorage {
public:
    static constexpr const char* kAchievementsTable = "kit_achievements";
    static constexpr const char* kScoresTable = "kit_scores";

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

private:
    void openPrivateMemory();
    bool createTables();
    bool exec(const char* sql);
    bool inTransaction(const std::string& sql, const std::string& text, long long a, long long b, int bindCount);

    sqlite3* db_ = nullptr;
    bool owned_ = false;
    bool ready_ = false;
};

}  // namespace local_kit
