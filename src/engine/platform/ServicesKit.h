#pragma once
// Player services: sign-in, leaderboards, achievements, rating prompt.
// Every call returns at once and never throws; answers come later through the listener.
#include <string>

namespace engine {

class PlayServicesListener {
public:
    virtual ~PlayServicesListener() = default;
    virtual void onConnectionStatusChanged(int /*status*/) {}
    virtual void onScoreSubmitted(const std::string& /*board*/, int /*score*/, bool /*bestAllTime*/,
                                  bool /*bestThisWeek*/, bool /*bestToday*/) {}
    virtual void onIncrementalAchievementUnlocked(const std::string& /*name*/) {}
    virtual void onIncrementalAchievementStep(const std::string& /*name*/, int /*step*/) {}
    virtual void onAchievementUnlocked(const std::string& /*name*/, bool /*newlyUnlocked*/) {}
    // Where a submitted result stands on its board, once the kit knows: the rank (1 the
    // best; equal scores share one; 0 unknown), the players on the board, how many others
    // share the rank, and the fewest moves the board's puzzle can be solved in (0 unknown).
    virtual void onBoardRank(const std::string& /*board*/, int /*rank*/, int /*players*/, int /*tied*/,
                             int /*bestPossible*/) {}
    // Events the game does not handle keep these empty defaults.
    virtual void onMyScore(const std::string& /*board*/, int /*time*/, int /*collection*/, long /*score*/) {}
    virtual void onMyScoreError(const std::string& /*board*/, int /*time*/, int /*collection*/,
                                int /*errorCode*/, const std::string& /*error*/) {}
    virtual void onAchievementsLoaded(bool /*reloadForced*/, const std::string& /*json*/) {}
};

class ServicesKit {
public:
    virtual ~ServicesKit() = default;
    virtual void initPlayServices() = 0;
    virtual void initRatingPrompt() = 0;
    virtual void setListener(PlayServicesListener* listener) = 0;  // not owned
    virtual void signIn() = 0;
    virtual void submitScore(const std::string& board, int score) = 0;
    // A score with the record of how it was reached, which a service can check it by (the
    // moves of a solve, say). A kit that has no use for the record keeps the score alone.
    virtual void submitScoreWithRecord(const std::string& board, int score, const std::string& /*record*/) {
        submitScore(board, score);
    }
    // Adds `steps` to the player's counter `name` (stars earned, say); kits without
    // counters ignore it.
    virtual void incrementEvent(const std::string& /*name*/, int /*steps*/) {}
    virtual void unlockAchievement(const std::string& name) = 0;
    virtual void showLeaderboard(const std::string& board) = 0;
    virtual void showAchievements() = 0;
};

}  // namespace engine
