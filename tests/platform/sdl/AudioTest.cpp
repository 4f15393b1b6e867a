// Audio under SDL's disk driver (a real mixer writing to a file) and without a device.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "TempDir.h"
#include "engine/platform/Platform.h"
#include "platform/sdl/SdlAudioEngine.h"
#include "support/TestDoubles.h"

using corvanta::sdl::SdlAudioEngine;

namespace {

// A mono 16-bit WAV file of a sine tone.
std::string sineWav(double seconds, int rate = 22050, double hz = 440) {
    const int frames = static_cast<int>(seconds * rate);
    std::string data;
    for (int i = 0; i < frames; ++i) {
        int16_t s = static_cast<int16_t>(std::lround(12000 * std::sin(2 * M_PI * hz * i / rate)));
        data.append(reinterpret_cast<const char*>(&s), 2);
    }
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    return "RIFF" + u32(36 + data.size()) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(rate) + u32(rate * 2) +
           u16(2) + u16(16) + "data" + u32(data.size()) + data;
}

// Puts the audio driver variables (and the log) back after each test.
class Audio : public ::testing::Test {
protected:
    void SetUp() override {
        const char* d = std::getenv("SDL_AUDIODRIVER");
        savedDriver_ = d ? d : "";
        hadDriver_ = d != nullptr;
        engine::PlatformServices services;
        services.app = &log;
        engine::Platform::install(services);
        files.files["tone.wav"] = sineWav(0.3);
        files.files["broken.wav"] = "RIFF but nothing after";
    }
    void TearDown() override {
        if (hadDriver_) setenv("SDL_AUDIODRIVER", savedDriver_.c_str(), 1); else unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        engine::Platform::install({});
    }
    enginetest::MapFileAccess files;
    enginetest::CapturingApp log;

private:
    std::string savedDriver_;
    bool hadDriver_ = false;
};

int peakOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    const std::string bytes = all.str();
    int peak = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        int16_t s;
        std::memcpy(&s, bytes.data() + i, 2);
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return peak;
}

}  // namespace

TEST_F(Audio, AnEffectPlayedOnTheDiskDriverIsAudibleInItsOutput) {
    TempDir dir;
    const std::string out = dir / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    {
        SdlAudioEngine audio(&files, false);
        ASSERT_TRUE(audio.hasDevice()) << (log.logs.empty() ? "" : log.logs.front());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(peakOf(out), 0) << "nothing played yet";
        audio.playEffect("tone.wav", false, 0.85f, -0.5f, 1.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(350));
    }
    EXPECT_GT(peakOf(out), 3000);
    EXPECT_TRUE(log.logs.empty());
}

TEST_F(Audio, EachPitchIsResampledOnceAndKept) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudioEngine audio(&files, false);
    ASSERT_TRUE(audio.hasDevice());
    Mix_Chunk* normal = audio.chunkFor("tone.wav", 1.0f);
    Mix_Chunk* low = audio.chunkFor("tone.wav", 0.85f);
    Mix_Chunk* high = audio.chunkFor("tone.wav", 2.0f);
    ASSERT_TRUE(normal && low && high);
    EXPECT_EQ(audio.chunkFor("tone.wav", 0.85f), low);
    EXPECT_EQ(audio.chunkFor("tone.wav", 1.0f), normal);
    EXPECT_NE(low, normal);
    EXPECT_EQ(audio.cachedChunks(), 3u);
    // A lower pitch lasts longer, a higher one shorter, in proportion.
    EXPECT_NEAR(static_cast<double>(low->alen) / normal->alen, 1 / 0.85, 0.01);
    EXPECT_NEAR(static_cast<double>(high->alen) / normal->alen, 0.5, 0.01);
    EXPECT_EQ(audio.chunkFor("missing.wav", 1.0f), nullptr);
    EXPECT_EQ(audio.chunkFor("broken.wav", 0.85f), nullptr);
    audio.playEffect("missing.wav", false, 1, 0, 1);        // logged, nothing else
    audio.playEffect("tone.wav", false, NAN, NAN, NAN);      // odd numbers are tamed
    audio.playEffect("tone.wav", true, 100.0f, 7.0f, -1.0f);
    EXPECT_EQ(audio.cachedChunks(), 4u);  // the pitch of 100 is held at the highest
}

TEST_F(Audio, MusicPlaysPausesResumesAndKeepsItsVolume) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudioEngine audio(&files, false);
    ASSERT_TRUE(audio.hasDevice());
    audio.playBackgroundMusic("missing.mp3", true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("tone.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.setBackgroundMusicVolume(0.2f);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.2f);
    EXPECT_EQ(Mix_VolumeMusic(-1), 26);
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.setBackgroundMusicVolume(5.0f);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 1.0f);
}

TEST_F(Audio, WithoutADeviceTheGameRunsSilentAfterOneLogLine) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlAudioEngine audio(&files, false);
    EXPECT_FALSE(audio.hasDevice());
    ASSERT_EQ(log.logs.size(), 1u);
    EXPECT_NE(log.logs[0].find("silent"), std::string::npos) << log.logs[0];
    audio.playEffect("tone.wav", false, 0.85f, 0, 1);
    audio.playBackgroundMusic("tone.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());  // the state the game sees is kept
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(log.logs.size(), 1u);
}

TEST_F(Audio, MuteOpensNoDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudioEngine audio(&files, true);
    EXPECT_FALSE(audio.hasDevice());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_TRUE(log.logs.empty());
    audio.playEffect("tone.wav", false, 1, 0, 1);
    EXPECT_EQ(audio.chunkFor("tone.wav", 1), nullptr);
}
