// Sign-in, scores and achievements passed on to the services kit.
#include "services/SDKBoxBridge.h"

#include "engine/platform/Platform.h"
#include "services/SDKBoxMyPlayListener.h"

void SDKBoxBridge::initializeSDKBox() {
    engine::ServicesKit& kit = engine::Platform::kit();
    kit.initPlayServices();
    kit.initRatingPrompt();
}

void SDKBoxBridge::setPlayListener(SDKBoxMyPlayListener* listener) {
    engine::Platform::kit().setListener(listener);
}

void SDKBoxBridge::signIn() { engine::Platform::kit().signIn(); }

void SDKBoxBridge::openLeaderboard(std::string board) { engine::Platform::kit().showLeaderboard(board); }

void SDKBoxBridge::submitScore(int score, std::string board) {
    engine::Platform::kit().submitScore(board, score);
}

void SDKBoxBridge::submitScore(int score, std::string board, std::string record) {
    engine::Platform::kit().submitScoreWithRecord(board, score, record);
}

void SDKBoxBridge::incrementEvent(std::string name, int steps) { engine::Platform::kit().incrementEvent(name, steps); }

void SDKBoxBridge::unlockAchievement(std::string name) { engine::Platform::kit().unlockAchievement(name); }
