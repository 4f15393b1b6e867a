#pragma once
// The local kit's achievements, scores and text values in the browser's storage: one JSON
// text under one key, {"format":1,"achievements":[{"name":..,"at":..}],"scores":[{"board":..,
// "score":..,"at":..}],"texts":{key:value,..}}, rewritten whole on every write (one atomic
// value). A text without "texts" (as kept before there were any) reads as having none. A text that
// cannot be read is copied aside under a time-stamped key and a fresh record starts, as
// the settings store does.
#include <map>
#include <optional>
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
    std::vector<local_kit::StoredAchievement> loadAchievements() override { return record_.achievements; }
    std::vector<local_kit::StoredScore> loadScores() override { return record_.scores; }
    bool insertAchievement(const std::string& name, long long unlockedAt) override;
    bool insertScore(const std::string& board, int score, long long submittedAt) override;
    std::optional<std::string> loadText(const std::string& key) override;
    bool saveText(const std::string& key, const std::string& value) override;

    struct Record {
        std::vector<local_kit::StoredAchievement> achievements;
        std::vector<local_kit::StoredScore> scores;
        std::map<std::string, std::string> texts;
    };
    // False when the text is not a record of ours.
    static bool decode(const std::string& text, Record& record);
    static std::string encode(const Record& record);

private:
    bool save();

    StorageArea& storage_;
    std::string key_;
    bool ready_ = false;
    Record record_;
};

}  // namespace corvanta::web
