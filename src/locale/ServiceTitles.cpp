#include "locale/ServiceTitles.h"

#include "locale/LocalString.h"

ServiceTitles serviceTitles() {
    ServiceTitles t;
    t.leaderboards = {
        {"taeasy", LocalString::fromEn("EASY")},
        {"tamedium", LocalString::fromEn("MEDIUM")},
        {"tahard", LocalString::fromEn("HARD")},
        {"tavhard", LocalString::fromEn("V.HARD")},
    };
    // The game has no translations of these: they stay English (and are not looked up,
    // which would only log them as missing).
    t.achievements = {
        {"stagemodeclear", "50 Stages Cleared"},
        {"endless20", "20 Endless Stars"},
        {"endless50", "50 Endless Stars"},
        {"endless100", "100 Endless Stars"},
        {"endless200", "200 Endless Stars"},
    };
    t.close = LocalString::fromEn("Back");
    t.unlockedHeading = LocalString::fromEn("Achievement Unlocked");
    return t;
}
