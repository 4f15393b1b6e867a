#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "core/RandomSource.h"
#include "data/DataManager.h"
#include "engine/Engine.h"
#include "support/EngineTestEnv.h"

namespace {

using enginetest::EngineTestEnv;

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        data()->soundOn = 1;
        data()->musicOn = 1;
        env.runScene(engine::Scene::create());
    }
    static DataManager* data() { return DataManager::getInstance(); }
    static SoundManager* sound() { return SoundManager::getInstance(); }
    // Adds a ramp node to the running scene.
    void addToScene(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        env.runningScene()->addChild(node);
    }

    EngineTestEnv env;
};

// ---------------------------------------------------------------------------------------
// Effects

struct EffectCase {
    SFX kind;
    const char* fileFormat;  // with "%d" for the random variant
    bool variant;
    float pitch;
    float gain;
};

const EffectCase kEffectCases[] = {
    {SFX::WrongSpot, "sfx-tl%d.mp3", true, 1.0f, 1.0f},
    {SFX::RightSpot, "sfx-th%d.mp3", true, 0.85f, 1.0f},
    {SFX::Button, "sfx-th%d.mp3", true, 1.0f, 1.0f},
    {SFX::Bling, "bling1b.mp3", false, 1.0f, 0.4f},
};

TEST_F(SoundTest, EachKindPlaysItsFileWithItsPitchAndGainAndDrawsOnlyWhenItHasVariants) {
    for (const EffectCase& c : kEffectCases) {
        SCOPED_TRACE(c.fileFormat);
        // The first two draws of a known seed.
        RandomSource known(1234);
        const long first = known.next();
        const long second = known.next();

        seedRunRandom(1234);
        env.audio.effects.clear();
        sound()->playSFXFor(c.kind, 0);
        ASSERT_EQ(env.audio.effects.size(), 1u);
        const auto& e = env.audio.effects[0];
        char expected[32];
        std::snprintf(expected, sizeof expected, c.fileFormat, static_cast<int>(first % 3) + 1);
        EXPECT_EQ(e.file, c.variant ? std::string(expected) : std::string(c.fileFormat));
        EXPECT_FALSE(e.loop);
        EXPECT_FLOAT_EQ(e.pitch, c.pitch);
        EXPECT_FLOAT_EQ(e.pan, 0.0f);
        EXPECT_FLOAT_EQ(e.gain, c.gain);
        // The generator moved on by exactly one draw for the variant kinds, none for Bling.
        EXPECT_EQ(runRandom().next(), c.variant ? second : first);
    }
}

TEST_F(SoundTest, VariantsCoverOneToThree) {
    std::set<std::string> files;
    seedRunRandom(7);
    for (int i = 0; i < 60; ++i) sound()->playSFXFor(SFX::WrongSpot, 0);
    for (const auto& e : env.audio.effects) files.insert(e.file);
    EXPECT_EQ(files, (std::set<std::string>{"sfx-tl1.mp3", "sfx-tl2.mp3", "sfx-tl3.mp3"}));
}

TEST_F(SoundTest, NothingIsPlayedOrDrawnWithSoundOffOrForAnUnknownKind) {
    struct Case {
        int soundOn;
        int kind;
    };
    const Case cases[] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 4}, {1, -1}, {1, 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE("soundOn " + std::to_string(c.soundOn) + " kind " + std::to_string(c.kind));
        data()->soundOn = c.soundOn;
        const long first = RandomSource(99).next();
        seedRunRandom(99);
        sound()->playSFXFor(static_cast<SFX>(c.kind), 0);
        EXPECT_TRUE(env.audio.effects.empty());
        EXPECT_EQ(runRandom().next(), first);
    }
}

// ---------------------------------------------------------------------------------------
// Switches

TEST_F(SoundTest, ToggleSFXFlipsSavesAndLeavesTheMusicAlone) {
    const int flushes = env.store.flushCount;
    EXPECT_FALSE(sound()->toggleSFXVol());
    EXPECT_EQ(data()->soundOn, 0);
    EXPECT_EQ(env.store.flushedValues["sound.dat"], 0);
    sound()->playSFXFor(SFX::Button, 0);
    EXPECT_TRUE(env.audio.effects.empty());

    EXPECT_TRUE(sound()->toggleSFXVol());
    EXPECT_EQ(env.store.flushedValues["sound.dat"], 1);
    EXPECT_EQ(env.store.flushCount, flushes + 2);
    EXPECT_TRUE(env.audio.volumes.empty());
    sound()->playSFXFor(SFX::Button, 0);
    EXPECT_EQ(env.audio.effects.size(), 1u);
}

