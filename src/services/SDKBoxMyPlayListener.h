#pragma once
// Receives the services kit's play-service events and logs them; the game never waits for
// an answer from the kit. A result's rank on its board is kept in DailyRanks for the
// screens that show it.
#include <string>

#include "engine/platform/ServicesKit.h"

class SDKBoxMyPlayListener : public engine::PlayServicesListener {
public:
    void onConnectionStatusChanged(int status) override;
    void onScoreSubmitted(const std::string& board, int score, bool bestAllTime, bool bestThisWeek,
                          bool bestToday) override;
    void onIncrementalAchievementUnlocked(const std::string& name) override;
    void onIncrementalAchievementStep(const std::string& name, int step) override;
    void onAchievementUnlocked(const std::string& name, bool newlyUnlocked) override;
    void onBoardRank(const std::string& board, int rank, int players, int tied, int bestPossible) override;
};
