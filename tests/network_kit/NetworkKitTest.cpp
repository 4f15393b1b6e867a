#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "platform/local_kit/KitStorage.h"
#include "platform/local_kit/LocalServicesKit.h"
#include "platform/network_kit/NetworkServicesKit.h"
#include "platform/network_kit/Outbox.h"
#include "platform/network_kit/RetryDelay.h"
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

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvanta-netkit-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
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
        auto local = std::make_unique<LocalServicesKit>(dir.file("kit.sqlite"), texts());
        // High bit set: a jitter of one half (so the waits are the plain doubling steps);
        // the counter keeps every key different.
        auto random = [this] { return 0x80000000u | ++draws; };
        return std::make_unique<NetworkServicesKit>(std::move(local), std::make_unique<ScriptedTransport>(service),
                                                    texts(), [this] { return now; }, random);
    }
    // Frames, with the clock moved on by `seconds` first.
    void run(int frames = 4, double seconds = 0) {
        now += seconds;
        env.stepFrames(frames);
    }
    std::vector<std::string> recordedKinds() const {
        std::vector<std::string> out;
        for (const auto& r : service.recorded) out.push_back(r.kind + " " + r.detail);
        return out;
    }

    enginetest::EngineTestEnv env;
    TempDir dir;
    FakeScoreService service;
    double now = 1000;
    uint32_t draws = 0;
};

// ---------------------------------------------------------------------------------------
// Sign-in

TEST_F(NetworkKitTest, SignInMakesOnePlayerWhoseTokenANewKitReuses) {
    {
        auto kit = makeKit();
        kit->signIn();
        EXPECT_TRUE(service.requests.empty());  // nothing inside the call
        run();
        EXPECT_TRUE(kit->hasPlayer());
        ASSERT_EQ(service.players.size(), 1u);
        EXPECT_EQ(kit->local().storage().loadText(NetworkServicesKit::kTokenKey), service.players[1]);
        EXPECT_TRUE(kit->local().isSignedIn());
    }
    auto kit = makeKit();
    kit->signIn();
    kit->submitScoreWithRecord("taeasy", 3, "113012021");
    run();
    EXPECT_EQ(service.players.size(), 1u);
    EXPECT_EQ(service.countOf("/v1/players"), 1u);
    ASSERT_EQ(service.recorded.size(), 1u);
    EXPECT_EQ(service.recorded[0].player, 1);
}

TEST_F(NetworkKitTest, TheTokenIsKeptBeforeItIsUsed) {
    auto kit = makeKit();
    int usedWhileKept = 0, usedAtAll = 0;
    service.onRequest = [&](const netkittest::HttpRequest& request) {
        for (const auto& [name, value] : request.headers) {
            if (name != "Authorization") continue;
            ++usedAtAll;
            usedWhileKept += "Bearer " + kit->local().storage().loadText(NetworkServicesKit::kTokenKey).value_or("") ==
                             value;
        }
    };
    kit->submitScoreWithRecord("taeasy", 3, "113012021");  // needs a player, even before signIn
    run();
    EXPECT_EQ(usedAtAll, 1);
    EXPECT_EQ(usedWhileKept, 1);
    EXPECT_EQ(service.recorded.size(), 1u);
}

TEST_F(NetworkKitTest, AServiceThatCannotBeReachedLeavesTheGameSignedInOnTheDevice) {
    service.down = true;
    auto kit = makeKit();
    kit->signIn();
    run();
    EXPECT_TRUE(kit->local().isSignedIn());
    EXPECT_FALSE(kit->hasPlayer());
    service.down = false;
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
    ASSERT_EQ(kit->outbox().items().size(), 1u);
    kit->signIn();
    run();
    ASSERT_EQ(service.recorded.size(), 1u);
    EXPECT_EQ(service.recorded[0].kind, "result");
    EXPECT_EQ(service.recorded[0].detail, "taeasy:113012021");
    EXPECT_TRUE(kit->outbox().empty());
    run(30, 600);
    EXPECT_EQ(service.recorded.size(), 1u);
    EXPECT_EQ(makeKit()->outbox().items().size(), 0u);  // and gone from the storage too
}

TEST_F(NetworkKitTest, ARetryAfterALostAnswerReusesTheKeySoTheServiceCountsItOnce) {
    auto kit = makeKit();
    kit->signIn();
    run();
    kit->submitScoreWithRecord("tamedium", 4, "000111222333");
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
    EXPECT_EQ(backoffSeconds(1000000, 0.5), 300);
}

