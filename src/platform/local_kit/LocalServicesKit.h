#pragma once
// The local stand-in for the services kit. The player is signed in locally at once;
// unlocked achievements and every submitted score are kept in an SQLite database (its
// own tables, beside the settings store's), and the leaderboard and achievements screens
// are overlays drawn with the engine above everything in the running scene.
//
// Listener events are delivered on the next frame, never inside the call that causes
// them. Nothing here blocks, throws or knows the game: the titles it shows come from
// LocalKitTexts, which the program that sets it up fills from the game's titles
// (programs/KitTexts.h).
//
// Setting it up (desktop/main.cpp, at start-up, once the front end with the device
// language has started):
//
//   auto kit = corvanta::local_kit::makeLocalServicesKit(frontEnd.store().database(), kitTexts());
//   frontEnd.setServicesKit(kit.get());             // engine::Platform::kit() from now on
//   ...                                             // the game runs
//   frontEnd.setServicesKit(nullptr);               // before the kit goes
//
// The kit must outlive its installation (keep the unique_ptr next to the store) and the
// database handle must outlive the kit.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/ServicesKit.h"
#include "platform/local_kit/KitOverlay.h"

struct sqlite3;

namespace engine {
class Node;
}

namespace corvanta::local_kit {

class KitStorage;

// How far an achievement is: the image beside it, the count that unlocks it and the text
// of the progress ("%d / %d stars": the count now, then the goal).
struct AchievementGoal {
    std::string icon;
    int target = 0;
    std::string progress = "%d / %d";
};

// "1st", or with others of the same score "1st, with 1,203 others" (English).
std::string englishRank(long long rank, long long others);
// A count with its thousands grouped: 1203 as "1,203".
std::string groupedNumber(long long value);
// `format` with its first %d replaced by `a` and its second by `b` (grouped).
std::string formatCounts(const std::string& format, long long a, long long b = 0);

// Everything the overlays show in words. Pairs are (name, title) in display order; a
// name that is not listed is shown as its own title.
struct LocalKitTexts {
    std::vector<std::pair<std::string, std::string>> leaderboards;
    std::vector<std::pair<std::string, std::string>> achievements;
    std::string achievementsTitle = "Achievements";
    std::string unlockedHeading = "Unlocked";
    std::string lockedHeading = "Locked";
    std::string noScores = "No scores yet";
    std::string close = "Close";
    std::string font = "Arial";  // a system font family
    // The leaderboard's headings when a score service is asked too (the network kit).
    std::string deviceHeading = "On this device";
    std::string worldHeading = "World";
    std::string offlineHeading = "Offline: scores on this device";
    std::string youLabel = "You";                // the player's own row on the world list
    std::string numberedPlayer = "Player %d";    // a player without a name; %d is the number
    // Setting the player's name on the leaderboard (the network kit).
    std::string nameLabel = "Your name";
    std::string changeName = "Change";
    std::string nameHint = "1 to 24 letters, digits, spaces and ' - . ·; empty for no name";
    std::string ok = "OK";
    std::string cancel = "Cancel";
    std::string nameRefused = "This name cannot be used: 1 to 24 letters, digits, spaces and ' - . ·, please.";
    std::string nameUnreachable = "The score service could not be reached; your name is unchanged.";
    // A board's rows: the rank (others: how many more players hold the same score) and the moves.
    std::function<std::string(long long rank, long long others)> rank = englishRank;
    std::string moves = "%d moves";
    // Under a board's title: the fewest moves its puzzle can be solved in (from bestMoves).
    std::string bestPossible = "Best possible: %d moves";
    std::map<std::string, int> bestMoves;
    // The fewest moves of a board that bestMoves does not list (a daily board, whose puzzle
    // depends on its date); 0 or empty when not known.
    std::function<int(const std::string& board)> bestMovesOf;
    // The achievements' images and goals, and how far the player is now (empty: no progress shown).
    std::map<std::string, AchievementGoal> goals;
    std::function<int(const std::string& achievement)> progress;
};

// One stored score.
struct ScoreEntry {
    int score = 0;
    long long submittedAt = 0;  // seconds since the epoch
};

class LocalServicesKit : public engine::ServicesKit {
public:
    // The z-order of the overlays in the running scene: above the message boxes (99999).
    static constexpr int kOverlayZ = 1000000;
    static constexpr const char* kOverlayName = "localKitOverlay";
    static constexpr int kShownScores = 10;  // best scores listed on a leaderboard
    // The status sent to onConnectionStatusChanged once the player is signed in.
    static constexpr int kStatusSignedIn = 1;
    // Seconds since the epoch; replaceable for tests.
    using Clock = std::function<long long()>;

