#pragma once
// Helpers of the fault tests: a scratch directory, whole-file reads and writes, and
// checks over the saved progress as the game's progress store reads it.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "data/ProgressKeys.h"
#include "engine/platform/KeyValueStore.h"

namespace faults {

// A fresh directory below the system's temporary directory, removed at the end.
class ScratchDir {
public:
    ScratchDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("corvanta-faults-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        // Give back write permission first: some tests take it away.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec)) chmod(it->path().c_str(), 0755);
        }
        chmod(path_.c_str(), 0755);
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// One protected value of the progress store: its two keys and its salt.
struct ProtectedKey {
    std::string value, check;
    int32_t salt;
};

// Every protected value, in the order the store loads them.
inline std::vector<ProtectedKey> protectedKeys() {
    using namespace progress;
    auto key = [](const char* format, int i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, format, i);
        return std::string(buf);
    };
    std::vector<ProtectedKey> keys;
    keys.push_back({kKeyCoins, kKeyCoinsCheck, kSaltCoins});
    keys.push_back({kKeyUnlockedGroups, kKeyUnlockedGroupsCheck, kSaltUnlockedGroups});
    for (int i = 0; i < DataManager::kNumStages; ++i)
        keys.push_back({key(kKeyClearedFormat, i), key(kKeyClearedCheckFormat, i), clearedSalt(i)});
    for (int j = 0; j < DataManager::kNumAchievements; ++j)
        keys.push_back({key(kKeyAchievementFormat, j), key(kKeyAchievementCheckFormat, j), achievementSalt(j)});
    for (int k = 0; k < DataManager::kNumTimeAttack; ++k)
        keys.push_back({key(kKeyTaBestFormat, k), key(kKeyTaBestCheckFormat, k), taBestSalt(k)});
    return keys;
}

// The protected values of a store that are present but fail their check, or that have
// only one of their two keys ("half a record"). Empty when the store is sound.
inline std::vector<std::string> brokenRecords(engine::KeyValueStore& store) {
    constexpr int kAbsent = INT32_MIN + 17;  // a marker no save writes
    std::vector<std::string> broken;
    for (const ProtectedKey& k : protectedKeys()) {
        const int value = store.getIntegerForKey(k.value, kAbsent);
        const int check = store.getIntegerForKey(k.check, kAbsent);
        if (value == kAbsent && check == kAbsent) continue;
        if (value == kAbsent || check == kAbsent || !DataManager::checkHash(value, check, k.salt)) {
            broken.push_back(k.value);
        }
    }
    return broken;
}

}  // namespace faults
