#pragma once
// The local services kit's screen texts from the game's titles, in the player's language:
// for the desktop game and for the programs that play it headless.
#include "locale/ServiceTitles.h"
#include "platform/local_kit/LocalServicesKit.h"

namespace corvanta::app {

inline local_kit::LocalKitTexts kitTexts() {
    const ServiceTitles titles = serviceTitles();
    local_kit::LocalKitTexts texts;
    texts.leaderboards = titles.leaderboards;
    texts.achievements = titles.achievements;
    texts.achievementsTitle = titles.achievementsTitle;
    texts.unlockedHeading = titles.unlockedHeading;
    texts.lockedHeading = titles.lockedHeading;
    texts.noScores = titles.noScores;
    texts.close = titles.close;
    return texts;
}

}  // namespace corvanta::app
