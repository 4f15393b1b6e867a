// The progress store: defaults, the check values, the re-save after a failed check,
// and the stage-record queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <set>

#include "support/TestPlatform.h"
#include "data/DataManager.h"
#include "data/ProgressKeys.h"

namespace {

// The format must take exactly one int, and the result must fit in 31 characters.
std::string key(const char* format, int index) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, index);
    return buf;
}

// Every key the store writes.
std::vector<std::string> allKeys() {
    using namespace progress;
    // The three switches for music, sound and symbols stand alone; the other values here come with
    // a check key. A new stored value has to be added to this list, or the first-launch test will
    // not look for it.
    std::vector<std::string> keys = {kKeyMusic, kKeySound, kKeySymbols, kKeyCoins, kKeyCoinsCheck, kKeyUnlockedGroups,
                                     kKeyUnlockedGroupsCheck};
    for (int i = 0; i < DataManager::kNumStages; ++i) {
        keys.push_back(key(kKeyClearedFormat, i));
        keys.push_back(key(kKeyClearedCheckFormat, i));
    }
    for (int j = 0; j < DataManager::kNumAchievements; ++j) {
        keys.push_back(key(kKeyAchievementFormat, j));
        keys.push_back(key(kKeyAchievementCheckFormat, j));
    }
    for (int k = 0; k < DataManager::kNumTimeAttack; ++k) {
        keys.push_back(key(kKeyTaBestFormat, k));
        keys.push_back(key(kKeyTaBestCheckFormat, k));
    }
    for (const char* k : {kKeyDailyStreak, kKeyDailyStreakCheck, kKeyDailyBestStreak, kKeyDailyBestStreakCheck,
                          kKeyDailyLastDay, kKeyDailyLastDayCheck}) {
        keys.push_back(k);
    }
    for (int slot = 0; slot < DataManager::kDailyDays; ++slot) {
        for (const char* format : {kKeyDailyDayFormat, kKeyDailyDayCheckFormat, kKeyDailyMovesFormat,
                                   kKeyDailyMovesCheckFormat}) {
            keys.push_back(key(format, slot));
        }
    }
    return keys;
}

// Returns the number of events when there is no write at all, which the tests use to prove that a
// load saved nothing.
size_t firstSet(const std::vector<std::string>& events) {
    auto it = std::find_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("set ", 0) == 0; });
    return static_cast<size_t>(it - events.begin());
}

// Returns 0 when nothing was read, the same as for a read in first place.
size_t lastGet(const std::vector<std::string>& events) {
    size_t last = 0;
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].rfind("get ", 0) == 0) last = i;
    return last;
}

// The managers in a test share the store in platform_, so what one saves the next one loads. The
// helpers write a known progress and compare a loaded one with it.
class ProgressStore : public ::testing::Test {
protected:
    // A store holding some progress, saved by one DataManager.
    void saveSomeProgress() {
        // This manager never loads, so the fields not set below are saved with their constructed
        // values.
        DataManager writer;
        writer.coins = 57;
        writer.unlockedGroups = 3;
        // Indices 0 to 11, which are stages 1 to 12.
        for (int i = 0; i < 12; ++i) writer.cleared[i] = 1;
        writer.achievementFlags[1] = 1;
        writer.taBest = {11, 20, 31, 999};
        writer.musicOn = 0;
        writer.soundOn = 1;
        writer.saveData();
        // Only the log is emptied, not the values, so saves() later counts just what the test's
        // own loads cause.
        platform_.store.events.clear();
    }
    // A caller that damaged one stage names its index here and checks that stage itself. The
    // default -1 matches no index and leaves nothing out.
    void expectSomeProgress(const DataManager& d, int exceptStage = -1) {
        EXPECT_EQ(d.coins, 57);
        EXPECT_EQ(d.unlockedGroups, 3);
        for (int i = 0; i < DataManager::kNumStages; ++i) {
            if (i != exceptStage) {
                EXPECT_EQ(d.cleared[i], i < 12 ? 1 : 0) << "stage index " << i;
            }
        }
        EXPECT_EQ(d.achievementFlags[1], 1);
        EXPECT_EQ(d.taBest, (std::array<int32_t, 4>{11, 20, 31, 999}));
        EXPECT_EQ(d.musicOn, 0);
    }
    // One such key in the log stands for one whole save, so the count needs no knowledge of how
    // many keys a save writes.
    int saves() const {
        // saveData writes the last check key once.
        return static_cast<int>(std::count(platform_.store.events.begin(), platform_.store.events.end(),
                                           "set " + key(progress::kKeyTaBestCheckFormat, 3)));
    }
    coretest::TestPlatform platform_;
};

