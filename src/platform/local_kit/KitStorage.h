#pragma once
// Where the local kit keeps unlocked achievements and submitted scores: an SQLite
// database on the desktop (KitDatabase), the browser's storage on the web. Every failure
// is logged and returns false; nothing throws.
#include <string>
#include <vector>

namespace local_kit {

struct StoredAchievement {
    std::string name;
    long long unlockedAt = 0;
};

struct StoredScore {
    std::string board;
    int score = 0;
    long long submittedAt = 0;
};

class KitStorage {
public:
    virtual ~KitStorage() = default;
    // False when nothing can be kept: the kit then keeps its records in memory.
    virtual bool ready() const = 0;
    virtual std::vector<StoredAchievement> loadAchievements() = 0;  // in order of unlocking
    virtual std::vector<StoredScore> loadScores() = 0;              // in order of submission
    virtual bool insertAchievement(const std::string& name, long long unlockedAt) = 0;
    virtual bool insertScore(const std::string& board, int score, long long submittedAt) = 0;
};

}  // namespace local_kit
