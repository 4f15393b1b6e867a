#pragma once
// Every protected value of the progress store, with its keys, salt, default and the
// DataManager fields that hold it, in the order the store loads them.
#include <cstdio>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "data/ProgressKeys.h"

namespace fuzzsupport {

struct ProgressField {
    std::string valueKey, checkKey;
    int32_t salt;
    int32_t defaultValue;
    int32_t DataManager::*scalar = nullptr;  // coins, unlockedGroups
    int32_t DataManager::*scalarCheck = nullptr;
    std::array<int32_t, DataManager::kNumStages> DataManager::*stages = nullptr;
    std::array<int32_t, DataManager::kNumStages> DataManager::*stagesCheck = nullptr;
    std::array<int32_t, DataManager::kNumAchievements> DataManager::*achievements = nullptr;
    std::array<int32_t, DataManager::kNumAchievements> DataManager::*achievementsCheck = nullptr;
    std::array<int32_t, DataManager::kNumTimeAttack> DataManager::*records = nullptr;
    std::array<int32_t, DataManager::kNumTimeAttack> DataManager::*recordsCheck = nullptr;
    int index = 0;

    int32_t& value(DataManager& d) const {
        if (scalar) return d.*scalar;
        if (stages) return (d.*stages)[index];
        if (achievements) return (d.*achievements)[index];
        return (d.*records)[index];
    }
    int32_t& check(DataManager& d) const {
        if (scalarCheck) return d.*scalarCheck;
        if (stagesCheck) return (d.*stagesCheck)[index];
        if (achievementsCheck) return (d.*achievementsCheck)[index];
        return (d.*recordsCheck)[index];
    }
};

inline std::string indexedKey(const char* format, int index) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, index);
    return buf;
}

inline const std::vector<ProgressField>& progressFields() {
    static const std::vector<ProgressField> fields = [] {
        using namespace progress;
        std::vector<ProgressField> f;
        ProgressField coins{kKeyCoins, kKeyCoinsCheck, kSaltCoins, kDefaultCoins};
        coins.scalar = &DataManager::coins;
        coins.scalarCheck = &DataManager::coinsCheck;
        f.push_back(coins);
        ProgressField groups{kKeyUnlockedGroups, kKeyUnlockedGroupsCheck, kSaltUnlockedGroups, kDefaultUnlockedGroups};
        groups.scalar = &DataManager::unlockedGroups;
        groups.scalarCheck = &DataManager::unlockedGroupsCheck;
        f.push_back(groups);
        for (int i = 0; i < DataManager::kNumStages; ++i) {
            ProgressField s{indexedKey(kKeyClearedFormat, i), indexedKey(kKeyClearedCheckFormat, i), clearedSalt(i),
                            kDefaultCleared};
            s.stages = &DataManager::cleared;
            s.stagesCheck = &DataManager::clearedCheck;
            s.index = i;
            f.push_back(s);
        }
        for (int j = 0; j < DataManager::kNumAchievements; ++j) {
            ProgressField a{indexedKey(kKeyAchievementFormat, j), indexedKey(kKeyAchievementCheckFormat, j),
                            achievementSalt(j), kDefaultAchievement};
            a.achievements = &DataManager::achievementFlags;
            a.achievementsCheck = &DataManager::achievementFlagsCheck;
            a.index = j;
            f.push_back(a);
        }
        for (int k = 0; k < DataManager::kNumTimeAttack; ++k) {
            ProgressField t{indexedKey(kKeyTaBestFormat, k), indexedKey(kKeyTaBestCheckFormat, k), taBestSalt(k),
                            kDefaultTaBest};
            t.records = &DataManager::taBest;
            t.recordsCheck = &DataManager::taBestCheck;
            t.index = k;
            f.push_back(t);
        }
        return f;
    }();
    return fields;
}

// The daily puzzle's protected values (the streak record, then each slot's date and
// moves), as key pairs with their salt and default; DataManager keeps them in fields of
// their own (DailyRecord and the slot arrays), so they are not ProgressFields.
struct DailyPair {
    std::string valueKey, checkKey;
    int32_t salt;
    int32_t defaultValue;
};

inline const std::vector<DailyPair>& dailyPairs() {
    static const std::vector<DailyPair> pairs = [] {
        using namespace progress;
        std::vector<DailyPair> p = {
            {kKeyDailyStreak, kKeyDailyStreakCheck, kSaltDailyStreak, kDefaultDailyStreak},
            {kKeyDailyBestStreak, kKeyDailyBestStreakCheck, kSaltDailyBestStreak, kDefaultDailyBestStreak},
            {kKeyDailyLastDay, kKeyDailyLastDayCheck, kSaltDailyLastDay, kDefaultDailyLastDay},
        };
        for (int slot = 0; slot < kDailyDays; ++slot) {
            p.push_back({indexedKey(kKeyDailyDayFormat, slot), indexedKey(kKeyDailyDayCheckFormat, slot),
                         dailyDaySalt(slot), kDefaultDailyDay});
            p.push_back({indexedKey(kKeyDailyMovesFormat, slot), indexedKey(kKeyDailyMovesCheckFormat, slot),
                         dailyMovesSalt(slot), kDefaultDailyMoves});
        }
        return p;
    }();
    return pairs;
}

}  // namespace fuzzsupport
