#pragma once
// Where the local kit keeps unlocked achievements and submitted scores, and where a kit
// built on it keeps its own text values (a token, what waits to be sent): an SQLite
// database on the desktop (KitDatabase), the browser's storage on the web. Every failure
// is logged and returns false; nothing throws.
#include <optional>
#include <string>
#include <vector>

namespace corvanta::local_kit {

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
    // A text value under `key`, or nothing when none was saved.
    virtual std::optional<std::string> loadText(const std::string& key) = 0;
    // Replaces the value under `key` in one write: afterwards either the old or the new value
    // is kept, never a part.
    virtual bool saveText(const std::string& key, const std::string& value) = 0;
};

}  // namespace corvanta::local_kit
