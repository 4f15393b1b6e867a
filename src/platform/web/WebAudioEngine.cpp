/*
 * Checks and limits sound requests, then hands them to the page's audio bindings. The playing and
 * paused flags record what the game asked for, not what is heard, so a muted game gets the same
 * answers about its music.
 */
#include "platform/web/WebAudioEngine.h"

#include <algorithm>
#include <cmath>

#include "platform/web/PackedFiles.h"
#include "platform/web/WebBindings.h"

namespace corvanta::web {
namespace {

// The finite test comes first because std::clamp would let a NaN through.
float clampOr(float v, float lo, float hi, float otherwise) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : otherwise;
}

}  // namespace

void WebAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (!PackedFiles::isSafeName(file)) return;
    playing_ = true;
    paused_ = false;
    if (!mute_) cvw_music_play(file.c_str(), loop ? 1 : 0);
}

void WebAudioEngine::setBackgroundMusicVolume(float volume) {
    // A volume that is not finite keeps the current one.
    volume_ = clampOr(volume, 0.0f, 1.0f, volume_);
    cvw_music_volume(volume_);
}

void WebAudioEngine::pauseBackgroundMusic() {
    paused_ = true;
    cvw_music_pause(1);
}

void WebAudioEngine::resumeBackgroundMusic() {
    paused_ = false;
    if (playing_ && !mute_) cvw_music_pause(0);
}

void WebAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    if (mute_ || !PackedFiles::isSafeName(file)) return;
    // Pitch is held to four octaves either way (1/16 to 16); values that are not finite become
    // normal pitch, centre and full gain.
    cvw_audio_effect(file.c_str(), loop ? 1 : 0, clampOr(pitch, 0.0625f, 16.0f, 1.0f), clampOr(pan, -1.0f, 1.0f, 0.0f),
                     clampOr(gain, 0.0f, 1.0f, 1.0f));
}

void WebAudioEngine::preload(const std::string& file) {
    if (!mute_ && PackedFiles::isSafeName(file)) cvw_audio_preload(file.c_str());
}

}  // namespace corvanta::web
