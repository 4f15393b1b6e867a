#pragma once
// Music and sound effects. Names are resource names ("sfx-bgm-3.mp3").
#include <string>

namespace engine {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;  // 0..1
    virtual float getBackgroundMusicVolume() const = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;

    // Fire and forget. pitch 1.0 = unchanged, pan -1..1, gain 0..1.
    virtual void playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) = 0;
};

}  // namespace engine
