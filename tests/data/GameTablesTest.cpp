// The table of modes, time-attack boards and achievements: its look-ups, and the names
// that saved scores, kit databases and the score service already hold.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/GameTables.h"

namespace {

using namespace game_tables;

// Both look-ups must return the same row, compared by address, so a number and a name lead to one
// table entry.
TEST(GameTables, ModesAreFoundByNumberAndByName) {
    struct Case {
        int32_t mode;
        const char* name;  // null: no such mode
    };
    for (Case c : {Case{GameMode::Stage, "stage"}, Case{GameMode::Endless, "endless"},
                   Case{GameMode::TimeAttack, "timeattack"}, Case{GameMode::Blind, "blind"},
                   Case{GameMode::ReBlind, "reblind"}, Case{GameMode::Daily, "daily"}, Case{-1, nullptr},
                   Case{99, nullptr}}) {
        const Mode* row = findMode(c.mode);
        if (!c.name) {
            EXPECT_EQ(row, nullptr) << c.mode;
            continue;
        }
        // Stops the test here, as the row is dereferenced next.
        ASSERT_NE(row, nullptr) << c.mode;
        EXPECT_STREQ(row->name, c.name);
        EXPECT_EQ(findModeNamed(c.name), row) << c.name;
    }
    // Names match exactly: upper case, a trailing blank or an empty text finds nothing.
    for (const char* unknown : {"", "Stage", "stage ", "time attack"}) EXPECT_EQ(findModeNamed(unknown), nullptr) << unknown;
}

// Each mode has its own range: stages 1 to 80, time attack 0 to 3, endless and blind -1 for no
// number, daily a day number from 0 to 2932896. The cases sit on both sides of the limits.
TEST(GameTables, ANumberIsValidOnlyForTheModesNumbering) {
    struct Case {
        int32_t mode;
        int number;
        bool valid;
    };
    for (Case c : {Case{GameMode::Stage, 0, false}, Case{GameMode::Stage, 1, true}, Case{GameMode::Stage, 80, true},
                   Case{GameMode::Stage, 81, false}, Case{GameMode::TimeAttack, -1, false},
                   Case{GameMode::TimeAttack, 0, true}, Case{GameMode::TimeAttack, 3, true},
                   Case{GameMode::TimeAttack, 4, false}, Case{GameMode::Endless, -1, true},
                   Case{GameMode::Blind, -1, true}, Case{GameMode::Daily, -1, false},
                   Case{GameMode::Daily, 0, true}, Case{GameMode::Daily, 2932896, true},
                   Case{GameMode::Daily, 2932897, false}}) {
        EXPECT_EQ(validNumber(*findMode(c.mode), c.number), c.valid) << c.mode << " " << c.number;
    }
}

TEST(GameTables, TimeAttackBoardsKeepTheirNamesAndOrder) {
    const char* names[] = {"taeasy", "tamedium", "tahard", "tavhard"};
    ASSERT_EQ(kTimeAttackBoards.size(), 4u);
    // The difficulty doubles as the index into the table, so moving a row would attach saved bests
    // to another board.
    for (int d = 0; d < 4; ++d) {
        const TimeAttackBoard* board = timeAttackBoard(d);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->difficulty, d);
        EXPECT_STREQ(board->board, names[d]);
        EXPECT_EQ(findTimeAttackBoard(names[d]), board);
    }
    EXPECT_EQ(timeAttackBoard(-1), nullptr);
    EXPECT_EQ(timeAttackBoard(4), nullptr);
    EXPECT_EQ(findTimeAttackBoard("taeasy2"), nullptr);
}

// Each achievement owns one entry of the saved flags, and the kits know it by its name.
TEST(GameTables, AchievementsOwnOneFlagEachUnderTheirKnownNames) {
    // A literal copy of the names, so renaming an id in the table fails here.
    const std::set<std::string> known = {"stagemodeclear", "endless20", "endless50", "endless100", "endless200"};
    std::set<int> flags;
    std::set<std::string> ids;
    // Taken by reference, because the look-up below is compared with the address of the table's
    // own entry.
    for (const Achievement& a : kAchievements) {
        EXPECT_TRUE(known.count(a.id)) << a.id;
        EXPECT_TRUE(ids.insert(a.id).second) << a.id;
        EXPECT_TRUE(flags.insert(a.flag).second) << a.id;
        EXPECT_GE(a.flag, 0);
        // Distinct flags from 0 up to the size leave no gap: five achievements use exactly 0 to 4.
        EXPECT_LT(a.flag, static_cast<int>(kAchievements.size()));
        EXPECT_GT(a.count, 0) << a.id;
        EXPECT_EQ(findAchievement(a.id), &a);
    }
    // The loop proves that no id is unknown or doubled; this adds that none is missing.
    EXPECT_EQ(ids, known);
    EXPECT_EQ(findAchievement("endless10"), nullptr);
}

}  // namespace
