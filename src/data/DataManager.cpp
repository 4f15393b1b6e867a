#include "data/DataManager.h"

#include <climits>
#include <cstdio>

#include "data/FileOperation.h"
#include "data/ProgressKeys.h"
#include "data/StageText.h"
#include "engine/platform/Platform.h"
#include "services/SDKBoxBridge.h"
#include "services/SDKBoxMyPlayListener.h"

namespace {

std::string indexedKey(const char* format, int index) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, index);
    return buf;
}

// The grids a store starts with: a 3 x 3 board holding one piece.
Grid defaultBorders() {
    Grid g = filledGrid(CellCode::NoCell);
    g[1] = {-1, 1, 2, 1, -1, -1};
    g[2] = {-1, 0, 1, 2, -1, -1};
    g[3] = {-1, 1, 2, 1, -1, -1};
    return g;
}

Grid defaultPieces() {
    Grid g = filledGrid(CellCode::NoCell);
    g[1] = {-1, 0, 0, 0, -1, -1};
    g[2] = {-1, 0, 2, 0, -1, -1};
    g[3] = {-1, 0, 0, 0, -1, -1};
    return g;
}

}  // namespace

DataManager* DataManager::getInstance() {
    static DataManager instance;
    return &instance;
}

DataManager::DataManager() {
    mode = GameMode::Stage;
    bgColor = engine::Color3B::BLACK;
    sceneEntry = SceneEntry::Direct;
    version = "1.0.1A";
    borders = defaultBorders();
    pieces = defaultPieces();
    curStage = -1;
    unlockedGroups = progress::kDefaultUnlockedGroups;
    cleared.fill(0);
    achievementFlags.fill(0);
    taBest.fill(progress::kUnloadedTaBest);
    // The listener has no state: one object serves the whole run (and any store a test
    // builds), so it is neither leaked nor freed while the kit may still call it.
    static SDKBoxMyPlayListener listener;
    servicesListener = &listener;
    SDKBoxBridge::setPlayListener(servicesListener);
}

// ---------------------------------------------------------------------------------------
// Stage files

std::vector<std::string> DataManager::string_split(std::string text, char separator) {
    return stage_text::split(text, separator);
}

void DataManager::loadStageDataFromFile(int number, std::string prefix) {
    const std::string name = prefix + std::to_string(number) + ".dat";
    const std::string text = FileOperation::readFile(name);
    if (text.empty()) {
        borders = filledGrid(CellCode::NoCell);
        pieces = filledGrid(CellCode::NoCell);
        return;
    }
    const stage_text::ParseReport report = stage_text::parse(text, borders, pieces);
    if (!report.complete) {
        engine::log("stage file %s is incomplete: the missing values read as no cell\n", name.c_str());
    }
    if (!report.knownCodes) {
        engine::log("stage file %s holds codes other than -1 to 7\n", name.c_str());
    }
}

void DataManager::loadNextStageDataFromFile() {
    // Past the largest number there is no file either: back to stage 1.
    curStage = curStage == INT32_MAX ? 0 : curStage + 1;
    // The name is built in steps: GCC 12 at -O3 warns falsely (-Wrestrict) about
    // "s" + std::to_string(n) + ".dat", which stops release builds.
    std::string name = "s";
    name += std::to_string(curStage);
    name += ".dat";
    if (FileOperation::readFile(name).empty()) curStage = 1;
    loadStageDataFromFile(curStage, "s");
}

// ---------------------------------------------------------------------------------------
// Progress store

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
}

void DataManager::storeSettings() {
    engine::KeyValueStore& store = engine::Platform::store();
    store.setIntegerForKey(progress::kKeyMusic, musicOn);
    store.setIntegerForKey(progress::kKeySound, soundOn);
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

// ---------------------------------------------------------------------------------------
// Palette and labels

engine::Color3B DataManager::getPieceColor(int code) {
    switch (code) {
        case 0: return {250, 250, 250};
        case 1: return {50, 206, 190};
        case 2: return {255, 81, 80};
        case 3: return {255, 197, 55};
        case 4: return {232, 223, 195};
        case 5: return {106, 120, 255};
        case 6: return {182, 112, 255};
        case 7: return {255, 150, 44};
        default: return {55, 55, 55};
    }
}

engine::Color3B DataManager::getBGColor(int index) {
    switch (index) {
        case 0: return {67, 40, 75};
        case 1: return {45, 57, 75};
        case 2: return {53, 74, 59};
        case 3: return {75, 39, 39};
        default: return {10, 10, 10};
    }
}

engine::Color3B DataManager::getBaseColor(int /*layer*/, int shade) {
    switch (shade) {
        case 1: return {233, 233, 233};
        case 2: return {211, 211, 211};
        default: return {255, 255, 255};
    }
}

std::string DataManager::getTALabel(int difficulty) {
    switch (difficulty) {
        case 0: return "EASY";
        case 1: return "MEDIUM";
        case 2: return "HARD";
        case 3: return "V.HARD";
        default: return "ERROR";
    }
}
