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

// The daily puzzle: the streak, the best streak, the last date counted for the streak,
// and for each of the last kDailyDays dates (today and the days before it) its date and
// best moves, in a ring of slots chosen by the date's day number.
inline constexpr int kDailyDays = 8;
inline constexpr int32_t kSaltDailyStreak = 7927;
inline constexpr int32_t kSaltDailyBestStreak = 7933;
inline constexpr int32_t kSaltDailyLastDay = 7937;
inline constexpr int32_t kSaltDailyDayBase = 3141593;
inline constexpr int32_t kSaltDailyMovesBase = 2718283;
inline constexpr int32_t dailyDaySalt(int slot) { return kSaltDailyDayBase + 2 * slot; }
inline constexpr int32_t dailyMovesSalt(int slot) { return kSaltDailyMovesBase + 2 * slot; }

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
inline constexpr const char* kKeyDailyStreak = "dat2010";
inline constexpr const char* kKeyDailyStreakCheck = "dat2011";
inline constexpr const char* kKeyDailyBestStreak = "dat2012";
inline constexpr const char* kKeyDailyBestStreakCheck = "dat2013";
inline constexpr const char* kKeyDailyLastDay = "dat2014";
inline constexpr const char* kKeyDailyLastDayCheck = "dat2015";
// Completed with the slot 0 to kDailyDays - 1.
inline constexpr const char* kKeyDailyDayFormat = "data80%d";
inline constexpr const char* kKeyDailyDayCheckFormat = "date80%d";
inline constexpr const char* kKeyDailyMovesFormat = "data81%d";
inline constexpr const char* kKeyDailyMovesCheckFormat = "date81%d";

// Defaults of values that are absent or fail their check.
inline constexpr int32_t kDefaultMusicOn = 1;
inline constexpr int32_t kDefaultSoundOn = 1;
inline constexpr int32_t kDefaultSymbolsOn = 0;
inline constexpr int32_t kDefaultCoins = 0;
inline constexpr int32_t kDefaultUnlockedGroups = 1;
inline constexpr int32_t kDefaultCleared = 0;
inline constexpr int32_t kDefaultAchievement = 0;
inline constexpr int32_t kDefaultTaBest = 999;
inline constexpr int32_t kDefaultDailyStreak = 0;
inline constexpr int32_t kDefaultDailyBestStreak = 0;
inline constexpr int32_t kDefaultDailyLastDay = -1;  // no date counted yet
inline constexpr int32_t kDefaultDailyDay = -1;      // an empty slot
inline constexpr int32_t kDefaultDailyMoves = kDefaultTaBest;  // as a time-attack record: none yet
// Time-attack records before the first load.
inline constexpr int32_t kUnloadedTaBest = 99999;

}  // namespace progress
