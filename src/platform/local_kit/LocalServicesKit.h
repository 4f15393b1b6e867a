#pragma once
// The local stand-in for the services kit. The player is signed in locally at once;
// unlocked achievements and every submitted score are kept in an SQLite database (its
// own tables, beside the settings store's), and the leaderboard and achievements screens
// are overlays drawn with the engine above everything in the running scene.
//
// Listener events are delivered on the next frame, never inside the call that causes
// them. Nothing here blocks, throws or knows the game: the titles it shows come from
// LocalKitTexts, which the game fills in its own language at start-up.
//
// Setting it up (the application object, at start-up, once the platform services with
// the device language are installed):
//
//   local_kit::LocalKitTexts texts;                 // English defaults
//   texts.leaderboards = ...;                       // (name, title) in the game's language;
//   texts.achievements = ...;                       // the game's serviceTitles() has them
//   texts.close = ...;
//   auto kit = local_kit::makeLocalServicesKit(store.database(), texts);
//   services.kit = kit.get();                       // engine::PlatformServices
//   engine::Platform::install(services);
//
// The kit must outlive its installation (keep the unique_ptr next to the store) and the
// database handle must outlive the kit.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/ServicesKit.h"

struct sqlite3;

namespace engine {
class Node;
}

namespace local_kit {

struct OverlayContent;
class KitStorage;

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

    // The overlay in the running scene, or null when none is open.
    engine::Node* openOverlay() const;
    void closeOverlay();

    void setClock(Clock clock);

    const LocalKitTexts& texts() const { return texts_; }
    void setTexts(LocalKitTexts texts) { texts_ = std::move(texts); }

private:
    void post(std::function<void(engine::PlayServicesListener&)> event);
    void deliver();
    void openScreen(const OverlayContent& content);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    LocalKitTexts texts_;
    engine::PlayServicesListener* listener_ = nullptr;
    bool signedIn_ = false;
    bool ratingReady_ = false;
};

// The factory the application object uses (see the example above).
std::unique_ptr<LocalServicesKit> makeLocalServicesKit(sqlite3* db, LocalKitTexts texts);

}  // namespace local_kit
