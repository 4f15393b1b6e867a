/*
 * Drives a kit that sends a game's results, stars, unlocks and board questions to a score service,
 * against a fake of that service. Kits are built on a Device and a FakeScoreService that outlive
 * them, so a second kit stands for a restart. What the game reports goes into a kept outbox, the
 * first need signs up a player, and items leave one at a time, each answer removing, keeping or
 * delaying the one in front. The retry clock moves only when `run` adds to `now`, and answers need
 * the frames it steps. Protocol and outbox texts are also tested without a kit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "platform/local_kit/KitStorage.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/StorageArea.h"
#include "platform/web/WebKitStorage.h"
#else
#include "platform/local_kit/KitDatabase.h"
#endif
#include "platform/local_kit/LocalServicesKit.h"
#include "platform/network_kit/NetworkServicesKit.h"
#include "platform/network_kit/Outbox.h"
#include "platform/network_kit/RetryDelay.h"
#include "platform/network_kit/ServiceProtocol.h"
#include "ScriptedTransport.h"
#include "support/EngineTestEnv.h"

namespace {

using corvanta::local_kit::LocalKitTexts;
using corvanta::local_kit::LocalServicesKit;
using corvanta::network_kit::NetworkServicesKit;
using corvanta::network_kit::Outbox;
using corvanta::network_kit::OutboxItem;
using netkittest::FakeScoreService;
using netkittest::ScriptedTransport;
using corvanta::network_kit::HttpResponse;

// What outlives a kit, as the device does: a database file on the desktop, the page's
// storage (here a map) in the browser. A kit opened on it again is the game started again.
class Device {
public:
#ifdef __EMSCRIPTEN__
    std::unique_ptr<corvanta::local_kit::KitStorage> open() {
        return std::make_unique<corvanta::web::WebKitStorage>(area_);
    }
    void wipe() { area_.values().clear(); }

private:
    corvanta::web::MemoryStorageArea area_;
#else
    Device() {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvanta-netkit-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters in `pattern` itself, so on success
        // `pattern` is already the directory's name; that is also why it needs a writable string.
        dir_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~Device() {
        std::error_code ignored;
        // The overload with an error code does not throw on a file system error, which matters in
        // a destructor.
        std::filesystem::remove_all(dir_, ignored);
    }
    std::unique_ptr<corvanta::local_kit::KitStorage> open() {
        return std::make_unique<corvanta::local_kit::KitDatabase>(dir_ + "/kit.sqlite");
    }
    // Only the database file goes; the directory stays for the next open. A kit opened afterwards
    // has no token, no player, no scores and an empty outbox.
    void wipe() { std::filesystem::remove(dir_ + "/kit.sqlite"); }

private:
    std::string dir_;
#endif
};

LocalKitTexts texts() {
    LocalKitTexts t;
    t.leaderboards = {{"taeasy", "EASY"}, {"tamedium", "MEDIUM"}};
    return t;
}

class NetworkKitTest : public ::testing::Test {
protected:
    void SetUp() override { env.runScene(engine::Scene::create()); }

    // A kit on the test's database file: a second one is the game started again.
    std::unique_ptr<NetworkServicesKit> makeKit() {
        auto local = std::make_unique<LocalServicesKit>(device.open(), texts());
        // High bit set: a jitter of one half (so the waits are the plain doubling steps);
        // the counter keeps every key different.
        auto random = [this] { return 0x80000000u | ++draws; };
        // The clock lambda reads `now` through the fixture, so `run` moves time for kits that
        // already exist. Both lambdas and the transport refer to fixture members, so a kit must
        // not outlive the test.
        return std::make_unique<NetworkServicesKit>(std::move(local), std::make_unique<ScriptedTransport>(service),
                                                    texts(), [this] { return now; }, random);
    }
    // A kit whose player the service already knows: signed in by a first world board.
    std::unique_ptr<NetworkServicesKit> kitWithPlayer() {
        auto kit = makeKit();
        kit->signIn();
        // A board question makes the player without leaving anything in the outbox or in
        // service.recorded, so the tests that start here count from nothing.
        kit->showLeaderboard("taeasy");
        run();
        kit->local().closeOverlay();
        EXPECT_TRUE(kit->hasPlayer());
        return kit;
    }
    // Frames, with the clock moved on by `seconds` first.
    void run(int frames = 4, double seconds = 0) {
        // The whole jump happens before the first frame: run(4, 2.5) at 1000 gives four frames
        // that all see 1002.5. With no seconds given, frames pass but no wait runs out.
        now += seconds;
        env.stepFrames(frames);
    }
    std::vector<std::string> recordedKinds() const {
        std::vector<std::string> out;
        for (const auto& r : service.recorded) out.push_back(r.kind + " " + r.detail);
        return out;
    }

    enginetest::EngineTestEnv env;
    Device device;
    FakeScoreService service;
    double now = 1000;
    uint32_t draws = 0;
};

// ---------------------------------------------------------------------------------------
// Sign-in

// A start signs in on the device and asks nothing of the service (no player is made for
// a visit that sends nothing); the first thing to send, or the first world board, makes the
// player, whose token a new kit reuses.
TEST_F(NetworkKitTest, AStartAsksNothingAndTheFirstResultOrWorldBoardSignsInOnce) {
    struct Case {
        const char* name;
        std::function<void(NetworkServicesKit&)> firstNeed;
    };
    const Case cases[] = {
        {"a queued result", [](NetworkServicesKit& kit) { kit.submitScoreWithRecord("taeasy", 3, "113012021"); }},
        {"a world board", [](NetworkServicesKit& kit) { kit.showLeaderboard("taeasy"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.wipe();
        service = FakeScoreService{};
        {
            auto kit = makeKit();
            kit->signIn();
            // Ten minutes is twice the longest backoff between retries, so a request that was
            // merely delayed would have shown up too.
            run(20, 600);
            EXPECT_TRUE(kit->local().isSignedIn());
            EXPECT_TRUE(service.requests.empty()) << "a start with nothing to send makes no request";
            EXPECT_FALSE(kit->hasPlayer());
            c.firstNeed(*kit);
            run();
            EXPECT_TRUE(kit->hasPlayer());
            ASSERT_EQ(service.players.size(), 1u);
            EXPECT_EQ(kit->local().storage().loadText(NetworkServicesKit::kTokenKey), service.players[1]);
            kit->local().closeOverlay();
        }
        // Made after the first kit has left its scope, on the same device: its token must be the
        // kept one, which shows in a single sign-up and a result credited to player 1.
        auto kit = makeKit();
        kit->signIn();
        run();
        EXPECT_EQ(service.countOf("/v1/players/me"), 0u) << "nobody asks who the player is at a start";
        kit->submitScoreWithRecord("taeasy", 3, "113012021");
        run();
        EXPECT_EQ(service.players.size(), 1u);
        EXPECT_EQ(service.countOf("/v1/players"), 1u);
        ASSERT_FALSE(service.recorded.empty());
        EXPECT_EQ(service.recorded.back().player, 1);
    }
}

// A static host without the service answers the service's paths with its own 404 page:
// the kit says so once, quietly, sends nothing more in that run and keeps what waits for a
// run that finds one; the boards are the device's. The service's own 404 (an unknown
// board, with its error code) is no such sign.
TEST_F(NetworkKitTest, AHostWithoutTheServiceIsSaidOnceAndTheBoardsStayOnTheDevice) {
    // What marks the absent service is a 404 whose body has no error code of the service's own;
    // the JSON 404 further down has one.
    const HttpResponse staticHost{404, "<html><body>Not Found</body></html>", -1, ""};
    {
        auto kit = makeKit();
        kit->signIn();
        kit->submitScoreWithRecord("taeasy", 9, "113012021");
        // Three copies, though one request is expected: a second or third try would meet the same
        // page and be counted, instead of succeeding by the fake's ordinary answer.
        service.scripted = {staticHost, staticHost, staticHost};
        run(10);
        EXPECT_TRUE(kit->serviceMissing());
        EXPECT_EQ(service.requests.size(), 1u);
        // An hour goes by, far beyond the five minutes at which the backoff stops growing, so the
        // silence here is a decision and not a pause.
        run(40, 3600);
        EXPECT_EQ(service.requests.size(), 1u) << "nothing more is tried in this run";
        EXPECT_FALSE(kit->outbox().empty()) << "the result waits for a run with a service";
        kit->showLeaderboard("taeasy");
        run();
        EXPECT_EQ(service.requests.size(), 1u);
        EXPECT_EQ(kit->leaderboardState(), corvanta::network_kit::LeaderboardState::Offline);
        EXPECT_EQ(kit->local().leaderboardRows("taeasy").at(0).middle, "9 moves");
        const auto said = std::count_if(env.app.logs.begin(), env.app.logs.end(), [](const std::string& line) {
            return line.find("no score service") != std::string::npos;
        });
        EXPECT_EQ(said, 1);
        kit->local().closeOverlay();
    }
    // The next run finds the service: the result goes.
    service.scripted.clear();
    // No signIn call is needed for this: an item waiting in the kept outbox is reason enough to
    // sign up and send.
    auto kit = makeKit();
    run();
    EXPECT_FALSE(kit->serviceMissing());
    EXPECT_TRUE(kit->outbox().empty());
    EXPECT_EQ(service.recorded.size(), 1u);

    // A first world board on a host without the service: offline, said once.
    device.wipe();
    service = FakeScoreService{};
    service.scripted = {staticHost, staticHost, staticHost};
    auto visitor = makeKit();
    visitor->showLeaderboard("taeasy");
    run(10, 5);
    EXPECT_TRUE(visitor->serviceMissing());
    EXPECT_EQ(visitor->leaderboardState(), corvanta::network_kit::LeaderboardState::Offline);
    EXPECT_LE(service.requests.size(), 2u) << "the board and the sign-up, then nothing";
    visitor->local().closeOverlay();

    // The service's own 404 for a board it does not know: the service is there.
    device.wipe();
    service = FakeScoreService{};
    service.scripted = {HttpResponse{404, R"({"error":"not_found","message":"no such board"})", -1, ""}};
    auto player = makeKit();
    player->showLeaderboard("nosuchboard");
    run(10);
    // The error code in the body tells that the service itself spoke, so only the board is unknown
    // and the sign-up goes through.
    EXPECT_FALSE(player->serviceMissing());
    EXPECT_TRUE(player->hasPlayer());
    player->local().closeOverlay();
}

TEST_F(NetworkKitTest, TheTokenIsKeptBeforeItIsUsed) {
    auto kit = makeKit();
    int usedWhileKept = 0, usedAtAll = 0;
    service.onRequest = [&](const netkittest::HttpRequest& request) {
        for (const auto& [name, value] : request.headers) {
            if (name != "Authorization") continue;
            ++usedAtAll;
            // The hook runs as the service gets the request, so the storage is read at the moment
            // the token is used. The comparison yields 0 or 1 and is added to the count; with no
            // token kept, the left side is "Bearer " alone and does not match. Keeping first
            // matters because a game stopped in between would otherwise be unable to return as
            // that player.
            usedWhileKept += "Bearer " + kit->local().storage().loadText(NetworkServicesKit::kTokenKey).value_or("") ==
                             value;
        }
    };
    kit->submitScoreWithRecord("taeasy", 3, "113012021");  // needs a player, even before signIn
    run();
    // The sign-up carries no token, so the result is the single request that does.
    EXPECT_EQ(usedAtAll, 1);
    EXPECT_EQ(usedWhileKept, 1);
    EXPECT_EQ(service.recorded.size(), 1u);
}

TEST_F(NetworkKitTest, AServiceThatCannotBeReachedLeavesTheGameSignedInOnTheDevice) {
    service.down = true;
    auto kit = makeKit();
    kit->signIn();
    kit->submitScoreWithRecord("taeasy", 3, "113012021");
    run();
    EXPECT_TRUE(kit->local().isSignedIn());
    EXPECT_FALSE(kit->hasPlayer());
    service.down = false;
    // One failure waits 2 seconds at the middle jitter these tests draw, so a jump of 2.5 is
    // enough for the second try.
    run(4, 2.5);
    EXPECT_TRUE(kit->hasPlayer());
}

// ---------------------------------------------------------------------------------------
// Results

TEST_F(NetworkKitTest, AResultQueuedOfflineSurvivesARestartAndIsSentOnceTheServiceAnswers) {
    service.down = true;
    {
        auto kit = makeKit();
        kit->signIn();
        kit->submitScoreWithRecord("taeasy", 3, "113012021");
        EXPECT_EQ(kit->outbox().items().size(), 1u);  // kept at once
        run(30, 60);
        EXPECT_EQ(kit->local().scoreCount("taeasy"), 1);  // on the device whatever the service does
    }
    service.down = false;
    auto kit = makeKit();
    // Checked before a frame runs: the outbox is read back when the kit is made.
    ASSERT_EQ(kit->outbox().items().size(), 1u);
    kit->signIn();
    // No time is added, so the wait the first kit was in does not carry over to the new one.
    run();
    ASSERT_EQ(service.recorded.size(), 1u);
    EXPECT_EQ(service.recorded[0].kind, "result");
    EXPECT_EQ(service.recorded[0].detail, "taeasy:113012021");
    EXPECT_TRUE(kit->outbox().empty());
    run(30, 600);
    EXPECT_EQ(service.recorded.size(), 1u);
    // A third kit reads the storage afresh; an item removed only in memory would reappear here and
    // be sent again at the next start.
    EXPECT_EQ(makeKit()->outbox().items().size(), 0u);  // and gone from the storage too
}

TEST_F(NetworkKitTest, ARetryAfterALostAnswerReusesTheKeySoTheServiceCountsItOnce) {
    auto kit = kitWithPlayer();
    kit->submitScoreWithRecord("tamedium", 4, "000111222333");
    // The service takes and records the result but two answers are lost, so the kit cannot tell
    // this from a request that did not arrive. The waits are 2 and then 4 seconds, covered by
    // jumps of 2.5 and 4.5: three tries, yet one recorded result, because the key is the same in
    // all three.
    service.loseAnswers = 2;
    run();
    run(4, 2.5);
    run(4, 4.5);
    const std::string path = "/v1/boards/tamedium/results";
    EXPECT_EQ(service.countOf(path), 3u);
    ASSERT_EQ(service.recorded.size(), 1u);
    EXPECT_TRUE(kit->outbox().empty());
    std::vector<std::string> keys;
    for (const auto& r : service.requests) {
        if (r.path == path) keys.push_back(nlohmann::json::parse(r.body)["key"]);
    }
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0], keys[1]);
    EXPECT_EQ(keys[1], keys[2]);
    EXPECT_EQ(keys[0].size(), 32u);
}

TEST_F(NetworkKitTest, ASubmissionIsKeptOnTheDeviceAndOnlyOneWithMovesIsSent) {
    auto kit = makeKit();
    kit->signIn();
    // Neither a plain score nor one with an empty record enters the outbox, so of three scores
    // kept on the device one is sent.
    kit->submitScore("taeasy", 7);
    kit->submitScoreWithRecord("taeasy", 5, "");
    kit->submitScoreWithRecord("taeasy", 3, "113012021");
    run();
    EXPECT_EQ(kit->local().scoreCount("taeasy"), 3);
    EXPECT_EQ(recordedKinds(), (std::vector<std::string>{"result taeasy:113012021"}));
}

TEST_F(NetworkKitTest, ResultsStarsAndUnlocksGoInTheOrderTheyCameOneAtATime) {
    auto kit = makeKit();
    kit->signIn();
    kit->submitScoreWithRecord("taeasy", 3, "113012021");
    // The two star grants, 5 and 9, stay separate items with an unlock between them; adding them
    // up would change the order the service sees. An amount of 0 is not queued at all.
    kit->incrementEvent(NetworkServicesKit::kStarsEvent, 5);
    kit->incrementEvent("somethingelse", 5);  // not a counter of the service
    kit->incrementEvent(NetworkServicesKit::kStarsEvent, 0);
    kit->unlockAchievement("endless20");
    kit->incrementEvent(NetworkServicesKit::kStarsEvent, 9);
    EXPECT_TRUE(kit->local().isAchievementUnlocked("endless20"));
    for (int frame = 0; frame < 12; ++frame) {
        run(1);
        // Never a second request before the first is answered: one per frame at most.
        EXPECT_LE(service.requests.size(), static_cast<size_t>(frame + 1));
    }
    EXPECT_EQ(recordedKinds(), (std::vector<std::string>{"result taeasy:113012021", "stars 5",
                                                         "achievement endless20", "stars 9"}));
}

// ---------------------------------------------------------------------------------------
// Failures

TEST(RetryDelay, DoublesFromTwoSecondsToFiveMinutesWithJitterAndHonoursRetryAfter) {
    using corvanta::network_kit::backoffSeconds;
    using corvanta::network_kit::retryDelaySeconds;
    struct Case {
        int failures;
        double jitter;
        int retryAfter;
        double expected;
    };
    // The step is 2 s, doubled per further failure; jitter from 0 to 1 scales it by 0.8 to 1.2,
    // and the result is kept within 2 and 300. Four failures give 16, so 12.8 to 19.2; one failure
    // with jitter 0 would be 1.6 and is lifted to 2. A Retry-After of 0 or more replaces all this
    // and is kept within 1 and 3600, while -1 means none was sent.
    const Case cases[] = {
        {1, 0.5, -1, 2},    {2, 0.5, -1, 4},     {3, 0.5, -1, 8},      {8, 0.5, -1, 256},
        {9, 0.5, -1, 300},  {50, 0.5, -1, 300},  {1, 0.0, -1, 2},      {1, 1.0, -1, 2.4},
        {4, 0.0, -1, 12.8}, {4, 1.0, -1, 19.2},  {9, 1.0, -1, 300},    {9, 0.0, -1, 300},
        {3, 0.5, 30, 30},   {3, 0.5, 0, 1},      {3, 0.5, 100000, 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.failures << " failures, jitter " << c.jitter << ", retry-after "
                                        << c.retryAfter);
        EXPECT_NEAR(retryDelaySeconds(c.failures, c.jitter, c.retryAfter), c.expected, 1e-9);
    }
    // A million doublings fit no built-in number type, yet the answer has to be the plain cap.
    EXPECT_EQ(backoffSeconds(1000000, 0.5), 300);
}

TEST_F(NetworkKitTest, NoAnswerAnd5xxAnd429AreRetriedAfterTheBackoffOrRetryAfter) {
    auto kit = kitWithPlayer();
    kit->submitScoreWithRecord("taeasy", 3, "113012021");
    // Status 0 is a request with no HTTP answer at all, its error text in the last field. After
    // these four the fake answers normally, so the fifth try succeeds.
    service.scripted = {{0, "", -1, "refused"},
                        {503, R"({"error":"unavailable"})", -1, ""},
                        {502, "<html>bad gateway</html>", -1, ""},
                        {429, R"({"error":"rate_limited"})", 42, ""}};
    const std::string path = "/v1/boards/taeasy/results";
    // Waits after the 1st, 2nd and 3rd failure (2, 4, 8 s), then the 42 s the 429 asked.
    const double waits[] = {2, 4, 8, 42};
    run(2);
    // The fourth failure in a row would wait 16 s by doubling; the 42 s asked for wins.
    for (double wait : waits) {
        SCOPED_TRACE(wait);
        const size_t sent = service.countOf(path);
        EXPECT_NEAR(kit->retryIn(), wait, 1e-3);
        // Stops 0.05 s short of the wait, where nothing may be sent; the next step of 0.1 s goes
        // 0.05 s past it, which sends and brings the next answer. The following wait counts from
        // there.
        run(3, wait - 0.05);
        EXPECT_EQ(service.countOf(path), sent);  // not yet
        run(2, 0.1);
        EXPECT_EQ(service.countOf(path), sent + 1);
    }
    EXPECT_EQ(service.recorded.size(), 1u);
    EXPECT_TRUE(kit->outbox().empty());
    EXPECT_EQ(kit->retryIn(), 0);
}

TEST_F(NetworkKitTest, AnUnknownTokenSignsInAsANewPlayerAndSendsAgain) {
    auto kit = kitWithPlayer();
    // Emptying the map makes the kept token unknown. The service then numbers its next player 1
    // again, which is why the new token is looked up under 1, while the two sign-ups are told
    // apart by the request count.
    service.players.clear();  // the service forgot the player
    kit->submitScoreWithRecord("taeasy", 3, "113012021");
    // Given more frames than usual: the refused try, a new sign-up and the second try follow one
    // another. The result stays in the outbox meanwhile, unlike one refused for its content.
    run(8);
    ASSERT_EQ(service.recorded.size(), 1u);
    EXPECT_EQ(service.countOf("/v1/players"), 2u);
    EXPECT_EQ(kit->local().storage().loadText(NetworkServicesKit::kTokenKey), service.players[1]);
    EXPECT_TRUE(kit->outbox().empty());
}

TEST_F(NetworkKitTest, ARefusalIsFinalDroppedWithOneLogLineAndTheNextIsSent) {
    auto kit = kitWithPlayer();
    const struct {
        int status;
        const char* body;
        const char* code;
    } refusals[] = {
        {422, R"({"error":"not_solved","message":"not solved"})", "not_solved"},
        // A key the service knows from another board or request: done, not sent again.
        {409, R"({"error":"key_reused","message":"this key was used for another request"})", "key_reused"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.code);
        const size_t recordedBefore = recordedKinds().size();
        const size_t sentBefore = service.countOf("/v1/boards/taeasy/results");
        kit->submitScoreWithRecord("taeasy", 3, "999");
        // The stars queued behind the result show that a refused item does not hold up the rest.
        kit->incrementEvent(NetworkServicesKit::kStarsEvent, 4);
        // A single scripted answer, which the result in front uses up; the stars get the ordinary
        // one.
        service.scripted = {{refusal.status, refusal.body, -1, ""}};
        const size_t logsBefore = env.app.logs.size();
        run(6);
        const std::vector<std::string> recorded = recordedKinds();
        // The service keeps its list across both refusals, so only what was recorded in this round
        // is compared.
        EXPECT_EQ(std::vector<std::string>(recorded.begin() + static_cast<long>(recordedBefore), recorded.end()),
                  (std::vector<std::string>{"stars 4"}));
        EXPECT_EQ(service.countOf("/v1/boards/taeasy/results"), sentBefore + 1);
        EXPECT_EQ(env.app.logs.size(), logsBefore + 1);
        EXPECT_NE(env.app.logs.back().find(refusal.code), std::string::npos);
        EXPECT_TRUE(kit->outbox().empty());
    }
}

// ---------------------------------------------------------------------------------------
// The kept outbox

TEST_F(NetworkKitTest, ADamagedKeptOutboxIsSetAsideAndItsReadableItemsKept) {
    struct Case {
        const char* name;
        std::string text;
        size_t kept;
    };
    const std::string good = R"({"kind":"stars","stars":3,"key":"k1234567"})";
    // Text that cannot be understood as a whole keeps nothing, and so does a later format even
    // with a well-formed list. With format 1 each item is judged by itself: of three, the good one
    // stays, while the one with text for a number and the one of an unknown kind are dropped.
    const Case cases[] = {
        {"not json", "{\"format\":1,\"items\":[", 0},
        {"not ours", "[1,2,3]", 0},
        {"a later format", R"({"format":2,"items":[]})", 0},
        {"one bad item", R"({"format":1,"items":[)" + good + R"(,{"kind":"stars","stars":"x","key":"k2"},{"kind":"what","key":"k3"}]})", 1},
        {"an item without its key", R"({"format":1,"items":[{"kind":"result","board":"taeasy","moves":"123"}]})", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.wipe();
        // The storage opened here closes at the end of the statement, before the kit opens its own
        // on the same device.
        ASSERT_TRUE(device.open()->saveText(Outbox::kStorageKey, c.text));
        const size_t logsBefore = env.app.logs.size();
        auto kit = makeKit();
        EXPECT_EQ(kit->outbox().items().size(), c.kept);
        EXPECT_EQ(env.app.logs.size(), logsBefore + 1);
        // The damaged text is kept aside under a key the log names.
        const std::string& line = env.app.logs.back();
        const size_t at = line.find(Outbox::kDamagedPrefix);
        ASSERT_NE(at, std::string::npos);
        // The key is the prefix followed by 32 more characters, cut out of the log line by length
        // so that text after it does not matter.
        const std::string aside = line.substr(at, std::string(Outbox::kDamagedPrefix).size() + 32);
        EXPECT_EQ(kit->local().storage().loadText(aside), c.text);
        // The kit works on.
        kit->signIn();
        kit->incrementEvent(NetworkServicesKit::kStarsEvent, 2);
        run();
        // Whatever item was saved from the damaged text goes out along with the new grant of 2, so
        // the damage does not stop later sending.
        EXPECT_TRUE(kit->outbox().empty());
        service.recorded.clear();
    }
}

// ---------------------------------------------------------------------------------------
// The leaderboard screen

void collectLabels(const engine::Node* node, std::vector<const engine::Label*>& out) {
    // Lists a label ahead of its own descendants and leaves out `node` itself. The position checks
    // in these tests count on this order.
    for (const engine::Node* child : node->getChildren()) {
        if (auto* label = dynamic_cast<const engine::Label*>(child)) out.push_back(label);
        collectLabels(child, out);
    }
}

// The texts of the open screen, in the order they were made (title, rows, close).
std::vector<std::string> screenTexts(NetworkServicesKit& kit) {
    std::vector<const engine::Label*> labels;
    if (const engine::Node* overlay = kit.local().openOverlay()) collectLabels(overlay, labels);
    std::vector<std::string> out;
    for (const engine::Label* label : labels) {
        // Blank labels are left out, so the positions used by the tests count non-empty texts
        // only.
        if (!label->getString().empty()) out.push_back(label->getString());
    }
    return out;
}

const engine::Label* labelOf(NetworkServicesKit& kit, const std::string& text) {
    std::vector<const engine::Label*> labels;
    if (const engine::Node* overlay = kit.local().openOverlay()) collectLabels(overlay, labels);
    for (const engine::Label* label : labels) {
        if (label->getString() == text) return label;
    }
    return nullptr;
}

class LeaderboardTest : public NetworkKitTest {
protected:
    void SetUp() override {
        NetworkKitTest::SetUp();
        kit = kitWithPlayer();
        // The date has to be set before the scores, which are stamped as they are submitted. Noon
        // UTC lies twelve hours from either midnight, so the day does not hang on small shifts of
        // time zone.
        kit->local().setClock([] { return 1709294400LL; });  // noon, 1 March 2024
        // Neither score has a move record, so both stay on the device and the outbox remains
        // empty.
        kit->submitScore("taeasy", 12);
        kit->submitScore("taeasy", 15);
    }
    // A member of the derived fixture, so it is destroyed before the environment, device and
    // service it uses in the base.
    std::unique_ptr<NetworkServicesKit> kit;
    const std::vector<std::string> deviceRows = {"1st", "12 moves", "2024-03-01", "2nd", "15 moves", "2024-03-01"};
};

// Texts from `from` on in `texts`, as many as `expected` has.
std::vector<std::string> slice(const std::vector<std::string>& texts, size_t from, size_t count) {
    // Stays inside the list at both ends: five texts, from 3, count 4 gives the last two. A screen
    // with too few texts thus fails a comparison instead of reading past the end.
    if (from > texts.size()) return {};
    return {texts.begin() + static_cast<long>(from),
            texts.begin() + static_cast<long>(std::min(texts.size(), from + count))};
}

TEST_F(LeaderboardTest, OpensAtOnceWithTheDeviceListThenShowsTheWorldWithTheOwnRankAfterTheTop) {
    std::string top;
    // Entries 2, 5 and 8 are unnamed and no entry has an id, so an unnamed one is shown with its
    // rank: the second as "Player 2", with 7 + 2 = 9 moves.
    for (int i = 1; i <= 10; ++i) {
        if (i > 1) top += ",";
        top += "{\"rank\":" + std::to_string(i) + ",\"name\":" + (i % 3 == 2 ? "null" : "\"Ann" + std::to_string(i) + "\"") +
               ",\"score\":" + std::to_string(7 + i) + "}";
    }
    service.boardAnswer = R"({"board":"taeasy","players":120,"top":[)" + top +
                          R"(],"me":{"rank":37,"name":null,"score":12}})";
    kit->showLeaderboard("taeasy");
    std::vector<std::string> texts = screenTexts(*kit);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], "EASY");
    EXPECT_EQ(slice(texts, 1, 7), (std::vector<std::string>{"On this device", "1st", "12 moves", "2024-03-01", "2nd",
                                                           "15 moves", "2024-03-01"}));
    // No frame has run yet: the device's list is on screen while the question is still out.
    EXPECT_EQ(kit->leaderboardState(), corvanta::network_kit::LeaderboardState::Asking);

    run(2);
    EXPECT_EQ(kit->leaderboardState(), corvanta::network_kit::LeaderboardState::World);
    texts = screenTexts(*kit);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[1], "World");
    EXPECT_EQ(slice(texts, 2, 9), (std::vector<std::string>{"1st", "Ann1", "8 moves", "2nd", "Player 2", "9 moves", "3rd",
                                                           "Ann3", "10 moves"}));
    // After the ten: the player's own rank, marked; then the device's list.
    EXPECT_EQ(slice(texts, 32, 3), (std::vector<std::string>{"37th", "You", "12 moves"}));
    // Title and "World" take positions 0 and 1, and ten rows of three texts take 2 to 31. The own
    // row is therefore at 32 to 34 and the device's heading at 35.
    EXPECT_EQ(slice(texts, 35, 7), (std::vector<std::string>{"On this device", "1st", "12 moves", "2024-03-01", "2nd",
                                                            "15 moves", "2024-03-01"}));
    const engine::Label* you = labelOf(*kit, "You");
    const engine::Label* other = labelOf(*kit, "Ann1");
    ASSERT_NE(you, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(you->getTextColor(), other->getTextColor());
    // The token went with the question, so the service could tell who asks.
    const auto& asked = service.requests.back();
    EXPECT_EQ(asked.path, "/v1/boards/taeasy?top=10");
    ASSERT_EQ(asked.headers.size(), 1u);
    EXPECT_EQ(asked.headers[0].second, "Bearer " + service.players[1]);
}

TEST_F(LeaderboardTest, TheOwnRankInsideTheTopIsMarkedThereAndNotRepeated) {
    // The entries have no ids, so the own row is found by rank 2 here. The heading of the device's
    // list right after the third row shows that no second "You" was added.
    service.boardAnswer = R"({"board":"taeasy","players":3,"top":[{"rank":1,"name":"Ann","score":8},
        {"rank":2,"name":null,"score":12},{"rank":3,"name":null,"score":13}],"me":{"rank":2,"name":null,"score":12}})";
    kit->showLeaderboard("taeasy");
    run(2);
    const std::vector<std::string> texts = screenTexts(*kit);
    EXPECT_EQ(slice(texts, 1, 11), (std::vector<std::string>{"World", "1st", "Ann", "8 moves", "2nd", "You", "12 moves",
                                                            "3rd", "Player 3", "13 moves", "On this device"}));
}

TEST_F(LeaderboardTest, PlayerNumbersNameTheUnnamedAndFindTheOwnRowAmongTies) {
    // Three unnamed players share rank 2; the asking player is the third of them. A shared
    // rank says how many others hold it: as the service counts them (`tied`, players
    // beyond the list too), or as many as are listed when it does not say.
    struct Case {
        const char* name;
        std::string tied12;  // the `tied` field of the rank-2 entries, or nothing
        std::string tiedText;
    };
    const Case cases[] = {{"counted by the service", R"(,"tied":1205)", "2nd, with 1,205 others"},
                          {"counted in the list", "", "2nd, with 2 others"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tied = c.tied12;
        // Three rows share rank 2, so rank alone cannot tell them apart; id 51 marks the third as
        // the asking player. Without `tied` the three listed holders leave 2 others; with it the
        // service's 1205 is shown, grouped as 1,205. Rank 1 says it is tied with 0 and gets no
        // such text.
        service.boardAnswer = R"({"board":"taeasy","players":4,"top":[{"rank":1,"id":9,"name":"Ann","score":8,"tied":0},
            {"rank":2,"id":4,"name":null,"score":12)" + tied + R"(},{"rank":2,"id":230,"name":null,"score":12)" + tied +
                              R"(},{"rank":2,"id":51,"name":null,"score":12)" + tied +
                              R"(}],"me":{"rank":2,"id":51,"name":null,"score":12)" + tied + "}}";
        kit->showLeaderboard("taeasy");
        run(2);
        const std::vector<std::string> texts = screenTexts(*kit);
        EXPECT_EQ(slice(texts, 1, 17),
                  (std::vector<std::string>{"World", "1st", "Ann", "8 moves", "2nd", "Player 4", "12 moves", c.tiedText,
                                            "2nd", "Player 230", "12 moves", c.tiedText, "2nd", "You", "12 moves",
                                            c.tiedText, "On this device"}));
    }
}

TEST_F(LeaderboardTest, WithoutTheServiceTheDeviceListSaysItIsOffline) {
    struct Case {
        const char* name;
        bool down;
        HttpResponse scripted;
    };
    // The last two rows have status 200 but bodies that do not read as a board, and they must end
    // in the same state as silence.
    const Case cases[] = {
        {"no answer", true, {}},
        {"unavailable", false, {503, R"({"error":"unavailable"})", -1, ""}},
        {"not json", false, {200, "<html>", -1, ""}},
        {"not a board", false, {200, R"({"top":[{"rank":"first"}]})", -1, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.down = c.down;
        // Drops what an earlier round may have left, so the board question gets exactly this
        // case's answer.
        service.scripted.clear();
        if (!c.down) service.scripted.push_back(c.scripted);
        kit->showLeaderboard("taeasy");
        run(2);
        EXPECT_EQ(kit->leaderboardState(), corvanta::network_kit::LeaderboardState::Offline);
        const std::vector<std::string> texts = screenTexts(*kit);
        EXPECT_EQ(slice(texts, 0, 8), (std::vector<std::string>{"EASY", "Offline: scores on this device", "1st",
                                                                "12 moves", "2024-03-01", "2nd", "15 moves",
                                                                "2024-03-01"}));
    }
}

TEST_F(LeaderboardTest, AResultRecordedWhileTheBoardIsOpenIsShownWithItsRank) {
    const size_t askedBefore = service.countOf("/v1/boards/taeasy?top=10");
    kit->submitScoreWithRecord("taeasy", 5, "113012021");
    kit->showLeaderboard("taeasy");
    // The board changes only when a result arrives. The first question can therefore come back
    // without the new score, and the kit has to ask a second time once the result is taken; hence
    // two more board requests.
    service.onRequest = [this](const netkittest::HttpRequest& request) {
        if (request.path.find("/results") == std::string::npos) return;
        service.boardAnswer = R"({"board":"taeasy","players":1,"top":[{"rank":1,"name":null,"score":5}],
            "me":{"rank":1,"name":null,"score":5}})";
    };
    run(4);
    EXPECT_EQ(service.countOf("/v1/boards/taeasy?top=10"), askedBefore + 2);
    const std::vector<std::string> texts = screenTexts(*kit);
    EXPECT_EQ(slice(texts, 1, 4), (std::vector<std::string>{"World", "1st", "You", "5 moves"}));

    // A later answer that fails keeps the world list shown.
    kit->submitScoreWithRecord("taeasy", 4, "113012");
    // Scripted answers are used in request order: the 201 goes to the result, the 503 to the board
    // question that follows it.
    service.scripted = {{201, R"({"duplicate":false})", -1, ""}, {503, "", -1, ""}};
    run(4);
    EXPECT_EQ(service.countOf("/v1/boards/taeasy?top=10"), askedBefore + 3);
    // A failed refresh leaves the older ranks on screen, unlike a failure on first opening, which
    // shows the device's list as offline.
    EXPECT_EQ(kit->leaderboardState(), corvanta::network_kit::LeaderboardState::World);
}

TEST_F(LeaderboardTest, ALateAnswerForAScreenNoLongerOpenChangesNothing) {
    kit->showLeaderboard("taeasy");
    // Closed before a frame has run, so the answer comes back to a screen that is gone.
    kit->local().closeOverlay();
    run(2);
    EXPECT_EQ(kit->local().openOverlay(), nullptr);  // not opened again by the answer

    kit->showLeaderboard("taeasy");
    kit->showAchievements();
    run(2);
    const std::vector<std::string> texts = screenTexts(*kit);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], "Achievements");

    kit->showLeaderboard("taeasy");
    // The second board replaces the first before a frame has run. Only the answer belonging to the
    // open screen may fill it.
    kit->showLeaderboard("tamedium");
    service.boardAnswer = R"({"board":"tamedium","players":1,"top":[{"rank":1,"name":"Bo","score":20}],"me":null})";
    run(2);
    const std::vector<std::string> medium = screenTexts(*kit);
    EXPECT_EQ(slice(medium, 0, 5), (std::vector<std::string>{"MEDIUM", "World", "1st", "Bo", "20 moves"}));
}

// ---------------------------------------------------------------------------------------
// Reading answers

TEST(ServiceAnswers, EveryCutOrGarbledAnswerReadsAsNothingAndNeverThrows) {
    namespace protocol = corvanta::network_kit::protocol;
    const std::string board =
        R"({"board":"taeasy","players":2,"top":[{"rank":1,"name":"Ann","score":8}],"me":{"rank":2,"name":null,"score":9}})";
    const std::string signUp = R"({"player":{"id":17,"name":null},"token":"abcdef0123"})";
    const std::string outbox = R"({"format":1,"items":[{"kind":"stars","stars":3,"key":"k1234567"}]})";
    // The whole texts must read first, or the cut ones below would prove nothing.
    ASSERT_TRUE(protocol::readBoard({200, board, -1, ""}));
    ASSERT_TRUE(protocol::readSignUp({201, signUp, -1, ""}));
    for (const std::string* text : {&board, &signUp, &outbox}) {
        SCOPED_TRACE(*text);
        // Each text is one JSON object, so its closing brace is the last byte and no shorter
        // piece, down to the empty one, is complete JSON. All three readers get all three texts.
        for (size_t cut = 0; cut < text->size(); ++cut) {
            const HttpResponse r{200, text->substr(0, cut), -1, ""};
            EXPECT_FALSE(protocol::readBoard(r)) << cut;
            EXPECT_FALSE(protocol::readSignUp(r)) << cut;
            std::deque<OutboxItem> items;
            EXPECT_FALSE(Outbox::decode(r.body, items)) << cut;
        }
        for (size_t at = 0; at < text->size(); ++at) {
            // Changing one byte can leave a readable text, for instance a score of 8 turned into
            // 9, so only the absence of exceptions is asked here.
            for (char c : {'\0', '"', '}', '9', '-', '\xff'}) {
                std::string garbled = *text;
                garbled[at] = c;
                const HttpResponse r{200, garbled, -1, ""};
                EXPECT_NO_THROW({
                    (void)protocol::readBoard(r);
                    (void)protocol::readSignUp(r);
                    (void)protocol::errorCode(r);
                    std::deque<OutboxItem> items;
                    (void)Outbox::decode(garbled, items);
                });
            }
        }
    }
    struct Case {
        const char* name;
        std::string body;
    };
    // Each body goes to both readers and must satisfy neither. A rank has to fit an int, whose
    // largest value is 2147483647. The nested brackets, 100000 deep, must be turned down without
    // running out of stack.
    const Case odd[] = {
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']')},
        {"a rank beyond int", R"({"top":[{"rank":99999999999999999999,"name":null,"score":1}]})"},
        {"a negative beyond int", R"({"top":[{"rank":-9999999999,"name":null,"score":1}]})"},
        {"a name that is a number", R"({"top":[{"rank":1,"name":5,"score":1}]})"},
        {"a score that is text", R"({"top":[{"rank":1,"name":null,"score":"1"}]})"},
        {"top not a list", R"({"top":{"rank":1}})"},
        {"me not an entry", R"({"top":[],"me":[1]})"},
        {"an empty token", R"({"token":""})"},
        {"a token that is a number", R"({"token":5})"},
    };
    for (const Case& c : odd) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(protocol::readBoard({200, c.body, -1, ""}));
        EXPECT_FALSE(protocol::readSignUp({201, c.body, -1, ""}));
    }
    // A well-formed board in an error answer is no board.
    EXPECT_FALSE(protocol::readBoard({503, board, -1, ""}));
    EXPECT_EQ(protocol::errorCode({429, R"({"error":"rate_limited"})", 5, ""}), "rate_limited");
}

TEST(ServiceRequests, CarryTheirPathBodyAndTokenAsTheServiceReadsThem) {
    namespace protocol = corvanta::network_kit::protocol;
    struct Case {
        const char* name;
        corvanta::network_kit::HttpRequest request;
        const char* method;
        const char* path;
        const char* body;
        bool authorized;
    };
    // An empty token leaves the Authorization header out. In the name with control characters the
    // quote and the tab are escaped, while DEL and the three UTF-8 bytes go through as they are.
    // Bodies are compared as text, so the order of their fields counts too.
    const Case cases[] = {
        {"sign-up", protocol::signUp(), "POST", "/v1/players", "{}", false},
        {"result", protocol::submitResult("tahard", "113012", "k1", "t"), "POST", "/v1/boards/tahard/results",
         R"({"key":"k1","moves":"113012"})", true},
        {"stars", protocol::grantStars(5, "k2", "t"), "POST", "/v1/players/me/stars", R"({"key":"k2","stars":5})", true},
        {"unlock", protocol::unlockAchievement("endless20", "k3", "t"), "POST", "/v1/players/me/achievements/endless20",
         R"({"key":"k3"})", true},
        {"board", protocol::readBoard("taeasy", 10, "t"), "GET", "/v1/boards/taeasy?top=10", "", true},
        {"board without a player", protocol::readBoard("taeasy", 10, ""), "GET", "/v1/boards/taeasy?top=10", "", false},
        {"a name", protocol::setName("\xE5\xB1\xB1\"\t\x7F", "t"), "PUT", "/v1/players/me/name",
         "{\"name\":\"\xE5\xB1\xB1\\\"\\t\x7F\"}", true},
        {"no name", protocol::setName(std::nullopt, "t"), "PUT", "/v1/players/me/name", R"({"name":null})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.request.method, c.method);
        EXPECT_EQ(c.request.path, c.path);
        EXPECT_EQ(c.request.body, c.body);
        using Headers = std::vector<std::pair<std::string, std::string>>;
        const Headers expected = c.authorized ? Headers{{"Authorization", "Bearer t"}} : Headers{};
        EXPECT_EQ(c.request.headers, expected);
    }
}

TEST(OutboxText, ItemsKeepEveryFieldThroughTheirText) {
    std::deque<OutboxItem> items = {OutboxItem::result("taeasy", "113012"), OutboxItem::starGrant(7),
                                    OutboxItem::achievement("endless20\"; --")};
    int n = 0;
    // Different keys, key1abcdef to key3abcdef, so that two items exchanging theirs would be
    // noticed.
    for (OutboxItem& item : items) item.key = "key" + std::to_string(++n) + "abcdef";
    std::deque<OutboxItem> back;
    ASSERT_TRUE(Outbox::decode(Outbox::encode(items), back));
    EXPECT_EQ(back, items);
}

// The kept text is exactly as older builds wrote it, so both read each other's.
TEST(OutboxText, IsWrittenByteForByteAsKeptBefore) {
    // -2147483648 cannot be written directly as an int literal, as the minus applies to a
    // 2147483648 that is too large; hence the subtraction. The lone byte C3 starts a UTF-8
    // character that is not continued.
    std::deque<OutboxItem> items = {OutboxItem::result("taeasy", "113012"), OutboxItem::starGrant(-2147483647 - 1),
                                    OutboxItem::achievement("\xE6\x97\xA5\"\\\n\x01\xC3")};
    for (OutboxItem& item : items) item.key = "k";
    EXPECT_EQ(Outbox::encode(items),
              R"({"format":1,"items":[{"board":"taeasy","key":"k","kind":"result","moves":"113012"},)"
              R"({"key":"k","kind":"stars","stars":-2147483648},)"
              "{\"key\":\"k\",\"kind\":\"achievement\",\"name\":\"\xE6\x97\xA5\\\"\\\\\\n\\u0001\xEF\xBF\xBD\"}]}");
    EXPECT_EQ(Outbox::encode({}), R"({"format":1,"items":[]})");
}

TEST(OutboxText, ReadsEachItemAsBeforeAndRefusesWhatItCannotKeep) {
    struct Case {
        const char* name;
        std::string text;
        bool whole;
        std::vector<std::string> described;  // the items read
    };
    const auto wrap = [](const std::string& items) { return R"({"format":1,"items":[)" + items + "]}"; };
    const Case cases[] = {
        {"stars at the limits of int",
         wrap(R"({"kind":"stars","key":"a","stars":2147483647},{"kind":"stars","key":"b","stars":-2147483648})"), true,
         {"stars 2147483647", "stars -2147483648"}},
        {"stars past them",
         wrap(R"({"kind":"stars","key":"a","stars":2147483648},{"kind":"stars","key":"b","stars":18446744073709551615},)"
              R"({"kind":"stars","key":"c","stars":1.0})"),
         false, {}},
        {"the last of repeated names", wrap(R"({"kind":"stars","key":"a","stars":"x","stars":4})"), true, {"stars 4"}},
        {"escapes and surrogate pairs", wrap(R"({"kind":"achievement","key":"a","name":"\u65e5\ud83d\ude00\"\/"})"),
         true, {"achievement \xE6\x97\xA5\xF0\x9F\x98\x80\"/"}},
        {"a missing field", wrap(R"({"kind":"result","key":"a","board":"taeasy"})"), false, {}},
        {"a format written 1.0", R"({"format":1.0,"items":[]})", true, {}},
        {"format 1 and then 2", R"({"format":1,"format":2,"items":[]})", false, {}},
        {"a lone surrogate", wrap(R"({"kind":"achievement","key":"a","name":"\udc00"})"), false, {}},
        {"bytes that are no UTF-8", wrap("{\"kind\":\"achievement\",\"key\":\"a\",\"name\":\"\xC3\"}"), false, {}},
        {"deep nesting", wrap(std::string(100000, '[') + std::string(100000, ']')), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::deque<OutboxItem> items;
        EXPECT_EQ(Outbox::decode(c.text, items), c.whole);
        std::vector<std::string> described;
        for (const OutboxItem& item : items) described.push_back(item.describe());
        EXPECT_EQ(described, c.described);
    }
}

TEST(OutboxText, KeysAre128BitsInHex) {
    uint32_t words[] = {0x0123abcd, 0xffffffff, 0, 0x80000001};
    int i = 0;
    // Four draws of 32 bits, first draw first, each padded to eight digits, so the 0 in third
    // place is still 00000000. Without the padding, keys would vary in length.
    EXPECT_EQ(Outbox::makeKey([&] { return words[i++]; }), "0123abcdffffffff0000000080000001");
}

// ---------------------------------------------------------------------------------------
// Daily boards and the ranks of results

// Every onBoardRank the kit delivers.
struct RankListener : engine::PlayServicesListener {
    struct Rank {
        std::string board;
        int rank, players, tied, bestPossible;
        bool operator==(const Rank&) const = default;
    };
    void onBoardRank(const std::string& board, int rank, int players, int tied, int bestPossible) override {
        ranks.push_back({board, rank, players, tied, bestPossible});
    }
    std::vector<Rank> ranks;
};

TEST(DailyProtocol, ADailyBoardGoesToItsDatesPathsAndEveryOtherToItsBoards) {
    namespace protocol = corvanta::network_kit::protocol;
    struct Case {
        const char* board;
        const char* results;
        const char* read;
    };
    // The date must have the full form with two-digit month and day, and nothing after it. The
    // other names stay whole in the ordinary board path, so daily-2027-3-01 does not become a
    // date's path.
    const Case cases[] = {
        {"daily-2027-03-01", "/v1/daily/2027-03-01/results", "/v1/daily/2027-03-01/board?top=10"},
        {"taeasy", "/v1/boards/taeasy/results", "/v1/boards/taeasy?top=10"},
        // Not a daily board's name: left to the service's boards (which refuse it).
        {"daily-2027-3-01", "/v1/boards/daily-2027-3-01/results", "/v1/boards/daily-2027-3-01?top=10"},
        {"daily-2027-03-01/x", "/v1/boards/daily-2027-03-01/x/results", "/v1/boards/daily-2027-03-01/x?top=10"},
        {"daily-", "/v1/boards/daily-/results", "/v1/boards/daily-?top=10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        const auto submit = protocol::submitResult(c.board, "113", "k", "t");
        EXPECT_EQ(submit.method, "POST");
        EXPECT_EQ(submit.path, c.results);
        // Parsed rather than compared as text, so the order of the fields does not matter here.
        EXPECT_EQ(nlohmann::json::parse(submit.body), (nlohmann::json{{"moves", "113"}, {"key", "k"}}));
        EXPECT_EQ(protocol::readBoard(c.board, 10, "t").path, c.read);
    }
}

TEST(DailyProtocol, AResultsAnswerIsReadWithWhatItHas) {
    namespace protocol = corvanta::network_kit::protocol;
    using protocol::ResultAnswer;
    struct Case {
        const char* name;
        HttpResponse response;
        std::optional<ResultAnswer> expected;
    };
    // A field that is absent or of the wrong kind becomes 0, false or empty and does not spoil the
    // answer, so -2 players and 1.5 ties both count as unknown. readBoard is stricter and gives up
    // the whole answer. An error status gives nothing even where the body has a rank.
    const Case cases[] = {
        {"a daily answer",
         {201,
          R"({"board":"daily-2027-03-01","score":21,"best":19,"rank":3,"players":120,"tied":4,"bestPossible":17,"duplicate":false})",
          -1, ""},
         ResultAnswer{"daily-2027-03-01", 21, 19, 3, 120, 4, 17, false}},
        {"a time-attack answer without ties or best possible",
         {200, R"({"board":"taeasy","score":9,"best":8,"rank":1,"players":5,"duplicate":true})", -1, ""},
         ResultAnswer{"taeasy", 9, 8, 1, 5, 0, 0, true}},
        {"fields of the wrong kind read as unknown",
         {201, R"({"rank":"3","players":-2,"tied":1.5,"bestPossible":null,"duplicate":"no"})", -1, ""},
         ResultAnswer{}},
        {"an answer of an older service", {201, R"({"duplicate":false})", -1, ""}, ResultAnswer{}},
        {"not an object", {201, "[1,2]", -1, ""}, std::nullopt},
        {"not JSON", {201, "<html>", -1, ""}, std::nullopt},
        {"an error", {422, R"({"error":"date_closed","rank":1})", -1, ""}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(protocol::readResult(c.response), c.expected);
    }
}

// A daily result solved offline waits in the outbox across a restart, goes once the
// service answers (to the date's path), and its answer's rank reaches the listener.
TEST_F(NetworkKitTest, ADailyResultQueuedOfflineGoesOnceAndItsRankReachesTheListener) {
    // Declared ahead of both kits, which are given its address, so that it outlives them.
    RankListener listener;
    service.down = true;
    {
        auto kit = makeKit();
        kit->setListener(&listener);
        kit->signIn();
        kit->submitScoreWithRecord("daily-2027-03-01", 21, "113012021");
        run(30, 60);
        EXPECT_EQ(kit->outbox().items().size(), 1u);
        EXPECT_EQ(kit->local().scoreCount("daily-2027-03-01"), 1);
        EXPECT_TRUE(listener.ranks.empty()) << "no rank while nothing has answered, not even the device's";
    }
    service.down = false;
    service.resultAnswer = {{"board", "daily-2027-03-01"}, {"score", 21}, {"best", 21}, {"rank", 3},
                            {"players", 120}, {"tied", 4}, {"bestPossible", 17}};
    // The listener is not kept on the device; the new kit needs it set before the frames that
    // bring the answer, or the rank would reach nobody.
    auto kit = makeKit();
    kit->setListener(&listener);
    kit->signIn();
    run();
    ASSERT_EQ(service.recorded.size(), 1u);
    EXPECT_EQ(service.recorded[0].detail, "daily-2027-03-01:113012021");
    EXPECT_EQ(service.countOf("/v1/daily/2027-03-01/results"), 1u);
    EXPECT_TRUE(kit->outbox().empty());
    EXPECT_EQ(listener.ranks, (std::vector<RankListener::Rank>{{"daily-2027-03-01", 3, 120, 4, 17}}));
    run(30, 600);
    EXPECT_EQ(service.recorded.size(), 1u);
    EXPECT_EQ(listener.ranks.size(), 1u);
}

// A time-attack answer is reported too; where the service does not say the best possible
// count, the one the game knows is given. A refused result reports nothing; one taken
// with an answer that cannot be read, an unknown rank.
TEST_F(NetworkKitTest, ResultAnswersReportTheirRankWithTheBestPossibleTheGameKnows) {
    RankListener listener;
    auto local = std::make_unique<LocalServicesKit>(device.open(), texts());
    // Only the network kit gets the texts with the best counts, so the numbers delivered are taken
    // from its own copy.
    LocalKitTexts t = texts();
    t.bestMoves = {{"taeasy", 8}};
    // Answers for a board outside the bestMoves table; 0 stands for a count that is not known.
    t.bestMovesOf = [](const std::string& board) { return board == "daily-2027-03-02" ? 23 : 0; };
    NetworkServicesKit kit(std::move(local), std::make_unique<ScriptedTransport>(service), t, [this] { return now; },
                           [this] { return 0x80000000u | ++draws; });
    kit.setListener(&listener);
    kit.signIn();
    service.resultAnswer = {{"rank", 2}, {"players", 9}, {"tied", 1}};
    kit.submitScoreWithRecord("taeasy", 9, "113");
    kit.submitScoreWithRecord("daily-2027-03-02", 30, "113");
    run(8);
    // The first answer refuses the result of 02-01, which then leaves no rank. The second takes
    // the result of 03-02 but cannot be read, so its rank, players and ties are 0 while the game's
    // own 23 is still given.
    service.scripted = {HttpResponse{422, R"({"error":"date_closed","message":"closed"})", -1, ""},
                        HttpResponse{201, "not json", -1, ""}};
    kit.submitScoreWithRecord("daily-2027-02-01", 30, "113");
    // Taken, with an answer that cannot be read: in, rank unknown.
    kit.submitScoreWithRecord("daily-2027-03-02", 28, "113");
    run(8);
    // Both are gone from the outbox: neither a refusal nor an unreadable acceptance is tried
    // again.
    EXPECT_TRUE(kit.outbox().empty());
    EXPECT_EQ(listener.ranks, (std::vector<RankListener::Rank>{{"taeasy", 2, 9, 1, 8},
                                                               {"daily-2027-03-02", 2, 9, 1, 23},
                                                               {"daily-2027-03-02", 0, 0, 0, 23}}));
}
}  // namespace