TEST_F(ProgressStore, ConstructorDefaults) {
    DataManager d;
    EXPECT_EQ(d.version, "1.0.1A");
    EXPECT_EQ(d.mode, GameMode::Stage);
    EXPECT_EQ(d.sceneEntry, SceneEntry::Direct);
    EXPECT_EQ(d.curStage, -1);
    EXPECT_EQ(d.bgColor, engine::Color3B(0, 0, 0));
    EXPECT_EQ(d.unlockedGroups, 1);
    // The constructed value is 99999, while a load that finds no valid best gives 999. Code that
    // compares bests before loadData sees the larger one.
    for (int32_t t : d.taBest) EXPECT_EQ(t, 99999);
    EXPECT_EQ(d.getTotalClearedCount(), 0);
    EXPECT_EQ(d.borders[2], (std::array<int32_t, 6>{-1, 0, 1, 2, -1, -1}));
    EXPECT_EQ(d.pieces[2], (std::array<int32_t, 6>{-1, 0, 2, 0, -1, -1}));
    EXPECT_TRUE(platform_.store.events.empty());  // nothing is read before loadData
}

TEST_F(ProgressStore, FirstLaunchTakesDefaultsAndSavesOnceAfterReadingEverything) {
    DataManager d;
    d.loadData();
    EXPECT_EQ(d.coins, 0);
    // An absent check counts as the check of 0. Defaults of 0, such as the coins, therefore pass
    // on an empty store, while the defaults 1 here and 999 for the bests do not.
    EXPECT_EQ(d.unlockedGroups, 1);
    EXPECT_EQ(d.getTotalClearedCount(), 0);
    for (int32_t a : d.achievementFlags) EXPECT_EQ(a, 0);
    for (int32_t t : d.taBest) EXPECT_EQ(t, 999);
    EXPECT_EQ(d.musicOn, 1);
    EXPECT_EQ(d.soundOn, 1);
    EXPECT_EQ(d.symbolsOn, 0);  // the colours alone, until the player asks for symbols

    // unlockedGroups and taBest failed their checks: one save, after the last read.
    const auto& events = platform_.store.events;
    // The order matters: a save in the middle of the load would write the fields not yet read with
    // their constructed values, and the stored ones would be lost.
    EXPECT_GT(firstSet(events), lastGet(events));
    EXPECT_EQ(saves(), 1);
    // One failed check brings a save of everything, so values that passed are written as well.
    for (const std::string& k : allKeys()) EXPECT_EQ(platform_.store.values.count(k), 1u) << k;
    EXPECT_EQ(events.back(), "flush");

    // What was written loads again without a failure, hence without a save.
    platform_.store.events.clear();
    DataManager again;
    again.loadData();
    EXPECT_EQ(saves(), 0);
    for (int32_t t : again.taBest) EXPECT_EQ(t, 999);
    EXPECT_EQ(again.unlockedGroups, 1);
}

TEST_F(ProgressStore, SavedProgressLoadsBackWithoutASave) {
    saveSomeProgress();
    DataManager d;
    d.loadData();
    expectSomeProgress(d);
    // No write in the log: firstSet ran to the end.
    EXPECT_EQ(firstSet(platform_.store.events), platform_.store.events.size());
}

