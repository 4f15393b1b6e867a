// The daily puzzle's shared text: the date, moves against the best possible, the streak
// and the game's address, in the player's language, and nothing else.
#include <gtest/gtest.h>

#include <string>

#include "data/DailyShare.h"
#include "support/TestPlatform.h"

namespace {

const CalendarDate kDate{2027, 3, 1};
const std::string kAddress = "https://play.example.org/corvanta/";

TEST(DailyShare, TheTextInEachLanguage) {
    coretest::TestPlatform platform;
    struct Case {
        const char* language;
        int moves, best, streak;
        const char* expected;
    };
    const Case cases[] = {
        {"en", 21, 17, 5,
         "Corvanta daily puzzle 2027-03-01\nSolved in 21 moves (best possible 17)\nStreak: 5 days\n"
         "https://play.example.org/corvanta/"},
        {"en", 17, 17, 1,
         "Corvanta daily puzzle 2027-03-01\nSolved in 17 moves (best possible 17)\nStreak: 1 day\n"
         "https://play.example.org/corvanta/"},
        // An earlier day's puzzle: no streak to tell.
        {"en", 30, 17, 0, "Corvanta daily puzzle 2027-03-01\nSolved in 30 moves (best possible 17)\n"
                          "https://play.example.org/corvanta/"},
        // The best possible count not known: the moves alone.
        {"en", 30, 0, 2, "Corvanta daily puzzle 2027-03-01\nSolved in 30 moves\nStreak: 2 days\n"
                         "https://play.example.org/corvanta/"},
        {"zh", 21, 17, 5, "Corvanta 每日谜题 2027-03-01\n21 步完成（最少 17 步）\n连续 5 天\nhttps://play.example.org/corvanta/"},
        {"ja", 21, 17, 1, "Corvanta デイリーパズル 2027-03-01\n21手でクリア（最短 17手）\n連続 1日\nhttps://play.example.org/corvanta/"},
        {"fr", 21, 17, 12,
         "Corvanta daily puzzle 2027-03-01\nSolved in 21 moves (best possible 17)\nStreak: 12 days\n"
         "https://play.example.org/corvanta/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.streak));
        platform.app.language = c.language;
        EXPECT_EQ(dailyShareText(kDate, c.moves, c.best, c.streak, kAddress), c.expected);
    }
    // Every text was in the table: nothing logged as missing.
    EXPECT_FALSE(platform.app.logged("was not catered"));
}

TEST(DailyShare, TheAddressIsTheSettingOrThePlatformsOrNone) {
    coretest::TestPlatform platform;
    const std::string setting = CORVANTA_GAME_URL_FOR_TESTS;  // this build's CORVANTA_GAME_URL
    const std::string lines = "Corvanta daily puzzle 2027-03-01\nSolved in 20 moves (best possible 17)\nStreak: 3 days";
    EXPECT_EQ(dailyShareAddress(), setting);
    EXPECT_EQ(dailyShareText(kDate, 20, 17, 3), setting.empty() ? lines : lines + "\n" + setting);
    // The platform's address (the browser's page) when the build names none.
    platform.app.address = "https://scores.example.net/game/";
    const std::string expected = setting.empty() ? platform.app.address : setting;
    EXPECT_EQ(dailyShareAddress(), expected);
    EXPECT_EQ(dailyShareText(kDate, 20, 17, 3), lines + "\n" + expected);
}

}  // namespace
