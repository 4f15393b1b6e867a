#pragma once
// Music and sound effects with SDL2_mixer; files are read through FileAccess.
//
// Effects are decoded once; an effect at another pitch is resampled once and kept, so a
// chime played at 0.85 costs a lookup after the first time. Without an audio device
// (none there, or --mute) the game runs silent: calls are accepted and the music's state
// (playing, paused, volume) is still kept, so the game behaves the same.
#include <map>
#include <set>
#include <string>
#include <utility>

#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileAccess.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace corvanta::sdl {

class SdlAudioEngine : public engine::AudioEngine {
public:
    // mute: open no audio device at all.
    SdlAudioEngine(engine::FileAccess* files, bool mute);
    ~SdlAudioEngine() override;
    SdlAudioEngine(const SdlAudioEngine&) = delete;
    SdlAudioEngine& operator=(const SdlAudioEngine&) = delete;

    void playBackgroundMusic(const std::string& file, bool loop) override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return volume_; }
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;

    void playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;

    // Effects are held while the window is minimised.
    void pauseEffects();
    void resumeEffects();

    bool hasDevice() const { return open_; }
    // The effect decoded for the device at this pitch (cached); null when it cannot be
    // had (no device, missing or undecodable file).
    Mix_Chunk* chunkFor(const std::string& file, float pitch);
    size_t cachedChunks() const { return chunks_.size(); }

    static constexpr float kMinPitch = 0.25f, kMaxPitch = 4.0f;

private:
    Mix_Chunk* resample(const Mix_Chunk* source, float pitch) const;
    void freeMusic();

    engine::FileAccess* files_;
    bool open_ = false;
    int frequency_ = 0, channels_ = 0;
    unsigned short format_ = 0;
    std::map<std::pair<std::string, int>, Mix_Chunk*> chunks_;  // by file and pitch in thousandths
    std::set<std::string> failedSounds_;  // sounds and music reported missing or undecodable: not read again
    Mix_Music* music_ = nullptr;
    std::string musicBytes_;  // read by the mixer while the music plays
    std::string musicFile_;
    bool playing_ = false, paused_ = false;
    float volume_ = 1.0f;
};

}  // namespace corvanta::sdl
