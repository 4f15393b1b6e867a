// The services kit's answers, written to the log.
#include "services/SDKBoxMyPlayListener.h"

#include "engine/platform/Platform.h"
#include "services/DailyRanks.h"

void SDKBoxMyPlayListener::onConnectionStatusChanged(int status) {
    engine::log("SDKBoxMyPlayListener::onConnectionStatusChanged: status: %d\n", status);
}

void SDKBoxMyPlayListener::onScoreSubmitted(const std::string& /*board*/, int score, bool /*bestAllTime*/,
                                            bool /*bestThisWeek*/, bool /*bestToday*/) {
    engine::log("SDKBoxMyPlayListener::onScoreSubmitted: score: %d\n", score);
}

void SDKBoxMyPlayListener::onIncrementalAchievementUnlocked(const std::string& /*name*/) {}

void SDKBoxMyPlayListener::onIncrementalAchievementStep(const std::string& /*name*/, int /*step*/) {}

void SDKBoxMyPlayListener::onAchievementUnlocked(const std::string& name, bool newlyUnlocked) {
    engine::log("SDKBoxMyPlayListener::onAchievementUnlocked: %s, %d", name.c_str(), newlyUnlocked ? 1 : 0);
}

void SDKBoxMyPlayListener::onBoardRank(const std::string& board, int rank, int players, int tied, int bestPossible) {
    engine::log("SDKBoxMyPlayListener::onBoardRank: %s: %d of %d (%d tied), best possible %d\n", board.c_str(), rank,
                players, tied, bestPossible);
    DailyRanks::record(board, BoardRank{rank, players, tied, bestPossible});
}
