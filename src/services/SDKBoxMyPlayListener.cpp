// The services kit's answers, written to the log.
#include "services/SDKBoxMyPlayListener.h"

#include "engine/platform/Platform.h"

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
