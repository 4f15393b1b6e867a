/*
 * Plays one music track and many short effects through SDL_mixer. The constructor opens the
 * device; if that fails or sound is muted, open_ stays false, effects do nothing and music only
 * keeps its flags. Effects are decoded once and cached in chunks_ by file and pitch, with pitched
 * copies made by resample from the copy at normal pitch. Files that fail to load go into
 * failedSounds_, which music and effects share, so they are logged once.
 */
#include "platform/sdl/SdlAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/Platform.h"

namespace corvanta::sdl {
namespace {

constexpr int kChannels = 32;
constexpr size_t kMaxChunks = 96;

// Scales to SDL_mixer's range of 0 to 128, so 0.5 becomes 64.
int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

SdlAudioEngine::SdlAudioEngine(engine::FileAccess* files, bool mute) : files_(files) {
    if (mute) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::log("audio: no audio device (%s); the game runs silent", SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        engine::log("audio: no audio device (%s); the game runs silent", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The spec is read back from the mixer because resample interprets the chunk bytes by format_
    // and channels_.
    Mix_QuerySpec(&frequency, &format, &channels);
    frequency_ = frequency;
    format_ = format;
    channels_ = channels;
    Mix_AllocateChannels(kChannels);
    open_ = true;
}

SdlAudioEngine::~SdlAudioEngine() {
    if (!open_) return;
    // Playback stops before the samples are freed, and music and chunks are freed while the mixer
    // is still open.
    Mix_HaltChannel(-1);
    freeMusic();
    for (auto& [key, chunk] : chunks_) Mix_FreeChunk(chunk);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioEngine::freeMusic() {
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    // Emptied after the music is freed, since the decoder reads from these bytes for as long as
    // the music exists.
    musicBytes_.clear();
}

void SdlAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    // The flags are reset up front, so with an open device each early return below leaves the
    // state as not playing.
    playing_ = false;
    paused_ = false;
    musicFile_ = file;
    if (!open_) {
        playing_ = true;  // silent, but the game sees the same state as with sound
        return;
    }
    freeMusic();
    // Music that failed once stays silent without another log line each time it starts.
    if (failedSounds_.count(file)) return;
    auto bytes = files_ ? files_->readFile(file) : std::nullopt;
    if (!bytes || bytes->empty()) {
        engine::log("audio: the music %s is missing", file.c_str());
        failedSounds_.insert(file);
        return;
    }
    // The bytes move into a member because SDL_RWFromConstMem does not copy them and music is
    // decoded while it plays.
    musicBytes_ = std::move(*bytes);
    SDL_RWops* rw = SDL_RWFromConstMem(musicBytes_.data(), static_cast<int>(musicBytes_.size()));
    music_ = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!music_) {
        engine::log("audio: cannot decode the music %s: %s", file.c_str(), Mix_GetError());
        failedSounds_.insert(file);
        musicBytes_.clear();
        return;
    }
    Mix_VolumeMusic(mixVolume(volume_));
    // For music a count of 1 plays it once; for Mix_PlayChannel, used for effects, 0 means once.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        engine::log("audio: cannot play the music %s: %s", file.c_str(), Mix_GetError());
        return;
    }
    playing_ = true;
}

bool SdlAudioEngine::isBackgroundMusicPlaying() const {
    if (!open_) return playing_ && !paused_;
    // The mixer is asked rather than playing_, which stays true after an unlooped track has run
    // out.
    return music_ && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlAudioEngine::setBackgroundMusicVolume(float volume) {
    // The value is stored even without a device and applied again when a track starts; NaN and
    // infinity become silence.
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (open_) Mix_VolumeMusic(mixVolume(volume_));
}

void SdlAudioEngine::pauseBackgroundMusic() {
    // playing_ stays true during a pause, and resuming acts only when paused_ is set, so a stray
    // resume has no effect.
    if (!playing_) return;
    paused_ = true;
    if (open_ && music_) Mix_PauseMusic();
}

void SdlAudioEngine::resumeBackgroundMusic() {
    if (!paused_) return;
    paused_ = false;
    if (open_ && music_) Mix_ResumeMusic();
}

void SdlAudioEngine::pauseEffects() {
    if (open_) Mix_Pause(-1);
}

void SdlAudioEngine::resumeEffects() {
    if (open_) Mix_Resume(-1);
}

// Returns a chunk owned by the cache, or null when there is nothing to play; callers must not free
// it. The pointer holds until the cache is emptied.
Mix_Chunk* SdlAudioEngine::chunkFor(const std::string& file, float pitch) {
    if (!open_) return nullptr;
    if (!std::isfinite(pitch)) pitch = 1.0f;
    pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
    // Pitch is keyed in whole thousandths, so nearly equal floats share a copy: 1.0594 and 1.0591
    // both become 1059.
    const int milli = static_cast<int>(std::lround(pitch * 1000));
    auto it = chunks_.find({file, milli});
    if (it != chunks_.end()) return it->second;

    Mix_Chunk* base = nullptr;
    auto baseIt = chunks_.find({file, 1000});
    if (baseIt != chunks_.end()) {
        base = baseIt->second;
    } else {
        // A sound that failed once stays silent without another log line each time it plays.
        if (failedSounds_.count(file)) return nullptr;
        auto bytes = files_ ? files_->readFile(file) : std::nullopt;
        if (!bytes || bytes->empty()) {
            engine::log("audio: the sound %s is missing", file.c_str());
            failedSounds_.insert(file);
            return nullptr;
        }
        // Mix_LoadWAV_RW decodes everything at once, so unlike the music these bytes may go when
        // the block ends. The 1 lets the loader free rw, also on failure.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        base = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!base) {
            engine::log("audio: cannot decode the sound %s: %s", file.c_str(), Mix_GetError());
            failedSounds_.insert(file);
            return nullptr;
        }
        if (chunks_.size() >= kMaxChunks) {
            // Far more sounds than the game has: start over rather than grow.
            Mix_HaltChannel(-1);
            // The channels are halted first because one may still be playing a chunk freed here.
            // The new base is stored afterwards and so survives.
            for (auto& [key, chunk] : chunks_) Mix_FreeChunk(chunk);
            chunks_.clear();
        }
        chunks_[{file, 1000}] = base;
    }
    if (milli == 1000) return base;
    // Uses the rounded pitch, not the requested one, so that the copy matches its key whoever
    // asked first.
    Mix_Chunk* pitched = resample(base, milli / 1000.0f);
    // If resampling is not possible the sound plays at normal pitch rather than not at all.
    if (!pitched) return base;
    chunks_[{file, milli}] = pitched;
    return pitched;
}

Mix_Chunk* SdlAudioEngine::resample(const Mix_Chunk* source, float pitch) const {
    // The chunk holds interleaved frames in the device format; higher pitch = fewer frames.
    if (SDL_AUDIO_BITSIZE(format_) != 16 || !SDL_AUDIO_ISSIGNED(format_) || channels_ <= 0) return nullptr;
    const size_t frameBytes = static_cast<size_t>(channels_) * 2;
    const size_t inFrames = source->alen / frameBytes;
    // Interpolation needs a frame and its successor; this also keeps inFrames - 2 below from
    // wrapping.
    if (inFrames < 2) return nullptr;
    // Counts the output positions that fit up to the last input frame: 1000 frames at pitch 2 give
    // floor(999 / 2) + 1 = 500, the last one read at 998.
    const size_t outFrames = std::max<size_t>(1, static_cast<size_t>(std::floor((inFrames - 1) / pitch)) + 1);
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (!chunk) return nullptr;
    chunk->abuf = static_cast<Uint8*>(SDL_malloc(outFrames * frameBytes));
    if (!chunk->abuf) {
        SDL_free(chunk);
        return nullptr;
    }
    // Marks the samples as owned by the chunk, so Mix_FreeChunk releases abuf too; both blocks
    // therefore come from SDL_malloc.
    chunk->allocated = 1;
    chunk->alen = static_cast<Uint32>(outFrames * frameBytes);
    chunk->volume = source->volume;
    const auto* in = reinterpret_cast<const int16_t*>(source->abuf);
    auto* out = reinterpret_cast<int16_t*>(chunk->abuf);
    for (size_t f = 0; f < outFrames; ++f) {
        const double pos = f * static_cast<double>(pitch);
        size_t i = static_cast<size_t>(pos);
        // Keeps i + 1 inside the source. With 1000 frames at pitch 1.5 the last position is 999,
        // so i becomes 998 and t becomes 1, which yields exactly the last frame.
        if (i >= inFrames - 1) i = inFrames - 2;
        const double t = std::min(1.0, pos - static_cast<double>(i));
        for (int c = 0; c < channels_; ++c) {
            const double a = in[i * channels_ + c], b = in[(i + 1) * channels_ + c];
            out[f * channels_ + c] = static_cast<int16_t>(std::lround(a + (b - a) * t));
        }
    }
    return chunk;
}

void SdlAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    if (!open_) return;
    Mix_Chunk* chunk = chunkFor(file, pitch);
    if (!chunk) return;
    const int channel = Mix_GroupAvailable(-1);
    if (channel < 0) return;  // every channel busy: this one is dropped
    if (!std::isfinite(pan)) pan = 0;
    pan = std::clamp(pan, -1.0f, 1.0f);
    // Panning only lowers the far side: 0 leaves both at 255, while 0.5 gives left 128 and right
    // 255.
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - pan)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + pan)));
    Mix_SetPanning(channel, left, right);
    // Panning and volume are set before the start, so the sound does not begin with what the
    // channel's previous sound used.
    Mix_Volume(channel, mixVolume(std::isfinite(gain) ? gain : 1.0f));
    Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
}

}  // namespace corvanta::sdl
