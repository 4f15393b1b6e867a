#pragma once
// Music and effects through Web Audio. Effects are fetched by name from the site and
// decoded once; the music streams from its own file, fetched only once the first frame
// is on screen. The browser keeps sound locked until the first touch: music asked for
// before then starts at the touch, and effects asked for just before it play with it.
#include <string>

#include "engine/platform/AudioEngine.h"

namespace corvanta::web {

class WebAudioEngine : public engine::AudioEngine {
public:
    explicit WebAudioEngine(bool mute = false) : mute_(mute) {}

    void playBackgroundMusic(const std::string& file, bool loop) override;
    bool isBackgroundMusicPlaying() const override { return playing_ && !paused_; }
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return volume_; }
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;

    // Starts fetching an effect so that its first play is not late.
    void preload(const std::string& file);

private:
    bool mute_;
    bool playing_ = false;
    bool paused_ = false;
    float volume_ = 1.0f;
};

}  // namespace corvanta::web
