#pragma once
// The local kit's achievements and scores in the browser's storage: one JSON text under
// one key, {"format":1,"achievements":[{"name":..,"at":..}],"scores":[{"board":..,
// "score":..,"at":..}]}, rewritten whole on every insert (one atomic value). A text that
// cannot be read is copied aside under a time-stamped key and a fresh record starts, as
// the settings store does.
#include <string>
#include <vector>

#include "platform/local_kit/KitStorage.h"
#include "platform/web/StorageArea.h"

namespace corvanta::web {

class WebKitStorage : public local_kit::KitStorage {
public:
    static constexpr const char* kKey = "corvanta.kit";

    explicit WebKitStorage(StorageArea& storage, std::string key = kKey);

    bool ready() const override { return ready_; }
    std::vector<local_kit::StoredAchievement> loadAchievements() override { return achievements_; }
    std::vector<local_kit::StoredScore> loadScores() override { return scores_; }
    bool insertAchievement(const std::string& name, long long unlockedAt) override;
    bool insertScore(const std::string& board, int score, long long submittedAt) override;

    // False when the text is not a record of ours.
    static bool decode(const std::string& text, std::vector<local_kit::StoredAchievement>& achievements,
                       std::vector<local_kit::StoredScore>& scores);
    static std::string encode(const std::vector<local_kit::StoredAchievement>& achievements,
                              const std::vector<local_kit::StoredScore>& scores);

private:
    bool save();

    StorageArea& storage_;
    std::string key_;
    bool ready_ = false;
    std::vector<local_kit::StoredAchievement> achievements_;
    std::vector<local_kit::StoredScore> scores_;
};

}  // namespace corvanta::web