// Each case changes one stored number behind the store's back. The load must drop that value
// alone, save once, and leave a store that the next load accepts.
TEST_F(ProgressStore, ATamperedValueTakesItsDefaultAndTheOthersKeepTheirs) {
    struct Case {
        const char* name;
        std::string key;
        int value;
        std::function<void(const DataManager&)> expect;
    };
    // The names count stages from 1 and the keys from 0, so stage 16 is index 15. That stage was
    // not cleared, so its default 0 equals what was saved and the whole progress must match. Stage
    // 4 was cleared and does lose its mark.
    const Case cases[] = {
        {"stage 16 marked cleared", key(progress::kKeyClearedFormat, 15), 1,
         [&](const DataManager& d) { expectSomeProgress(d); }},
        {"stage 4 value changed", key(progress::kKeyClearedFormat, 3), 5,
         [&](const DataManager& d) {
             EXPECT_EQ(d.cleared[3], 0);
             expectSomeProgress(d, 3);
         }},
        {"stage 2 check changed", key(progress::kKeyClearedCheckFormat, 1), 12345,
         [&](const DataManager& d) {
             // The stored mark is still 1, but a value whose check does not fit is not believed.
             EXPECT_EQ(d.cleared[1], 0);
             expectSomeProgress(d, 1);
         }},
        {"coins raised", progress::kKeyCoins, 5000,
         [&](const DataManager& d) {
             EXPECT_EQ(d.coins, 0);
             EXPECT_EQ(d.unlockedGroups, 3);
             EXPECT_EQ(d.getTotalClearedCount(), 12);
             EXPECT_EQ(d.taBest[2], 31);
         }},
        {"groups raised", progress::kKeyUnlockedGroups, 6,
         [&](const DataManager& d) {
             EXPECT_EQ(d.unlockedGroups, 1);
             EXPECT_EQ(d.coins, 57);
             EXPECT_EQ(d.getTotalClearedCount(), 12);
         }},
        {"best moves lowered", key(progress::kKeyTaBestFormat, 0), 1,
         [&](const DataManager& d) {
             // The default is 999, not the 11 saved before: the old value cannot be won back from
             // its check.
             EXPECT_EQ(d.taBest[0], 999);
             EXPECT_EQ(d.taBest[1], 20);
             EXPECT_EQ(d.coins, 57);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform_.store.values.clear();
        saveSomeProgress();
        // The check keeps fitting the old number, so the pair disagrees unless the changed entry
        // is put right by a save.
        platform_.store.values[c.key] = c.value;
        DataManager d;
        d.loadData();
        c.expect(d);
        EXPECT_EQ(saves(), 1);
        // The mending save also waits until everything is read, or it would write over good
        // values.
        EXPECT_GT(firstSet(platform_.store.events), lastGet(platform_.store.events));
        // After the re-save the store is consistent again.
        platform_.store.events.clear();
        DataManager after;
        after.loadData();
        EXPECT_EQ(saves(), 0);
    }
}

TEST_F(ProgressStore, AValueWithoutItsCheckPassesOnlyWhenZero) {
    platform_.store.values[key(progress::kKeyClearedFormat, 5)] = 0;
    platform_.store.values[key(progress::kKeyClearedFormat, 6)] = 1;
    DataManager d;
    // Starting from -7 shows that the call really sets the value, as neither a stored number nor a
    // default is -7.
    int value = -7, check = 0;
    EXPECT_TRUE(d.loadField(&value, &check, key(progress::kKeyClearedFormat, 5),
                            key(progress::kKeyClearedCheckFormat, 5), progress::clearedSalt(5), 0));
    EXPECT_EQ(value, 0);
    // The stored 1 has no check to back it, so the result is false and the value becomes the
    // default 0.
    EXPECT_FALSE(d.loadField(&value, &check, key(progress::kKeyClearedFormat, 6),
                             key(progress::kKeyClearedCheckFormat, 6), progress::clearedSalt(6), 0));
    EXPECT_EQ(value, 0);
    // An absent value takes the default; its absent check is that of 0.
    EXPECT_FALSE(d.loadField(&value, &check, "absent", "absentCheck", 3, 999));
    EXPECT_EQ(value, 999);
    // The check handed back is that of 0, not of the default 999. That is why the call fails and a
    // first launch leads to a save.
    EXPECT_EQ(check, DataManager::getEncryptedValue(0, 3));
}

// The check is (value * multiplier + increment) * salt, cut to 32 bits. It has to come out the
// same on every platform, or saved progress would be dropped after a move.
TEST(CheckValue, WrapsIn32Bits) {
    const int m = progress::kCheckMultiplier, a = progress::kCheckIncrement;
    for (int value : {0, 1, -1, 999, 99999, INT32_MAX, INT32_MIN}) {
        for (int salt : {1, progress::kSaltCoins, progress::taBestSalt(3), INT32_MAX}) {
            // Worked out in unsigned 64 bits, where overflow is defined. Whatever is lost at the
            // top, the low 32 bits stay right, and only those are compared.
            const uint64_t wide = (uint64_t(uint32_t(value)) * uint32_t(m) + uint32_t(a)) * uint32_t(salt);
            EXPECT_EQ(DataManager::getEncryptedValue(value, salt), static_cast<int32_t>(uint32_t(wide)))
                << value << " " << salt;
            EXPECT_TRUE(DataManager::checkHash(value, DataManager::getEncryptedValue(value, salt), salt));
        }
    }
    // Odd multiplier and salts: nearby values never share a check.
    std::set<int> checks;
    // Multiplying by an odd number modulo 2 to the 32 can be undone, so different values give
    // different checks. The range -500 to 1499 holds 2000 values.
    for (int v = -500; v < 1500; ++v) checks.insert(DataManager::getEncryptedValue(v, progress::clearedSalt(7)));
    EXPECT_EQ(checks.size(), 2000u);
}

// With a shared salt, a value and its check could be copied from one key pair to another and still
// fit.
TEST(CheckValue, EveryKeyPairHasItsOwnOddSalt) {
    std::set<int> salts = {progress::kSaltCoins, progress::kSaltUnlockedGroups};
    for (int i = 0; i < DataManager::kNumStages; ++i) salts.insert(progress::clearedSalt(i));
    for (int j = 0; j < DataManager::kNumAchievements; ++j) salts.insert(progress::achievementSalt(j));
    for (int k = 0; k < DataManager::kNumTimeAttack; ++k) salts.insert(progress::taBestSalt(k));
    salts.insert({progress::kSaltDailyStreak, progress::kSaltDailyBestStreak, progress::kSaltDailyLastDay});
    for (int slot = 0; slot < DataManager::kDailyDays; ++slot) {
        salts.insert(progress::dailyDaySalt(slot));
        salts.insert(progress::dailyMovesSalt(slot));
    }
    // The set swallows duplicates, so its size shows a clash. The sum is 110: coins and groups, 80
    // stages, 5 achievements, 4 boards, 3 daily values, and two salts for each of 8 daily slots.
    EXPECT_EQ(salts.size(), 2u + 80 + 5 + 4 + 3 + 2 * 8);
    for (int s : salts) {
        EXPECT_GT(s, 0);
        // An even salt would lose the top bit, and two values 2 to the 31 apart would share a
        // check.
        EXPECT_EQ(s % 2, 1);
    }
}

TEST_F(ProgressStore, LoadCoinAloneResavesOnlyTheCoins) {
    saveSomeProgress();
    // The stored check still belongs to 57.
    platform_.store.values[progress::kKeyCoins] = 1;
    platform_.store.values[progress::kKeyUnlockedGroups] = 77;  // tampered too, but not loaded here
    DataManager d;
    d.loadCoin();
    EXPECT_EQ(d.coins, 0);
    std::vector<std::string> sets;
    for (const std::string& e : platform_.store.events)
        if (e.rfind("set ", 0) == 0) sets.push_back(e);
    // The whole list is compared, so one write to another key would fail the test.
    EXPECT_EQ(sets, (std::vector<std::string>{"set dat2001", "set dat2006"}));
    // The bad value is left for a full load to find, neither mended nor given a new check.
    EXPECT_EQ(platform_.store.values[progress::kKeyUnlockedGroups], 77);
}

// The switches are taken as stored, with nothing to verify them, so a value set by hand is
// accepted.
TEST_F(ProgressStore, SettingsHaveNoCheck) {
    platform_.store.values[progress::kKeyMusic] = 0;
    platform_.store.values[progress::kKeySound] = 0;
    platform_.store.values[progress::kKeySymbols] = 1;
    DataManager d;
    d.loadSettings();
    EXPECT_EQ(d.musicOn, 0);
    EXPECT_EQ(d.soundOn, 0);
    EXPECT_EQ(d.symbolsOn, 1);
    d.soundOn = 1;
    d.symbolsOn = 0;
    d.saveSettings();
    EXPECT_EQ(platform_.store.values[progress::kKeySound], 1);
    EXPECT_EQ(platform_.store.values[progress::kKeySymbols], 0);
    // saveSettings flushes by itself, so a switch needs no whole save to last.
    EXPECT_EQ(platform_.store.events.back(), "flush");
}

// The symbols switch survives a restart whichever save wrote it (the switch's own, or a
// whole save after a stage), and switched off again it stays off.
TEST_F(ProgressStore, SymbolsSwitchIsKeptAcrossARestart) {
    // Both ways of saving must write the switch; leaving it out of either would lose it after that
    // save.
    const std::function<void(DataManager&)> saves[] = {
        [](DataManager& d) { d.saveSettings(); },
        [](DataManager& d) { d.saveData(); },
    };
    for (size_t i = 0; i < std::size(saves); ++i) {
        SCOPED_TRACE(i == 0 ? "saveSettings" : "saveData");
        platform_.store.values.clear();
        {
            DataManager before;
            before.loadData();
            before.symbolsOn = 1;
            saves[i](before);
        }
        DataManager after;
        after.loadData();
        EXPECT_EQ(after.symbolsOn, 1);
        after.symbolsOn = 0;
        after.saveSettings();
        DataManager third;
        third.loadData();
        EXPECT_EQ(third.symbolsOn, 0);
    }
}

// clearStage changes memory only, so the caller has to save. The first load does save on this
// empty store, but before the stage is marked, so what it wrote for it is 0.
TEST_F(ProgressStore, AClearedStageIsLostWithoutASave) {
    {
        DataManager d;
        d.loadData();
        d.clearStage(0);
        EXPECT_EQ(d.cleared[0], 1);
    }
    DataManager next;
    next.loadData();
    EXPECT_EQ(next.cleared[0], 0);
}

TEST_F(ProgressStore, StageRecordQueries) {
    DataManager d;
    EXPECT_EQ(d.getEarliestUnclearedStage(), 0);
    for (int i = 0; i < 3; ++i) d.clearStage(i);
    // The result is an index: with 0, 1 and 2 cleared, the next is 3, which is stage 4.
    EXPECT_EQ(d.getEarliestUnclearedStage(), 3);
    EXPECT_EQ(d.getTotalClearedCount(), 3);
    d.cleared[10] = 2;  // not a cleared mark
    EXPECT_EQ(d.getTotalClearedCount(), 3);
    // This also turns the 2 at index 10 into a proper mark, or the count below would stop at 79.
    for (int i = 0; i < DataManager::kNumStages; ++i) d.clearStage(i);
    // With no stage left the answer is -1, which a caller must not use as an index.
    EXPECT_EQ(d.getEarliestUnclearedStage(), -1);
    EXPECT_EQ(d.getTotalClearedCount(), 80);
}

TEST_F(ProgressStore, ClearStageOutsideTheRecordsChangesNothing) {
    DataManager d;
    const auto before = d.cleared;
    // The records run from 0 to 79, so 80 is the first index past them.
    for (int index : {-1, 80, INT32_MIN}) d.clearStage(index);
    EXPECT_EQ(d.cleared, before);
    // Each refused call leaves one log line.
    EXPECT_EQ(platform_.app.logs.size(), 3u);
}

}  // namespace
