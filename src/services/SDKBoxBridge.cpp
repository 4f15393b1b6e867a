// Sign-in, scores and achievements passed on to the services kit.
#include "services/SDKBoxBridge.h"

#include <cstdlib>
#include <ctime>

#include "engine/platform/Platform.h"
#include "services/SDKBoxMyPlayListener.h"

void SDKBoxBridge::initializeSDKBox() {
    srand48(static_cast<long>(std::time(nullptr)));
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

void SDKBoxBridge::unlockAchievement(std::string name) { engine::Platform::kit().unlockAchievement(name); }
