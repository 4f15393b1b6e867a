#pragma once
// The names the services screens show for the game's leaderboards and achievements, in
// the device language where the game has a text for it, otherwise in English. The
// desktop program hands them to the local services kit at start-up (desktop/KitTexts.h).
#include <string>
#include <utility>
#include <vector>

struct ServiceTitles {
    // (identifier, title), in display order.
    std::vector<std::pair<std::string, std::string>> leaderboards;
    std::vector<std::pair<std::string, std::string>> achievements;
    std::string close;            // the close button
    std::string unlockedHeading;  // above the unlocked achievements
};

ServiceTitles serviceTitles();
