#pragma once
// The services kits' screen texts from the game's titles, in the player's language:
// for the desktop and browser programs and for the tools that play the game headless.
#include "locale/ServiceTitles.h"
#include "platform/local_kit/LocalServicesKit.h"

namespace corvanta::programs {

inline corvanta::local_kit::LocalKitTexts kitTexts() {
    const ServiceTitles titles = serviceTitles();
    corvanta::local_kit::LocalKitTexts texts;
    texts.leaderboards = titles.leaderboards;
    texts.achievements = titles.achievements;
    texts.achievementsTitle = titles.achievementsTitle;
    texts.unlockedHeading = titles.unlockedHeading;
    texts.lockedHeading = titles.lockedHeading;
    texts.noScores = titles.noScores;
    texts.close = titles.close;
    texts.deviceHeading = titles.deviceHeading;
    texts.worldHeading = titles.worldHeading;
    texts.offlineHeading = titles.offlineHeading;
    texts.youLabel = titles.youLabel;
    texts.numberedPlayer = titles.numberedPlayer;
    texts.nameLabel = titles.nameLabel;
    texts.changeName = titles.changeName;
    texts.nameHint = titles.nameHint;
    texts.ok = titles.ok;
    texts.cancel = titles.cancel;
    texts.nameRefused = titles.nameRefused;
    texts.nameUnreachable = titles.nameUnreachable;
    return texts;
}

}  // namespace corvanta::programs
