#pragma once
// Keys of the saved progress in the key-value store, and the constants of the check
// value stored beside every protected value. Changing any of these makes every saved
// progress fail its check (and fall back to its default), so they never change.
#include <cstdint>

namespace progress {

// Check value = (value * kCheckMultiplier + kCheckIncrement) * salt, wrapping in 32 bits.
// The multiplier and every salt are odd, so that each value has its own check.
inline constexpr int32_t kCheckMultiplier = 40503;
inline constexpr int32_t kCheckIncrement = 12345;

inline constexpr int32_t kSaltCoins = 7919;
inline constexpr int32_t kSaltUnlockedGroups = 6133;
// One salt per stage, achievement and time-attack record: base + 2 * index.
inline constexpr int32_t kSaltClearedBase = 104729;
inline constexpr int32_t kSaltAchievementBase = 15485863;
inline constexpr int32_t kSaltTaBestBase = 2750159;

inline constexpr int32_t clearedSalt(int index) { return kSaltClearedBase + 2 * index; }
inline constexpr int32_t achievementSalt(int index) { return kSaltAchievementBase + 2 * index; }
inline constexpr int32_t taBestSalt(int index) { return kSaltTaBestBase + 2 * index; }

inline constexpr const char* kKeyMusic = "music.dat";
inline constexpr const char* kKeySound = "sound.dat";
// The colour symbols switch: kept like the sound switches, without a check.
inline constexpr const char* kKeySymbols = "symbols.dat";
inline constexpr const char* kKeyCoins = "dat2001";
inline constexpr const char* kKeyCoinsCheck = "dat2006";
inline constexpr const char* kKeyUnlockedGroups = "dat2007";
inline constexpr const char* kKeyUnlockedGroupsCheck = "dat2004";
// printf formats, completed with the index in decimal.
inline constexpr const char* kKeyClearedFormat = "datd50%d";
inline constexpr const char* kKeyClearedCheckFormat = "dath50%d";
inline constexpr const char* kKeyAchievementFormat = "data60%d";
inline constexpr const char* kKeyAchievementCheckFormat = "date60%d";
inline constexpr const char* kKeyTaBestFormat = "data70%d";
inline constexpr const char* kKeyTaBestCheckFormat = "date70%d";

// Defaults of values that are absent or fail their check.
inline constexpr int32_t kDefaultMusicOn = 1;
inline constexpr int32_t kDefaultSoundOn = 1;
inline constexpr int32_t kDefaultSymbolsOn = 0;
inline constexpr int32_t kDefaultCoins = 0;
inline constexpr int32_t kDefaultUnlockedGroups = 1;
inline constexpr int32_t kDefaultCleared = 0;
inline constexpr int32_t kDefaultAchievement = 0;
inline constexpr int32_t kDefaultTaBest = 999;
// Time-attack records before the first load.
inline constexpr int32_t kUnloadedTaBest = 99999;

}  // namespace progress
