#pragma once
// The services kit that talks to a score service (server/API.md) while keeping everything
// on the device as the local kit does. It owns a LocalServicesKit, which still stores the
// scores and achievements, delivers the listener's events and draws the screens, and an
// HttpTransport to the service.
//
// - signIn: signed in on the device at once. The service is asked only when there is
//   something to send or a world board is opened: then the player's token from the
//   kit's storage, or a new player from the service (its token saved before it is used).
//   A start with nothing to send makes no request. Where the address has no service (a
//   404 that is not the service's own), one log line says so and nothing more is sent in
//   that run; the boards stay the device's.
// - submitScoreWithRecord: kept on the device, and the result (board and moves) queued in
//   the outbox; submitScore without a record is kept on the device only. A daily board
//   ("daily-2027-03-01") goes to that date's results, every other to its board's. The
//   service's answer to a result reaches the listener as onBoardRank (the world's rank;
//   the device's own ranks are not reported).
// - incrementEvent("endlessstars", n): a star grant queued in the outbox.
// - unlockAchievement: kept on the device and queued.
// - showLeaderboard: the device's list at once, then the world's ranks when the service
//   answers, or an "offline" heading when it cannot be reached; asked again when a result
//   for that board has been recorded while it is open. Once there is a player and the
//   front end can type, a bar on it shows the player's name and opens an editor for it;
//   the name is sent at once (not through the outbox: when the service cannot be reached
//   the screen says so and the old name stays).
//
// The player (number and name) is kept beside the token, from the sign-up's answer, or
// asked of the service when a token was kept without it.
//
// Every call returns at once. A scheduler callback polls the transport each frame and
// sends what waits, one request at a time (see Outbox for what is kept and how).
//
// Setting it up (the desktop and browser programs, when a score service is configured):
//
//   auto local = corvanta::local_kit::makeLocalServicesKit(db, corvanta::programs::kitTexts());
//   auto kit = std::make_unique<corvanta::network_kit::NetworkServicesKit>(
//       std::move(local), std::move(transport), corvanta::programs::kitTexts());
//   frontEnd.setServicesKit(kit.get());
//   ...
//   frontEnd.setServicesKit(nullptr);               // before the kit goes
//
// The kit must be made after the Director (it schedules itself) and go before it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/GameTables.h"
#include "engine/platform/ServicesKit.h"
#include "platform/local_kit/LocalServicesKit.h"
#include "platform/network_kit/HttpTransport.h"
#include "platform/network_kit/LeaderboardScreen.h"
#include "platform/network_kit/NameEditor.h"
#include "platform/network_kit/Outbox.h"

namespace corvanta::network_kit {

class NetworkServicesKit : public engine::ServicesKit {
public:
    static constexpr const char* kTokenKey = "token";
    // The player's number and name, as the service's JSON object {"id":17,"name":"Ann"}.
    static constexpr const char* kPlayerKey = "player";
    // The counter of incrementEvent that the service records: stars earned in endless play.
    static constexpr const char* kStarsEvent = game_tables::kEndlessStarsCounter;
    // Seconds on a clock that only goes forward; replaceable for tests.
    using Clock = std::function<double()>;
    // 32 random bits a call (idempotency keys and jitter); replaceable for tests.
    using Random = Outbox::Random;

    // `local` and `transport` are owned (never null). `texts` replace the local kit's, so
    // that both show the same words. An empty clock or random source takes the real one.
    NetworkServicesKit(std::unique_ptr<local_kit::LocalServicesKit> local, std::unique_ptr<HttpTransport> transport,
                       local_kit::LocalKitTexts texts, Clock clock = {}, Random random = {});
    ~NetworkServicesKit() override;
    NetworkServicesKit(const NetworkServicesKit&) = delete;
    NetworkServicesKit& operator=(const NetworkServicesKit&) = delete;

    // engine::ServicesKit
    void initPlayServices() override;
    void initRatingPrompt() override;
    void setListener(engine::PlayServicesListener* listener) override;
    void signIn() override;
    void submitScore(const std::string& board, int score) override;
    void submitScoreWithRecord(const std::string& board, int score, const std::string& record) override;
    void incrementEvent(const std::string& name, int steps) override;
    void unlockAchievement(const std::string& name) override;
    void showLeaderboard(const std::string& board) override;
    void showAchievements() override;

    // What it holds (also for tests).
    local_kit::LocalServicesKit& local() { return *local_; }
    const Outbox& outbox() const { return outbox_; }
    bool hasPlayer() const { return !token_.empty(); }
    // The address answered as a plain web server: no score service there, for this run.
    bool serviceMissing() const { return serviceMissing_; }
    // The player's number and name once known.
    const std::optional<protocol::PlayerAnswer>& player() const { return player_; }
    // Seconds until the next attempt after a failure (0 when it may send now).
    double retryIn() const;
    // The state of the open leaderboard screen.
    LeaderboardState leaderboardState() const { return screenState_; }

    // What the scheduler runs each frame: answers in, the next request out.
    void update();

private:
    void send();
    void onSignUp(const HttpResponse& response);
    void onItemAnswer(const HttpResponse& response);
    void retryLater(const HttpResponse& response);
    // Tells the listener where a result stands, from the service's answer to it.
    void reportRank(const std::string& board, const HttpResponse& response);
    // A 404 from a plain web server rather than the service: there is no service there.
    static bool noServiceAt(const HttpResponse& response);
    void serviceIsMissing();  // says so once; nothing more is sent in this run
    // The service does not know the player (a 401): their token goes, a new one signs in.
    void forgetToken();
    void keepPlayer(std::optional<protocol::PlayerAnswer> player);
    // Asks the service who the player is, when a token was kept without that.
    void askPlayer();
    // The name's editor: opened from the bar, sent from OK, answered by the service.
    void editName();
    void sendName(const std::string& text);
    void onNameAnswer(const HttpResponse& response, const std::optional<std::string>& sent);
    bool leaderboardOpen() const;
    // Where the editor's field is on the screen now.
    engine::Rect fieldArea() const;
    // Asks the service for the open leaderboard's world ranks.
    void askWorld();
    void rebuildLeaderboard();
    void redrawLeaderboard();  // rebuilds it when it is open
    double jitter();

    std::unique_ptr<local_kit::LocalServicesKit> local_;
    Clock clock_;
    Random random_;
    Outbox outbox_;
    std::string token_;
    bool wantPlayer_ = false;   // a world board was opened: make a player even with nothing to send
    bool serviceMissing_ = false;  // the address has no score service (for this run)
    bool inFlight_ = false;     // one request of the outbox (or a sign-up) at a time
    int failures_ = 0;          // failed attempts in a row
    int unauthorized_ = 0;      // 401 answers in a row
    double retryAt_ = 0;        // no attempt before this time

    // The open leaderboard screen: which, its state, and the world's answer.
    unsigned screen_ = 0;       // counts the screens opened; an answer for an older one is dropped
    std::string screenBoard_;
    LeaderboardState screenState_ = LeaderboardState::Asking;
    protocol::BoardAnswer world_;

    std::optional<protocol::PlayerAnswer> player_;
    bool askingPlayer_ = false;  // GET /v1/players/me in flight
    NameEditor nameEditor_;

    std::unique_ptr<HttpTransport> transport_;  // last: goes first, with the answers it holds
};

}  // namespace corvanta::network_kit
