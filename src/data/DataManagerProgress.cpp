// The progress store: every saved value beside its check value, the settings switches, and
// the cleared stages counted and searched.
#include <cstdio>
#include <string>

#include "data/DataManager.h"
#include "data/ProgressKeys.h"
#include "engine/platform/Platform.h"

namespace {

std::string indexedKey(const char* format, int index) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, index);
    return buf;
}

}  // namespace

int DataManager::getEncryptedValue(int value, int salt) {
    // Unsigned arithmetic wraps by definition; the conversion back is modulo 2^32.
    const uint32_t v = static_cast<uint32_t>(value);
    const uint32_t m = static_cast<uint32_t>(progress::kCheckMultiplier);
    const uint32_t a = static_cast<uint32_t>(progress::kCheckIncrement);
    const uint32_t s = static_cast<uint32_t>(salt);
    return static_cast<int32_t>((v * m + a) * s);
}

bool DataManager::checkHash(int value, int check, int salt) {
    return check == getEncryptedValue(value, salt);
}

bool DataManager::loadField(int* value, int* check, std::string valueKey, std::string checkKey,
                            int salt, int defaultValue) {
    engine::KeyValueStore& store = engine::Platform::store();
    *value = store.getIntegerForKey(valueKey, defaultValue);
    *check = store.getIntegerForKey(checkKey, getEncryptedValue(0, salt));
    if (checkHash(*value, *check, salt)) return true;
    *value = defaultValue;
    return false;
}

void DataManager::storeField(int value, int* check, const std::string& valueKey,
                             const std::string& checkKey, int salt) {
    engine::KeyValueStore& store = engine::Platform::store();
    store.setIntegerForKey(valueKey, value);
    *check = getEncryptedValue(value, salt);
    store.setIntegerForKey(checkKey, *check);
}

void DataManager::loadSettings() {
    engine::KeyValueStore& store = engine::Platform::store();
    musicOn = store.getIntegerForKey(progress::kKeyMusic, progress::kDefaultMusicOn);
    soundOn = store.getIntegerForKey(progress::kKeySound, progress::kDefaultSoundOn);
    symbolsOn = store.getIntegerForKey(progress::kKeySymbols, progress::kDefaultSymbolsOn);
}

void DataManager::storeSettings() {
    engine::KeyValueStore& store = engine::Platform::store();
    store.setIntegerForKey(progress::kKeyMusic, musicOn);
    store.setIntegerForKey(progress::kKeySound, soundOn);
    store.setIntegerForKey(progress::kKeySymbols, symbolsOn);
}

void DataManager::saveSettings() {
    storeSettings();
    engine::Platform::store().flush();
}

void DataManager::loadCoin() {
    if (!loadField(&coins, &coinsCheck, progress::kKeyCoins, progress::kKeyCoinsCheck,
                   progress::kSaltCoins, progress::kDefaultCoins)) {
        // Only the coins: the other values may not have been loaded yet.
        saveCoin();
    }
}

void DataManager::storeCoin() {
    storeField(coins, &coinsCheck, progress::kKeyCoins, progress::kKeyCoinsCheck, progress::kSaltCoins);
}

void DataManager::saveCoin() {
    storeCoin();
    engine::Platform::store().flush();
}

void DataManager::loadData() {
    using namespace progress;
    loadSettings();
    bool allValid = true;
    allValid &= loadField(&coins, &coinsCheck, kKeyCoins, kKeyCoinsCheck, kSaltCoins, kDefaultCoins);
    allValid &= loadField(&unlockedGroups, &unlockedGroupsCheck, kKeyUnlockedGroups,
                          kKeyUnlockedGroupsCheck, kSaltUnlockedGroups, kDefaultUnlockedGroups);
    for (int i = 0; i < kNumStages; ++i) {
        allValid &= loadField(&cleared[i], &clearedCheck[i], indexedKey(kKeyClearedFormat, i),
                              indexedKey(kKeyClearedCheckFormat, i), clearedSalt(i), kDefaultCleared);
    }
    for (int j = 0; j < kNumAchievements; ++j) {
        allValid &= loadField(&achievementFlags[j], &achievementFlagsCheck[j],
                              indexedKey(kKeyAchievementFormat, j),
                              indexedKey(kKeyAchievementCheckFormat, j), achievementSalt(j),
                              kDefaultAchievement);
    }
    for (int k = 0; k < kNumTimeAttack; ++k) {
        allValid &= loadField(&taBest[k], &taBestCheck[k], indexedKey(kKeyTaBestFormat, k),
                              indexedKey(kKeyTaBestCheckFormat, k), taBestSalt(k), kDefaultTaBest);
    }
    allValid &= loadDaily();
    // Every value is read by now: rewrite the store once so that each holds a valid check.
    if (!allValid) saveData();
}

void DataManager::saveData() {
    using namespace progress;
    // One flush at the end only: the store commits everything set since the last flush
    // together, so a crash in the middle of a save leaves the previous save whole instead
    // of new settings and coins beside old stages.
    storeSettings();
    storeCoin();
    storeField(unlockedGroups, &unlockedGroupsCheck, kKeyUnlockedGroups, kKeyUnlockedGroupsCheck,
               kSaltUnlockedGroups);
    for (int i = 0; i < kNumStages; ++i) {
        storeField(cleared[i], &clearedCheck[i], indexedKey(kKeyClearedFormat, i),
                   indexedKey(kKeyClearedCheckFormat, i), clearedSalt(i));
    }
    for (int j = 0; j < kNumAchievements; ++j) {
        storeField(achievementFlags[j], &achievementFlagsCheck[j], indexedKey(kKeyAchievementFormat, j),
                   indexedKey(kKeyAchievementCheckFormat, j), achievementSalt(j));
    }
    for (int k = 0; k < kNumTimeAttack; ++k) {
        storeField(taBest[k], &taBestCheck[k], indexedKey(kKeyTaBestFormat, k),
                   indexedKey(kKeyTaBestCheckFormat, k), taBestSalt(k));
    }
    storeDaily();
    engine::Platform::store().flush();
}

void DataManager::clearStage(int index) {
    if (index < 0 || index >= kNumStages) {
        engine::log("clearStage: no stage record %d (0 to %d)\n", index, kNumStages - 1);
        return;
    }
    cleared[index] = 1;
}

int DataManager::getTotalClearedCount() const {
    int count = 0;
    for (int32_t c : cleared)
        if (c == 1) ++count;
    return count;
}

int DataManager::getEarliestUnclearedStage() const {
    for (int i = 0; i < kNumStages; ++i)
        if (cleared[i] == 0) return i;
    return -1;
}