TEST_F(SoundTest, ToggleBGMFlipsSavesAndSetsTheVolume) {
    EXPECT_FALSE(sound()->toggleBGMVol());
    EXPECT_EQ(data()->musicOn, 0);
    EXPECT_EQ(env.store.flushedValues["music.dat"], 0);
    EXPECT_FLOAT_EQ(env.audio.volume, 0.0f);

    EXPECT_TRUE(sound()->toggleBGMVol());
    EXPECT_EQ(data()->musicOn, 1);
    EXPECT_EQ(env.store.flushedValues["music.dat"], 1);
    EXPECT_FLOAT_EQ(env.audio.volume, 1.0f);
}

// ---------------------------------------------------------------------------------------
// Music

TEST_F(SoundTest, PlayBGMStartsTheLoopAtFullVolumeAndNothingWithTheMusicOff) {
    data()->musicOn = 1;
    sound()->playBGM();
    ASSERT_EQ(env.audio.music.size(), 1u);
    EXPECT_EQ(env.audio.music[0].file, "sfx-bgm-3.mp3");
    EXPECT_TRUE(env.audio.music[0].loop);
    EXPECT_FLOAT_EQ(env.audio.volume, 1.0f);

    env.audio.music.clear();
    env.audio.playing = false;
    data()->musicOn = 0;
    sound()->playBGM();
    EXPECT_TRUE(env.audio.music.empty());  // nothing streams at volume 0
}

TEST_F(SoundTest, TheMusicSwitchPausesTheTrackAndGoesOnWithItOrStartsIt) {
    sound()->playBGM();
    ASSERT_EQ(env.audio.music.size(), 1u);
    EXPECT_FALSE(sound()->toggleBGMVol());
    EXPECT_TRUE(env.audio.paused);
    EXPECT_TRUE(sound()->toggleBGMVol());
    EXPECT_FALSE(env.audio.paused);
    EXPECT_EQ(env.audio.music.size(), 1u);  // the same track goes on, not from the start

    // A run that began with the music off starts it at the switch.
    env.audio.music.clear();
    env.audio.playing = false;
    EXPECT_FALSE(sound()->toggleBGMVol());
    sound()->playBGM();
    EXPECT_TRUE(env.audio.music.empty());
    EXPECT_TRUE(sound()->toggleBGMVol());
    ASSERT_EQ(env.audio.music.size(), 1u);
    EXPECT_FLOAT_EQ(env.audio.volume, 1.0f);
}

TEST_F(SoundTest, BackFromTheBackgroundTheMusicGoesOnOnlyIfItIsOn) {
    for (int musicOn : {1, 0}) {
        SCOPED_TRACE(musicOn);
        data()->musicOn = musicOn;
        env.audio.paused = true;
        sound()->resumeBGM();
        EXPECT_EQ(env.audio.paused, musicOn == 0);
    }
}

TEST_F(SoundTest, HapticTicksForAMoveAndASolveOnlyWithTheSoundOn) {
    sound()->playHaptic(Haptic::Move);
    sound()->playHaptic(Haptic::Solve);
    ASSERT_EQ(env.app.vibrations.size(), 2u);
    EXPECT_GT(env.app.vibrations[0], 0);
    EXPECT_GE(env.app.vibrations[1], env.app.vibrations[0]);  // a solve is felt at least as much
    EXPECT_LE(env.app.vibrations[1], 50);                     // and is still a tick
    sound()->toggleSFXVol();
    sound()->playHaptic(Haptic::Move);
    sound()->playHaptic(Haptic::Solve);
    EXPECT_EQ(env.app.vibrations.size(), 2u);
}

TEST_F(SoundTest, PlayBGMWhilePlayingChangesNothing) {
    env.audio.playing = true;
    env.audio.volume = 0.2f;
    sound()->playBGM();
    EXPECT_TRUE(env.audio.music.empty());
    EXPECT_TRUE(env.audio.volumes.empty());
    EXPECT_FLOAT_EQ(env.audio.volume, 0.2f);
}

