// The game's sound: the background track and its ducking ramps, the sound effects, and the
// two switches that silence them.
#include "audio/SoundManager.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/RandomSource.h"
#include "data/DataManager.h"
#include "engine/Engine.h"

namespace {

struct EffectSpec {
    const char* fileFormat;  // "%d" takes the variant 1 to 3; no "%d" = one file
    bool variants;
    float pitch;
    float gain;
};

// Indexed by SFX.
constexpr EffectSpec kEffects[] = {
    {"sfx-tl%d.mp3", true, 1.0f, 1.0f},   // WrongSpot
    {"sfx-th%d.mp3", true, 0.85f, 1.0f},  // RightSpot
    {"sfx-th%d.mp3", true, 1.0f, 1.0f},   // Button
    {"bling1b.mp3", false, 1.0f, 0.4f},   // Bling
};
constexpr int kEffectKinds = static_cast<int>(sizeof kEffects / sizeof kEffects[0]);

float musicVolumeForSwitch() { return DataManager::getInstance()->musicOn != 0 ? 1.0f : 0.0f; }

// One step of a ramp. A step that comes after the music was switched off leaves the
// volume at 0: the switch, not a ramp still running, has the last word.
engine::FiniteTimeAction* setVolume(float volume) {
    return engine::CallFunc::create([volume] {
        if (DataManager::getInstance()->musicOn == 0) return;
        engine::Platform::audio().setBackgroundMusicVolume(volume);
    });
}

// A new node that runs `steps` and then removes itself with cleanup.
engine::Node* rampNode(std::vector<engine::FiniteTimeAction*> steps) {
    engine::Node* node = engine::Node::create();
    if (!node) return nullptr;
    steps.push_back(engine::RemoveSelf::create(true));
    node->runAction(engine::Sequence::create(steps));
    return node;
}

}  // namespace

SoundManager* SoundManager::getInstance() {
    static SoundManager instance;
    return &instance;
}

void SoundManager::playBGM() {
    if (DataManager::getInstance()->musicOn == 0) return;
    engine::AudioEngine& audio = engine::Platform::audio();
    if (audio.isBackgroundMusicPlaying()) return;
    audio.setBackgroundMusicVolume(musicVolumeForSwitch());
    audio.playBackgroundMusic(kMusicFile, true);
}

void SoundManager::playSFXFor(SFX kind, int /*variant*/) {
    if (DataManager::getInstance()->soundOn == 0) return;
    const int index = static_cast<int>(kind);
    if (index < 0 || index >= kEffectKinds) return;
    const EffectSpec& spec = kEffects[index];
    char file[32];
    if (spec.variants) {
        const int n = runRandom().below(3) + 1;
        std::snprintf(file, sizeof file, spec.fileFormat, n);
    } else {
        std::snprintf(file, sizeof file, "%s", spec.fileFormat);
    }
    engine::Platform::audio().playEffect(file, false, spec.pitch, 0.0f, spec.gain);
}

void SoundManager::playHaptic(Haptic kind) {
    if (DataManager::getInstance()->soundOn == 0) return;
    // A move is a tick, a solve a firmer one.
    engine::Platform::app().vibrate(kind == Haptic::Solve ? 30 : 12);
}

bool SoundManager::toggleSFXVol() {
    DataManager* data = DataManager::getInstance();
    data->soundOn = data->soundOn == 0 ? 1 : 0;
    data->saveSettings();
    return data->soundOn != 0;
}

bool SoundManager::toggleBGMVol() {
    DataManager* data = DataManager::getInstance();
    data->musicOn = data->musicOn == 0 ? 1 : 0;
    data->saveSettings();
    engine::AudioEngine& audio = engine::Platform::audio();
    audio.setBackgroundMusicVolume(musicVolumeForSwitch());
    if (data->musicOn == 0) {
        audio.pauseBackgroundMusic();
    } else {
        audio.resumeBackgroundMusic();
        if (!audio.isBackgroundMusicPlaying()) audio.playBackgroundMusic(kMusicFile, true);
    }
    return data->musicOn != 0;
}

void SoundManager::resumeBGM() {
    if (DataManager::getInstance()->musicOn != 0) engine::Platform::audio().resumeBackgroundMusic();
}

engine::Node* SoundManager::softenBGM() {
    if (DataManager::getInstance()->musicOn == 0) return nullptr;
    std::vector<engine::FiniteTimeAction*> steps;
    for (float volume : {0.84f, 0.68f, 0.52f, 0.36f, 0.20f}) {
        steps.push_back(engine::DelayTime::create(0.1f));
        steps.push_back(setVolume(volume));
    }
    return rampNode(std::move(steps));
}

engine::Node* SoundManager::louderBGM() {
    if (DataManager::getInstance()->musicOn == 0) return nullptr;
    std::vector<engine::FiniteTimeAction*> steps;
    steps.push_back(setVolume(0.36f));
    for (float volume : {0.52f, 0.68f, 0.84f, 1.0f}) {
        steps.push_back(engine::DelayTime::create(0.1f));
        steps.push_back(setVolume(volume));
    }
    steps.push_back(engine::DelayTime::create(0.1f));
    return rampNode(std::move(steps));
}
