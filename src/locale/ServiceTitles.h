#pragma once
// Every text the services screens show (the game's leaderboards and achievements, the
// headings and buttons), in the device language: English, Chinese or Japanese. The
// application object copies them into the services kit's configuration at start-up.
#include <string>
#include <utility>
#include <vector>

struct ServiceTitles {
    // (identifier, title), in display order.
    std::vector<std::pair<std::string, std::string>> leaderboards;
    std::vector<std::pair<std::string, std::string>> achievements;
    std::string achievementsTitle;  // the achievements screen's title
    std::string unlockedHeading;    // above the unlocked achievements
    std::string lockedHeading;      // above the locked ones
    std::string noScores;           // a leaderboard without scores
    std::string close;              // the close button
};

ServiceTitles serviceTitles();