// The volume after each 0.1 s step, with a first half step so that every sample lies
// between two ramp steps.
std::vector<float> sampleRamp(EngineTestEnv& env, int samples) {
    std::vector<float> out;
    env.step(0.05f);
    for (int i = 0; i < samples; ++i) {
        out.push_back(env.audio.volume);
        env.step(0.1f);
    }
    return out;
}

void expectVolumes(const std::vector<float>& actual, const std::vector<float>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6) << "sample " << i;
}

TEST_F(SoundTest, SoftenRampsDownInTenthsOfASecondAndRemovesItsNode) {
    engine::Node* node = sound()->softenBGM();
    addToScene(node);
    const size_t children = env.runningScene()->getChildrenCount();
    expectVolumes(sampleRamp(env, 7), {1.0f, 0.84f, 0.68f, 0.52f, 0.36f, 0.20f, 0.20f});
    EXPECT_EQ(env.audio.volumes, (std::vector<float>{0.84f, 0.68f, 0.52f, 0.36f, 0.20f}));
    EXPECT_EQ(env.runningScene()->getChildrenCount(), children - 1);
}

TEST_F(SoundTest, LouderStartsAt036AndReachesFullVolume) {
    env.audio.volume = 0.2f;
    engine::Node* node = sound()->louderBGM();
    addToScene(node);
    const size_t children = env.runningScene()->getChildrenCount();
    expectVolumes(sampleRamp(env, 6), {0.36f, 0.52f, 0.68f, 0.84f, 1.0f, 1.0f});
    EXPECT_EQ(env.audio.volumes, (std::vector<float>{0.36f, 0.52f, 0.68f, 0.84f, 1.0f}));
    EXPECT_EQ(env.runningScene()->getChildrenCount(), children - 1);
}

TEST_F(SoundTest, RampsWithTheMusicOffAreNullAndTheVolumeStaysZero) {
    sound()->toggleBGMVol();
    env.audio.volumes.clear();
    EXPECT_EQ(sound()->softenBGM(), nullptr);
    EXPECT_EQ(sound()->louderBGM(), nullptr);
    env.step(1.0f);
    EXPECT_TRUE(env.audio.volumes.empty());
    EXPECT_FLOAT_EQ(env.audio.volume, 0.0f);
}

TEST_F(SoundTest, ARampIsNotRunUntilItsNodeIsInTheScene) {
    engine::RefPtr<engine::Node> node(sound()->softenBGM());
    env.step(1.0f);
    EXPECT_TRUE(env.audio.volumes.empty());
}

TEST_F(SoundTest, LeavingTheSceneHalfwayStopsTheRampWhereItWas) {
    addToScene(sound()->softenBGM());
    env.step(0.25f);
    EXPECT_FLOAT_EQ(env.audio.volume, 0.68f);

    env.director()->replaceScene(engine::Scene::create());
    env.step(1.0f);
    EXPECT_FLOAT_EQ(env.audio.volume, 0.68f);
    EXPECT_EQ(env.audio.volumes.size(), 2u);

    // The next ramp sets the volume again.
    addToScene(sound()->louderBGM());
    env.step(0.6f);
    EXPECT_FLOAT_EQ(env.audio.volume, 1.0f);
}

TEST_F(SoundTest, TurningTheMusicOnWhileDuckedGivesFullVolume) {
    addToScene(sound()->softenBGM());
    env.step(0.6f);
    ASSERT_FLOAT_EQ(env.audio.volume, 0.2f);
    EXPECT_FALSE(sound()->toggleBGMVol());
    EXPECT_TRUE(sound()->toggleBGMVol());
    EXPECT_FLOAT_EQ(env.audio.volume, 1.0f);
}

TEST_F(SoundTest, SwitchingTheMusicOffDuringARampKeepsItSilent) {
    // The title's louder ramp is still running when the player turns the music off.
    env.audio.volume = 0.2f;
    addToScene(sound()->louderBGM());
    env.step(0.15f);
    EXPECT_FALSE(sound()->toggleBGMVol());
    env.step(1.0f);
    EXPECT_FLOAT_EQ(env.audio.volume, 0.0f);
}

}  // namespace