TEST_F(NetworkKitTest, NoAnswerAnd5xxAnd429AreRetriedAfterTheBackoffOrRetryAfter) {
    auto kit = makeKit();
    kit->signIn();
    run();
    kit->submitScoreWithRecord("taeasy", 3, "113012021");
    service.scripted = {{0, "", -1, "refused"},
                        {503, R"({"error":"unavailable"})", -1, ""},
                        {502, "<html>bad gateway</html>", -1, ""},
                        {429, R"({"error":"rate_limited"})", 42, ""}};
    const std::string path = "/v1/boards/taeasy/results";
    // Waits after the 1st, 2nd and 3rd failure (2, 4, 8 s), then the 42 s the 429 asked.
    const double waits[] = {2, 4, 8, 42};
    run(2);
    for (double wait : waits) {
        SCOPED_TRACE(wait);
        const size_t sent = service.countOf(path);
        EXPECT_NEAR(kit->retryIn(), wait, 1e-3);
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
    auto kit = makeKit();
    kit->signIn();
    run();
    service.players.clear();  // the service forgot the player
    kit->submitScoreWithRecord("taeasy", 3, "113012021");
    run(8);
    ASSERT_EQ(service.recorded.size(), 1u);
    EXPECT_EQ(service.countOf("/v1/players"), 2u);
    EXPECT_EQ(kit->local().storage().loadText(NetworkServicesKit::kTokenKey), service.players[1]);
    EXPECT_TRUE(kit->outbox().empty());
}

TEST_F(NetworkKitTest, ARefusalIsFinalDroppedWithOneLogLineAndTheNextIsSent) {
    auto kit = makeKit();
    kit->signIn();
    run();
    kit->submitScoreWithRecord("taeasy", 3, "999");
    kit->incrementEvent(NetworkServicesKit::kStarsEvent, 4);
    service.scripted = {{422, R"({"error":"not_solved","message":"not solved"})", -1, ""}};
    const size_t logsBefore = env.app.logs.size();
    run(6);
    EXPECT_EQ(recordedKinds(), (std::vector<std::string>{"stars 4"}));
    EXPECT_EQ(service.countOf("/v1/boards/taeasy/results"), 1u);
    EXPECT_EQ(env.app.logs.size(), logsBefore + 1);
    EXPECT_NE(env.app.logs.back().find("not_solved"), std::string::npos);
    EXPECT_TRUE(kit->outbox().empty());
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
    const Case cases[] = {
        {"not json", "{\"format\":1,\"items\":[", 0},
        {"not ours", "[1,2,3]", 0},
        {"a later format", R"({"format":2,"items":[]})", 0},
        {"one bad item", R"({"format":1,"items":[)" + good + R"(,{"kind":"stars","stars":"x","key":"k2"},{"kind":"what","key":"k3"}]})", 1},
        {"an item without its key", R"({"format":1,"items":[{"kind":"result","board":"taeasy","moves":"123"}]})", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir.file("kit.sqlite"));
        {
            LocalServicesKit local(dir.file("kit.sqlite"), texts());
            ASSERT_TRUE(local.storage().saveText(Outbox::kStorageKey, c.text));
        }
        const size_t logsBefore = env.app.logs.size();
        auto kit = makeKit();
        EXPECT_EQ(kit->outbox().items().size(), c.kept);
        EXPECT_EQ(env.app.logs.size(), logsBefore + 1);
        // The damaged text is kept aside under a key the log names.
        const std::string& line = env.app.logs.back();
        const size_t at = line.find(Outbox::kDamagedPrefix);
        ASSERT_NE(at, std::string::npos);
        const std::string aside = line.substr(at, std::string(Outbox::kDamagedPrefix).size() + 32);
        EXPECT_EQ(kit->local().storage().loadText(aside), c.text);
        // The kit works on.
        kit->signIn();
        kit->incrementEvent(NetworkServicesKit::kStarsEvent, 2);
        run();
        EXPECT_TRUE(kit->outbox().empty());
        service.recorded.clear();
    }
}

TEST(OutboxText, ItemsKeepEveryFieldThroughTheirText) {
    std::deque<OutboxItem> items = {OutboxItem::result("taeasy", "113012"), OutboxItem::starGrant(7),
                                    OutboxItem::achievement("endless20\"; --")};
    int n = 0;
    for (OutboxItem& item : items) item.key = "key" + std::to_string(++n) + "abcdef";
    std::deque<OutboxItem> back;
    ASSERT_TRUE(Outbox::decode(Outbox::encode(items), back));
    EXPECT_EQ(back, items);
}

TEST(OutboxText, KeysAre128BitsInHex) {
    uint32_t words[] = {0x0123abcd, 0xffffffff, 0, 0x80000001};
    int i = 0;
    EXPECT_EQ(Outbox::makeKey([&] { return words[i++]; }), "0123abcdffffffff0000000080000001");
}

}  // namespace