    // db: an open SQLite database that outlives the kit (not owned), or null for a kit
    // that keeps everything in memory for the run.
    LocalServicesKit(sqlite3* db, LocalKitTexts texts);
    // Opens (or creates) the database file at `path` and owns it; in memory when the
    // file cannot be opened (one log line).
    LocalServicesKit(const std::string& path, LocalKitTexts texts);
    // Keeps its records in the given storage (owned; never null).
    LocalServicesKit(std::unique_ptr<KitStorage> storage, LocalKitTexts texts);
    ~LocalServicesKit() override;
    LocalServicesKit(const LocalServicesKit&) = delete;
    LocalServicesKit& operator=(const LocalServicesKit&) = delete;

    // engine::ServicesKit
    void initPlayServices() override;
    void initRatingPrompt() override;
    void setListener(engine::PlayServicesListener* listener) override;
    void signIn() override;
    // Kept on the device; then onBoardRank tells where the score stands among the board's
    // scores on this device (each a row of its leaderboard, as the screen shows them).
    void submitScore(const std::string& board, int score) override;
    void unlockAchievement(const std::string& name) override;
    void showLeaderboard(const std::string& board) override;
    void showAchievements() override;

    // What is stored (also for tests).
    bool isSignedIn() const { return signedIn_; }
    bool isRatingPromptReady() const { return ratingReady_; }
    bool isAchievementUnlocked(const std::string& name) const;
    std::vector<std::string> unlockedAchievements() const;  // in order of unlocking
    // The best (smallest move count first) scores of a board, at most `limit`.
    std::vector<ScoreEntry> bestScores(const std::string& board, int limit) const;
    int scoreCount(const std::string& board) const;

    // The rows of a board's best scores on this device (rank, moves, date; equal counts
    // share a rank, and a second line says how many others hold it), or the one "no
    // scores" row.
    std::vector<OverlayRow> leaderboardRows(const std::string& board) const;
    // A board's title on its leaderboard screen, and the line under it (its best possible count).
    std::string leaderboardTitle(const std::string& board) const;
    std::string leaderboardSubtitle(const std::string& board) const;
    // The fewest moves a board's puzzle can be solved in, from the texts; 0 when not known.
    int bestPossible(const std::string& board) const;
    // Whether submitScore reports the device's rank (on by default). A kit that has the
    // world's ranks to tell turns it off.
    void setRanksOnDevice(bool on) { ranksOnDevice_ = on; }
    // Delivers a listener event on the next frame, as the kit's own are (for kits built on this one).
    void postEvent(std::function<void(engine::PlayServicesListener&)> event) { post(std::move(event)); }
    // The achievements screen's rows: the unlocked with their dates, then the locked with
    // how far the player is.
    std::vector<OverlayRow> achievementRows() const;

    // Opens a screen of the given content in place of any open one (for kits built on this one).
    void openScreen(const OverlayContent& content);
    // The overlay in the running scene, or null when none is open.
    engine::Node* openOverlay() const;
    void closeOverlay();

    // Where the records are kept; a kit built on this one keeps its own values there too.
    KitStorage& storage();

    void setClock(Clock clock);

    const LocalKitTexts& texts() const { return texts_; }
    void setTexts(LocalKitTexts texts) { texts_ = std::move(texts); }

private:
    void post(std::function<void(engine::PlayServicesListener&)> event);
    void deliver();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    LocalKitTexts texts_;
    engine::PlayServicesListener* listener_ = nullptr;
    bool signedIn_ = false;
    bool ratingReady_ = false;
    bool ranksOnDevice_ = true;
};

// The factory the desktop program uses (see the example above).
std::unique_ptr<LocalServicesKit> makeLocalServicesKit(sqlite3* db, LocalKitTexts texts);

}  // namespace corvanta::local_kit
