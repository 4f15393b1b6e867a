#pragma once
// Every text the services screens show (the game's leaderboards and achievements, the
// headings and buttons), in the device language: English, Chinese or Japanese. The
// desktop program hands them to the local services kit at start-up (programs/KitTexts.h).
#include <functional>
#include <map>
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
    // The leaderboard with a score service: its sections and the names on the world list.
    std::string deviceHeading;      // the scores kept on this device
    std::string worldHeading;       // the world's ranks
    std::string offlineHeading;     // the device's scores when the service cannot be reached
    std::string youLabel;           // the player's own row
    std::string numberedPlayer;     // a player without a name; %d is the number
    // Setting the player's name on the leaderboard.
    std::string nameLabel;          // above the name
    std::string changeName;         // the button that opens the editor
    std::string nameHint;           // the rule, under the field
    std::string ok, cancel;         // the editor's buttons
    std::string nameRefused;        // the service (or the kit) refused the name: the rule again
    std::string nameUnreachable;    // the name could not be sent
    // A board's rows: "1st", or "1st, with 1,203 others" when others hold the same score.
    std::function<std::string(long long rank, long long others)> rank;
    std::string moves;              // a move count; %d is the number
    std::string bestPossible;       // under a board's title; %d is its puzzle's fewest moves
    std::map<std::string, int> bestMoves;  // each time-attack board's fewest moves
    // Each achievement's image, the count that unlocks it, and its progress text ("%d / %d stars").
    struct Goal {
        std::string icon;
        int target = 0;
        std::string progress;
    };
    std::map<std::string, Goal> goals;
};

// A rank in the device language, as `ServiceTitles::rank` says it; counts grouped by thousands.
std::string rankText(const std::string& language, long long rank, long long others);

ServiceTitles serviceTitles();
