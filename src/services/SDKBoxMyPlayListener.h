#pragma once
// Receives the services kit's play-service events and only logs them: the game never
// waits for an answer from the kit and never acts on one.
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
};
