#pragma once
// The game's single door to the services kit (sign-in, leaderboards, achievements,
// rating prompt). Every operation is one non-blocking call into engine::Platform::kit()
// with its arguments unchanged; nothing is reported back.
//
// The names of the leaderboards and achievements are in ServiceIds.h.
#include <string>

class SDKBoxMyPlayListener;

class SDKBoxBridge {
public:
    // Once at start-up, before the first scene: seeds the shared random generator (with
    // the current time unless a fixed seed is set), then initialises the kit's play services and rating prompt.
    static void initializeSDKBox();
    static void setPlayListener(SDKBoxMyPlayListener* listener);
    static void signIn();
    static void openLeaderboard(std::string board);
    static void submitScore(int score, std::string board);
    // A score with the record of how it was reached (a time-attack solve's moves as
    // move_record text), which a score service checks it by.
    static void submitScore(int score, std::string board, std::string record);
    // Adds `steps` to the player's counter `name` (ServiceIds.h).
    static void incrementEvent(std::string name, int steps);
    static void unlockAchievement(std::string name);
};
