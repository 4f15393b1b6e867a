// The game's memory of the last rank per board: filled by the listener from the kit's
// onBoardRank, read by screens, which hear of each change while subscribed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/DailyRanks.h"
#include "services/SDKBoxMyPlayListener.h"
#include "support/EngineTestEnv.h"

namespace {

class DailyRanksTest : public ::testing::Test {
protected:
    void SetUp() override { DailyRanks::clear(); }
    void TearDown() override {
        for (int id : ids) DailyRanks::unsubscribe(id);
        DailyRanks::clear();
    }
    std::vector<int> ids;  // unsubscribed at the end whatever happens
};

TEST_F(DailyRanksTest, TheListenerKeepsTheLastRankOfEachBoard) {
    enginetest::EngineTestEnv env;
    SDKBoxMyPlayListener listener;
    EXPECT_FALSE(DailyRanks::of("daily-2027-03-01"));
    listener.onBoardRank("daily-2027-03-01", 0, 0, 0, 17);  // sent, no rank known yet
    listener.onBoardRank("daily-2027-03-01", 3, 120, 4, 17);
    listener.onBoardRank("taeasy", 1, 9, 2, 8);
    EXPECT_EQ(DailyRanks::of("daily-2027-03-01"), (BoardRank{3, 120, 4, 17}));
    EXPECT_EQ(DailyRanks::of("taeasy"), (BoardRank{1, 9, 2, 8}));
    EXPECT_FALSE(DailyRanks::of("daily-2027-03-02"));
    EXPECT_TRUE(env.app.logged("onBoardRank: daily-2027-03-01: 3 of 120"));
}

TEST_F(DailyRanksTest, SubscribersHearEachChangeUntilTheyLeaveEvenFromInsideTheCall) {
    std::vector<std::string> heard;
    int selfLeaving = 0;
    ids.push_back(DailyRanks::subscribe([&](const std::string& board) { heard.push_back("a " + board); }));
    selfLeaving = DailyRanks::subscribe([&](const std::string& board) {
        heard.push_back("b " + board);
        DailyRanks::unsubscribe(selfLeaving);
    });
    // A subscriber that removes the one after it: that one is not called any more.
    int third = 0;
    ids.push_back(DailyRanks::subscribe([&](const std::string& board) {
        heard.push_back("c " + board);
        DailyRanks::unsubscribe(third);
    }));
    third = DailyRanks::subscribe([&](const std::string& board) { heard.push_back("d " + board); });
    EXPECT_NE(ids[0], 0);
    EXPECT_NE(ids[0], selfLeaving);

    DailyRanks::record("daily-2027-03-01", {2, 5, 0, 17});
    DailyRanks::record("taeasy", {1, 5, 0, 8});
    DailyRanks::unsubscribe(ids[0]);
    DailyRanks::unsubscribe(12345);  // not a subscriber: nothing happens
    DailyRanks::record("daily-2027-03-01", {1, 5, 0, 17});
    EXPECT_EQ(heard, (std::vector<std::string>{"a daily-2027-03-01", "b daily-2027-03-01", "c daily-2027-03-01",
                                               "a taeasy", "c taeasy", "c daily-2027-03-01"}));
    // Read inside a call, the rank is already the new one.
    BoardRank seen;
    ids.push_back(DailyRanks::subscribe([&](const std::string& board) { seen = *DailyRanks::of(board); }));
    DailyRanks::record("daily-2027-03-02", {7, 70, 1, 20});
    EXPECT_EQ(seen, (BoardRank{7, 70, 1, 20}));
}

}  // namespace
