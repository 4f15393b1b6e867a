/*
 * Drives the bridge and the listener against the recording kit and app of an EngineTestEnv, then
 * compares what was recorded with exact expectations. Bridge calls end up in env.kit, as text in
 * calls and, for some, as typed entries in scores, records and events; listener callbacks end up
 * in env.app.logs. Whole lists are compared in most tests, so an additional or reordered call
 * fails as surely as a missing one. The environment is built before the code under test runs.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "core/RandomSource.h"
#include "data/DataManager.h"
#include "services/SDKBoxBridge.h"
#include "services/SDKBoxMyPlayListener.h"
#include "services/ServiceIds.h"
#include "support/EngineTestEnv.h"

namespace {

using enginetest::EngineTestEnv;

TEST(SDKBoxBridge, EachOperationIsOneKitCallWithItsArgumentsUnchanged) {
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* expected;
    };
    // The table holds lambdas so that the calls run inside the loop, once an environment exists.
    // The bridge takes the score first but the kit's text puts the board first: submitScore(17,
    // "taeasy") is recorded as "submitScore taeasy 17". An empty board leaves a trailing space,
    // and -1 or a quote passes without clamping or escaping.
    const std::vector<Case> cases = {
        {"signIn", [] { SDKBoxBridge::signIn(); }, "signIn"},
        {"leaderboard", [] { SDKBoxBridge::openLeaderboard("tavhard"); }, "showLeaderboard tavhard"},
        {"empty leaderboard", [] { SDKBoxBridge::openLeaderboard(""); }, "showLeaderboard "},
        {"score", [] { SDKBoxBridge::submitScore(17, "taeasy"); }, "submitScore taeasy 17"},
        {"odd score", [] { SDKBoxBridge::submitScore(-1, "a b'c"); }, "submitScore a b'c -1"},
        {"achievement", [] { SDKBoxBridge::unlockAchievement("endless50"); }, "unlockAchievement endless50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new environment per case keeps the list at one entry; a shared one would hold "signIn"
        // as well when the second case is compared.
        EngineTestEnv env;
        c.call();
        EXPECT_EQ(env.kit.calls, std::vector<std::string>{c.expected});
    }
}

TEST(SDKBoxBridge, AScoreWithItsRecordAndACounterStepReachTheKitUnchanged) {
    EngineTestEnv env;
    SDKBoxBridge::submitScore(9, "tamedium", "113012");
    SDKBoxBridge::incrementEvent(service_ids::kEndlessStars, 7);
    EXPECT_EQ(env.kit.scores, (std::vector<std::pair<std::string, int>>{{"tamedium", 9}}));
    EXPECT_EQ(env.kit.records, std::vector<std::string>{"113012"});
    // Spelled out instead of reusing the constant, so that a change to the id's text fails here.
    EXPECT_EQ(env.kit.events, (std::vector<std::pair<std::string, int>>{{"endlessstars", 7}}));
}

TEST(SDKBoxBridge, InitializeStartsTheKitAndLeavesTheRunsGeneratorAlone) {
    // The run is seeded once, before the kit starts; starting the kit (again) must not
    // seed it a second time, or a seeded run would replay its first draws.
    EngineTestEnv env;
    seedRunRandom(77);
    // A second generator with the same seed predicts the run's draws. If initializeSDKBox seeded
    // again with 77, the run would return its first draw where this one is already at its second.
    RandomSource expected(77);
    EXPECT_EQ(runRandom().next(), expected.next());
    SDKBoxBridge::initializeSDKBox();
    EXPECT_EQ(runRandom().next(), expected.next());
    SDKBoxBridge::initializeSDKBox();
    EXPECT_EQ(runRandom().next(), expected.next());
    // Starting twice is not collapsed into one: both calls reach the kit, play services before the
    // rating prompt.
    EXPECT_EQ(env.kit.calls,
              (std::vector<std::string>{"initPlayServices", "initRatingPrompt", "initPlayServices", "initRatingPrompt"}));
}

TEST(SDKBoxBridge, SetPlayListenerRegistersIt) {
    EngineTestEnv env;
    SDKBoxMyPlayListener listener;
    SDKBoxBridge::setPlayListener(&listener);
    EXPECT_EQ(env.kit.listener, &listener);
    EXPECT_EQ(env.kit.calls, std::vector<std::string>{"setListener"});
}

TEST(DataManagerServices, TheConstructorRegistersTheListenerAsItsLastStep) {
    EngineTestEnv env;
    DataManager data;
    // Checked first because the next comparison would also hold if both pointers were null.
    ASSERT_NE(data.servicesListener, nullptr);
    EXPECT_EQ(env.kit.listener, data.servicesListener);
    // Calling back() on an empty vector is undefined, so the test has to stop here if nothing was
    // recorded.
    ASSERT_FALSE(env.kit.calls.empty());
    // Earlier kit calls by the constructor are allowed; one made after the registration would
    // fail.
    EXPECT_EQ(env.kit.calls.back(), "setListener");
}

TEST(SDKBoxMyPlayListener, LogsItsEventsExactly) {
    struct Case {
        const char* name;
        std::function<void(SDKBoxMyPlayListener&)> event;
        // An empty list means that the callback must log nothing at all.
        std::vector<std::string> lines;
    };
    // Lines are compared to the last character: status and score end in a newline, the achievement
    // lines do not, and their flag prints as 1 or 0. The id "%s%d" must come out verbatim, which
    // shows that it is logged as an argument and not used as a format.
    const std::vector<Case> cases = {
        {"status", [](auto& l) { l.onConnectionStatusChanged(1000); },
         {"SDKBoxMyPlayListener::onConnectionStatusChanged: status: 1000\n"}},
        {"score", [](auto& l) { l.onScoreSubmitted("taeasy", 12, true, false, true); },
         {"SDKBoxMyPlayListener::onScoreSubmitted: score: 12\n"}},
        {"new achievement", [](auto& l) { l.onAchievementUnlocked("endless20", true); },
         {"SDKBoxMyPlayListener::onAchievementUnlocked: endless20, 1"}},
        {"old achievement", [](auto& l) { l.onAchievementUnlocked("%s%d", false); },
         {"SDKBoxMyPlayListener::onAchievementUnlocked: %s%d, 0"}},
        {"incremental", [](auto& l) { l.onIncrementalAchievementUnlocked("endless20"); }, {}},
        {"step", [](auto& l) { l.onIncrementalAchievementStep("endless20", 3); }, {}},
        {"not handled", [](auto& l) { l.onMyScore("taeasy", 0, 0, 5); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Logs start afresh for each case, so a silent callback is not compared with lines left by
        // the one before it.
        EngineTestEnv env;
        SDKBoxMyPlayListener listener;
        c.event(listener);
        EXPECT_EQ(env.app.logs, c.lines);
    }
}

}  // namespace
