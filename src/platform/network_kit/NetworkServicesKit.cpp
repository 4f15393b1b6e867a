#include "platform/network_kit/NetworkServicesKit.h"

#include <chrono>
#include <random>

#include "engine/Engine.h"
#include "platform/local_kit/KitStorage.h"
#include "platform/network_kit/NameRule.h"
#include "platform/network_kit/RetryDelay.h"
#include "platform/network_kit/ServiceProtocol.h"

namespace corvanta::network_kit {

namespace {

constexpr const char* kUpdateKey = "networkKitUpdate";

// Seconds with their fraction, so 2500 ms on the steady clock reads as 2.5. The starting point is
// arbitrary: the values serve for differences and comparisons within one run and must not be
// stored.
NetworkServicesKit::Clock steadyClock() {
    return [] {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    };
}

// The device sits behind a shared_ptr because std::random_device cannot be copied, while a
// std::function needs a callable that can. Copies of the returned function draw from the same
// device.
NetworkServicesKit::Random deviceRandom() {
    auto device = std::make_shared<std::random_device>();
    return [device] { return static_cast<uint32_t>((*device)()); };
}

}  // namespace

NetworkServicesKit::NetworkServicesKit(std::unique_ptr<local_kit::LocalServicesKit> local,
                                       std::unique_ptr<HttpTransport> transport, local_kit::LocalKitTexts texts,
                                       Clock clock, Random random)
    : local_(std::move(local)),
      clock_(clock ? std::move(clock) : steadyClock()),
      random_(random ? std::move(random) : deviceRandom()),
      outbox_(local_->storage(), [this] { return random_(); }),
      nameEditor_({[this] {
                       // The field changed: drawn again while its screen is open.
                       if (leaderboardOpen()) {
                           rebuildLeaderboard();
                       } else {
                           nameEditor_.close();
                       }
                   },
                   [this](const std::string& text) { sendName(text); },
                   [this] { redrawLeaderboard(); }}),
      transport_(std::move(transport)) {
    local_->setTexts(std::move(texts));
    // The ranks it reports are the world's, from the service's answers.
    local_->setRanksOnDevice(false);
    token_ = local_->storage().loadText(kTokenKey).value_or("");
    if (!token_.empty()) player_ = protocol::readPlayerText(local_->storage().loadText(kPlayerKey).value_or(""));
    engine::Director::getInstance()->getScheduler()->schedule([this](float) { update(); }, this, 0,
                                                              engine::Scheduler::REPEAT_FOREVER, 0, false,
                                                              kUpdateKey);
}

NetworkServicesKit::~NetworkServicesKit() {
    // The scheduled callback holds a bare `this`, so it has to be gone before the members are.
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    // The open leaderboard's buttons call this kit.
    if (leaderboardOpen()) local_->closeOverlay();
}

// ---------------------------------------------------------------------------------------
// Calls of the game

void NetworkServicesKit::initPlayServices() { local_->initPlayServices(); }

void NetworkServicesKit::initRatingPrompt() { local_->initRatingPrompt(); }

void NetworkServicesKit::setListener(engine::PlayServicesListener* listener) { local_->setListener(listener); }

// Signed in on the device at once; the service only once there is something to send or
// a world board is opened (see send), so a start with nothing to send asks nothing of it.
void NetworkServicesKit::signIn() { local_->signIn(); }

void NetworkServicesKit::submitScore(const std::string& board, int score) { local_->submitScore(board, score); }

void NetworkServicesKit::submitScoreWithRecord(const std::string& board, int score, const std::string& record) {
    local_->submitScore(board, score);
    // The local kit has the score by now; what is missing here only keeps the result out of the
    // outbox.
    if (board.empty() || record.empty()) {
        engine::log("network kit: a score without a board or moves is kept on this device only\n");
        return;
    }
    outbox_.add(OutboxItem::result(board, record));
}

void NetworkServicesKit::incrementEvent(const std::string& name, int steps) {
    if (name != kStarsEvent) {
        engine::log("network kit: the service keeps no counter \"%s\"\n", name.c_str());
        return;
    }
    // A grant of zero or fewer stars is dropped before it takes a place in the queue.
    if (steps <= 0) return;
    outbox_.add(OutboxItem::starGrant(steps));
}

void NetworkServicesKit::unlockAchievement(const std::string& name) {
    local_->unlockAchievement(name);
    // A repeated unlock is queued again as an item with its own key; nothing here looks for
    // duplicates.
    if (!name.empty()) outbox_.add(OutboxItem::achievement(name));
}

void NetworkServicesKit::showAchievements() {
    ++screen_;  // an answer for a leaderboard opened before is not shown over it
    // An empty board makes leaderboardOpen() false, so late answers and editor changes do not draw
    // a leaderboard over the achievements, which are an overlay too.
    screenBoard_.clear();
    nameEditor_.close();
    local_->showAchievements();
}

// ---------------------------------------------------------------------------------------
// The leaderboard screen

void NetworkServicesKit::showLeaderboard(const std::string& board) {
    ++screen_;
    screenBoard_ = board;
    screenState_ = serviceMissing_ ? LeaderboardState::Offline : LeaderboardState::Asking;
    world_ = {};
    nameEditor_.close();
    rebuildLeaderboard();
    if (serviceMissing_) return;
    wantPlayer_ = true;  // a world board: the player signs in to the service (for the name bar)
    askWorld();
    askPlayer();
}

// Both halves are needed: screenBoard_ keeps its value after the player closes the overlay, and an
// open overlay may be the achievements.
bool NetworkServicesKit::leaderboardOpen() const { return !screenBoard_.empty() && local_->openOverlay(); }

void NetworkServicesKit::askWorld() {
    const unsigned screen = screen_;
    transport_->send(protocol::readBoard(screenBoard_, protocol::kTopEntries, token_),
                     [this, screen](const HttpResponse& response) {
                         // Only for the screen still open: a later screen asked again.
                         if (screen != screen_ || !local_->openOverlay()) return;
                         std::optional<protocol::BoardAnswer> answer = protocol::readBoard(response);
                         if (answer) {
                             world_ = std::move(*answer);
                             screenState_ = LeaderboardState::World;
                         } else if (noServiceAt(response)) {
                             serviceIsMissing();
                             screenState_ = LeaderboardState::Offline;
                         } else {
                             engine::log("network kit: no world leaderboard for %s (%d %s)\n", screenBoard_.c_str(),
                                         response.status,
                                         response.status ? protocol::errorCode(response).c_str()
                                                         : response.error.c_str());
                             // A world list already shown stays; without one, the device's is all there is.
                             if (screenState_ != LeaderboardState::World) screenState_ = LeaderboardState::Offline;
                         }
                         rebuildLeaderboard();
                     });
}

void NetworkServicesKit::redrawLeaderboard() {
    if (leaderboardOpen()) rebuildLeaderboard();
}

void NetworkServicesKit::rebuildLeaderboard() {
    const local_kit::LocalKitTexts& texts = local_->texts();
    local_kit::OverlayContent content;
    content.title = local_->leaderboardTitle(screenBoard_);
    content.subtitle = local_->leaderboardSubtitle(screenBoard_);
    content.close = texts.close;
    content.font = texts.font;
    content.rows = leaderboardRows(texts, screenState_, local_->leaderboardRows(screenBoard_), &world_);
    if (nameEditor_.isOpen()) {
        local_kit::OverlayEditor editor = nameEditorPanel(texts, nameEditor_);
        const engine::Rect field = fieldArea();
        editor.onField = [this, field] { nameEditor_.resume(field); };
        editor.onOk = [this] { nameEditor_.accept(); };
        editor.onCancel = [this] { nameEditor_.cancel(); };
        content.editor = std::move(editor);
    } else if (player_ && !token_.empty() && engine::Platform::textInput().available()) {
        content.action = nameBar(texts, *player_);
        content.action->onTap = [this] { editName(); };
    }
    // Closed by the player: the editing ends with it.
    content.onClose = [this] { nameEditor_.close(); };
    local_->openScreen(content);
}

// ---------------------------------------------------------------------------------------
// The player and their name

void NetworkServicesKit::keepPlayer(std::optional<protocol::PlayerAnswer> player) {
    player_ = std::move(player);
    // Having no player is stored as an empty text, so that the name of a forgotten player does not
    // come back on the next start.
    if (!local_->storage().saveText(kPlayerKey, player_ ? protocol::playerText(*player_) : "")) {
        engine::log("network kit: the player's name could not be kept; it is asked again next time\n");
    }
}

void NetworkServicesKit::askPlayer() {
    // Asks at most once at a time, and not at all when there is no token to ask with or the player
    // is already known. That makes it cheap to call from signIn() and from each opening of a
    // leaderboard.
    if (token_.empty() || player_ || askingPlayer_) return;
    askingPlayer_ = true;
    const std::string token = token_;
    transport_->send(protocol::readPlayer(token), [this, token](const HttpResponse& response) {
        askingPlayer_ = false;
        // This comes before the 401 check, so a late refusal of an old token cannot throw away the
        // new one.
        if (token != token_) return;  // another player since
        if (std::optional<protocol::PlayerAnswer> player = protocol::readPlayer(response)) {
            keepPlayer(std::move(player));
            // With the editor open the bar is not on the screen, so there is nothing to redraw.
            if (leaderboardOpen() && !nameEditor_.isOpen()) rebuildLeaderboard();
            return;
        }
        if (response.status == 401) {
            forgetToken();
            return;
        }
        engine::log("network kit: could not ask who the player is (%d %s)\n", response.status,
                    response.status ? protocol::errorCode(response).c_str() : response.error.c_str());
    });
}

void NetworkServicesKit::editName() {
    if (!player_ || !leaderboardOpen()) return;
    nameEditor_.open(player_->name.value_or(""), fieldArea());
}

engine::Rect NetworkServicesKit::fieldArea() const {
    const engine::Director* director = engine::Director::getInstance();
    return local_kit::overlayGeometry(director->getVisibleSize(), director->getVisibleOrigin()).editField;
}

void NetworkServicesKit::sendName(const std::string& text) {
    const NameCheck check = checkName(text);
    if (check == NameCheck::Refused || token_.empty()) {
        // Without a token the name cannot be sent at all, so Unreachable wins even over a name
        // that breaks the rule.
        nameEditor_.setMessage(token_.empty() ? NameEditor::Message::Unreachable : NameEditor::Message::Refused);
        redrawLeaderboard();
        return;
    }
    // A missing name asks the service to remove the current one; text of spaces alone ends up here
    // too.
    const std::optional<std::string> name = check == NameCheck::Remove ? std::nullopt : std::optional<std::string>(text);
    nameEditor_.setSending(true);
    redrawLeaderboard();
    const std::string token = token_;
    transport_->send(protocol::setName(name, token), [this, token, name](const HttpResponse& response) {
        if (token != token_) {
            // Another player since: the name was not theirs, and their editor starts afresh.
            nameEditor_.close();
            redrawLeaderboard();
            return;
        }
        onNameAnswer(response, name);
    });
}

void NetworkServicesKit::onNameAnswer(const HttpResponse& response, const std::optional<std::string>& sent) {
    nameEditor_.setSending(false);
    const int status = response.status;
    if (protocol::isSuccess(status)) {
        // The service's answer says what it keeps; the name sent when it cannot be read.
        std::optional<protocol::PlayerAnswer> player = protocol::readPlayer(response);
        // When the answer cannot be read, the known number is kept, or 0 if there is none, and the
        // sent name stands in for the service's version.
        if (!player) player = protocol::PlayerAnswer{player_ ? player_->id : 0, sent};
        keepPlayer(player);
        // The ranks already on the screen take the new name at once; askWorld() below then fetches
        // the service's own list.
        renamePlayer(world_, player->name);
        nameEditor_.close();
        if (leaderboardOpen()) {
            rebuildLeaderboard();
            askWorld();
        }
        return;
    }
    if (status == 401) {
        forgetToken();
        nameEditor_.close();
        redrawLeaderboard();
        return;
    }
    engine::log("network kit: the name was not taken (%d %s)\n", status,
                status ? protocol::errorCode(response).c_str() : response.error.c_str());
    // A 400 is the service's judgement of the name; anything else leaves it unknown.
    nameEditor_.setMessage(status == 400 ? NameEditor::Message::Refused : NameEditor::Message::Unreachable);
    if (leaderboardOpen() && nameEditor_.isOpen()) rebuildLeaderboard();
}

// ---------------------------------------------------------------------------------------
// Sending, one request at a time

double NetworkServicesKit::retryIn() const { return std::max(0.0, retryAt_ - clock_()); }

// Dividing by 2^32 gives a value from 0 up to but not including 1: 0x80000000 becomes 0.5, and the
// largest word stays just below 1.
double NetworkServicesKit::jitter() { return static_cast<double>(random_()) / 4294967296.0; }

void NetworkServicesKit::update() {
    transport_->poll();
    if (serviceMissing_ || inFlight_ || clock_() < retryAt_) return;
    send();
}

bool NetworkServicesKit::noServiceAt(const HttpResponse& response) {
    // The service answers an unknown path with its own error code; a plain web server
    // (a static host without the service) with a page of its own.
    return response.status == 404 && protocol::errorCode(response).empty();
}

void NetworkServicesKit::serviceIsMissing() {
    if (serviceMissing_) return;
    serviceMissing_ = true;
    engine::log("network kit: no score service at this address; scores stay on this device\n");
}

void NetworkServicesKit::send() {
    if (token_.empty()) {
        if (!wantPlayer_ && outbox_.empty()) return;
        inFlight_ = true;
        transport_->send(protocol::signUp(), [this](const HttpResponse& response) { onSignUp(response); });
        return;
    }
    if (outbox_.empty()) return;
    // The item stays at the front until its answer is handled. Additions go to the back, so
    // onItemAnswer() finds the same item there, and a retry repeats it with the same key.
    const OutboxItem& item = outbox_.front();
    HttpRequest request;
    switch (item.kind) {
        case OutboxItem::Kind::Result: request = protocol::submitResult(item.board, item.moves, item.key, token_); break;
        case OutboxItem::Kind::Stars: request = protocol::grantStars(item.stars, item.key, token_); break;
        case OutboxItem::Kind::Achievement: request = protocol::unlockAchievement(item.name, item.key, token_); break;
    }
    // Set before the call, so that a transport answering from inside send() would not have its
    // reset overwritten.
    inFlight_ = true;
    transport_->send(std::move(request), [this](const HttpResponse& response) { onItemAnswer(response); });
}

void NetworkServicesKit::onSignUp(const HttpResponse& response) {
    inFlight_ = false;
    const std::optional<protocol::SignUpAnswer> answer = protocol::readSignUp(response);
    if (!answer && noServiceAt(response)) {
        // Nothing is sent in this run; what waits is kept for a run that finds a service.
        serviceIsMissing();
        return;
    }
    if (!answer) {
        retryLater(response);
        return;
    }
    // Kept before it is used, so that nothing is recorded for a player this device forgets.
    if (!local_->storage().saveText(kTokenKey, answer->token)) {
        engine::log("network kit: the new player's token could not be kept; it is used for this run only\n");
    }
    token_ = answer->token;
    // Without the player's number the service is asked for it when the screen needs it.
    keepPlayer(answer->playerId > 0 ? std::optional(protocol::PlayerAnswer{answer->playerId, answer->name}) : std::nullopt);
    if (leaderboardOpen() && !nameEditor_.isOpen()) rebuildLeaderboard();
    failures_ = 0;
    retryAt_ = 0;
    engine::log("network kit: signed in as a new player (%lld)\n", answer->playerId);
}

void NetworkServicesKit::onItemAnswer(const HttpResponse& response) {
    inFlight_ = false;
    if (outbox_.empty()) return;
    const int status = response.status;
    if (protocol::isSuccess(status)) {
        // A result for the board on the screen changes its ranks: ask again.
        const bool result = outbox_.front().kind == OutboxItem::Kind::Result;
        const std::string board = outbox_.front().board;
        const bool onScreen = result && board == screenBoard_ && local_->openOverlay();
        outbox_.removeFront();
        if (result) reportRank(board, response);
        if (onScreen) askWorld();
        failures_ = 0;
        unauthorized_ = 0;
        retryAt_ = 0;
        return;
    }
    if (status == 401) {
        // The service does not know this player (any more): a new one, and the same item again.
        forgetToken();
        if (++unauthorized_ > 1) retryLater(response);
        return;
    }
    if (protocol::isRetryable(status)) {
        retryLater(response);
        return;
    }
    engine::log("network kit: the service refused %s (%d %s); not sent again\n", outbox_.front().describe().c_str(),
                status, protocol::errorCode(response).c_str());
    outbox_.removeFront();
    failures_ = 0;
    retryAt_ = 0;
}

void NetworkServicesKit::reportRank(const std::string& board, const HttpResponse& response) {
    // Taken even when its body cannot be read: the result is in, its rank unknown (0).
    const protocol::ResultAnswer answer = protocol::readResult(response).value_or(protocol::ResultAnswer{});
    // A service that does not send the board's best possible count: the one the game knows.
    const int bestPossible = answer.bestPossible > 0 ? answer.bestPossible : local_->bestPossible(board);
    const int rank = answer.rank, players = answer.players, tied = answer.tied;
    local_->postEvent([board, rank, players, tied, bestPossible](engine::PlayServicesListener& l) {
        l.onBoardRank(board, rank, players, tied, bestPossible);
    });
}

void NetworkServicesKit::retryLater(const HttpResponse& response) {
    ++failures_;
    // Status 0 means that no response came, so there is no wait requested by the service and -1 is
    // passed instead. The failure is counted first, so the first one gives retryDelaySeconds() a
    // 1.
    const int retryAfter = response.status == 0 ? -1 : response.retryAfterSeconds;
    const double delay = retryDelaySeconds(failures_, jitter(), retryAfter);
    retryAt_ = clock_() + delay;
    engine::log("network kit: no answer from the service (%d %s); trying again in %.0f s\n", response.status,
                response.status ? protocol::errorCode(response).c_str() : response.error.c_str(), delay);
}

// The outbox is left alone: what still waits is sent for the player who signs in next. Clearing
// token_ also makes callbacks that captured the old one drop their answers.
void NetworkServicesKit::forgetToken() {
    engine::log("network kit: the service does not know this player; signing in as a new one\n");
    token_.clear();
    local_->storage().saveText(kTokenKey, "");
    keepPlayer(std::nullopt);
}

}  // namespace corvanta::network_kit
