// corvanta-synth: renders the game's sounds as 16-bit PCM WAV files.
//
//   corvanta-synth NAME OUT.wav
//
// NAME is one of: bgm (the music loop), th1 th2 th3 (chimes), tl1 tl2 tl3 (buzzes),
// bling (the star sparkle). Everything is additive synthesis with simple envelopes, so
// the output is the same on every machine and the build needs no recorded audio.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Interleaved float samples, channels 1 or 2.
struct Sound {
    int channels = 1;
    std::vector<float> samples;
    size_t frames() const { return samples.size() / static_cast<size_t>(channels); }
};

double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

// Scales the sound so that its largest absolute sample sits at peakDb dBFS.
void normalise(Sound& s, double peakDb) {
    float peak = 0.0f;
    for (float x : s.samples) peak = std::max(peak, std::fabs(x));
    if (peak <= 0.0f) return;
    const auto g = static_cast<float>(dbToGain(peakDb) / peak);
    for (float& x : s.samples) x *= g;
}

// Raised-cosine fades over the first and last `fadeIn` / `fadeOut` seconds, so that the
// file starts and ends exactly at zero.
void fadeEnds(Sound& s, double fadeIn, double fadeOut) {
    const size_t n = s.frames();
    const auto in = std::min(n, static_cast<size_t>(fadeIn * kRate));
    const auto out = std::min(n, static_cast<size_t>(fadeOut * kRate));
    for (size_t i = 0; i < n; ++i) {
        double g = 1.0;
        if (i < in) g *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(in));
        const size_t fromEnd = n - 1 - i;
        if (fromEnd < out)
            g *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(fromEnd) / static_cast<double>(out));
        for (int c = 0; c < s.channels; ++c) s.samples[i * static_cast<size_t>(s.channels) + static_cast<size_t>(c)] *= static_cast<float>(g);
    }
}

bool writeWav(const Sound& s, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const auto dataBytes = static_cast<uint32_t>(s.samples.size() * 2);
    const auto channels = static_cast<uint16_t>(s.channels);
    auto u32 = [&](uint32_t v) { uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; std::fwrite(b, 1, 4, f); };
    auto u16 = [&](uint16_t v) { uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)}; std::fwrite(b, 1, 2, f); };
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);  // PCM
    u16(channels);
    u32(kRate);
    u32(kRate * channels * 2u);
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(dataBytes);
    std::vector<uint8_t> pcm(dataBytes);
    for (size_t i = 0; i < s.samples.size(); ++i) {
        const float x = std::clamp(s.samples[i], -1.0f, 1.0f);
        const auto v = static_cast<int16_t>(std::lround(x * 32767.0f));
        pcm[2 * i] = static_cast<uint8_t>(v & 0xff);
        pcm[2 * i + 1] = static_cast<uint8_t>((v >> 8) & 0xff);
    }
    const bool ok = std::fwrite(pcm.data(), 1, pcm.size(), f) == pcm.size();
    return std::fclose(f) == 0 && ok;
}

double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// ---------------------------------------------------------------------------------------
// Effects

// A bright chime: a few sine partials, each decaying exponentially, over a 2 ms attack.
Sound chime(double f0) {
    Sound s;
    const double len = 0.85;
    s.samples.assign(static_cast<size_t>(len * kRate), 0.0f);
    struct Partial { double ratio, amp, tau; };
    const Partial partials[] = {{1.0, 1.0, 0.30}, {2.0, 0.32, 0.16}, {3.0, 0.12, 0.09}, {4.17, 0.07, 0.06}};
    for (size_t i = 0; i < s.samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0.0;
        for (const auto& p : partials) v += p.amp * std::exp(-t / p.tau) * std::sin(kTwoPi * f0 * p.ratio * t);
        s.samples[i] = static_cast<float>(v);
    }
    fadeEnds(s, 0.002, 0.05);
    normalise(s, -1.5);
    return s;
}

// A soft buzz: a band-limited sawtooth, darkened by a one-pole low-pass, with a slight
// downward bend and a quick fade, so that it says "not here" without being harsh.
Sound buzz(double f0) {
    Sound s;
    const double len = 0.32;
    s.samples.assign(static_cast<size_t>(len * kRate), 0.0f);
    double phase = 0.0;
    double lp = 0.0;
    const double cutoff = 700.0;
    const double a = 1.0 - std::exp(-kTwoPi * cutoff / kRate);
    for (size_t i = 0; i < s.samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = f0 * (1.0 - 0.06 * t / len);
        phase += f / kRate;
        double saw = 0.0;
        for (int n = 1; n * f < 4000.0; ++n) saw += std::sin(kTwoPi * n * phase) / n;
        lp += a * (saw - lp);
        const double x = 1.0 - t / len;
        const double env = x * x * (1.0 - std::exp(-t / 0.006));
        const double flutter = 1.0 - 0.25 * (0.5 + 0.5 * std::sin(kTwoPi * 28.0 * t));
        s.samples[i] = static_cast<float>(lp * env * flutter);
    }
    fadeEnds(s, 0.003, 0.03);
    normalise(s, -1.5);
    return s;
}

// A sparkle: six quick pings rising through two octaves, each with a faint upper partial.
Sound sparkle() {
    Sound s;
    const double len = 0.75;
    s.samples.assign(static_cast<size_t>(len * kRate), 0.0f);
    const int notes[] = {84, 88, 91, 96, 100, 103};  // C6 E6 G6 C7 E7 G7
    for (int k = 0; k < 6; ++k) {
        const double start = 0.045 * k;
        const double f = noteHz(notes[k]);
        const double amp = 1.0 - 0.09 * k;
        for (size_t i = static_cast<size_t>(start * kRate); i < s.samples.size(); ++i) {
            const double t = static_cast<double>(i) / kRate - start;
            const double env = std::exp(-t / 0.11) * (1.0 - std::exp(-t / 0.0015));
            s.samples[i] += static_cast<float>(amp * env * (std::sin(kTwoPi * f * t) + 0.18 * std::sin(kTwoPi * 2.0 * f * t)));
        }
    }
    fadeEnds(s, 0.002, 0.06);
    normalise(s, -1.5);
    return s;
}

// ---------------------------------------------------------------------------------------
// Music: a calm loop in C major at 80 beats a minute, twelve bars of six chords.
//
// Every note is added into a circular buffer of exactly the loop's length, so a tail that
// runs past the end continues at the start and the loop has no seam. The arrangement also
// thins out at the end of the last bar and builds in at the start, so the loop point is
// nearly silent: a player that inserts the MP3 encoder's delay there still hears no click.

constexpr int kBeat = kRate * 3 / 4;  // 80 bpm: 33075 frames a beat
constexpr int kBeatsPerBar = 4;
constexpr int kBars = 12;
constexpr int kLoopFrames = kBeat * kBeatsPerBar * kBars;  // 36 s

struct Loop {
    std::vector<float> left, right;
    Loop() : left(kLoopFrames, 0.0f), right(kLoopFrames, 0.0f) {}
    void add(long frame, double l, double r) {
        const auto i = static_cast<size_t>(((frame % kLoopFrames) + kLoopFrames) % kLoopFrames);
        left[i] += static_cast<float>(l);
        right[i] += static_cast<float>(r);
    }
};

// A pad note: three slightly detuned sines spread across the stereo field, with a slow
// attack and a cosine release; `beats` is how long it is held before the release starts.
void padNote(Loop& out, double startBeat, double beats, int midi, double amp) {
    const double f = noteHz(midi);
    const double attack = 1.4, release = 1.6;
    const double hold = beats * kBeat / kRate;
    const long start = std::lround(startBeat * kBeat);
    const auto frames = static_cast<long>((hold + release) * kRate);
    const double detune[3] = {-0.0025, 0.0, 0.0031};
    const double panL[3] = {0.9, 0.65, 0.35}, panR[3] = {0.35, 0.65, 0.9};
    for (long i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double env = t < attack ? 0.5 - 0.5 * std::cos(std::numbers::pi * t / attack) : 1.0;
        if (t > hold) env *= 0.5 + 0.5 * std::cos(std::numbers::pi * std::min(1.0, (t - hold) / release));
        const double trem = 1.0 + 0.06 * std::sin(kTwoPi * 0.23 * t + midi);
        double l = 0.0, r = 0.0;
        for (int v = 0; v < 3; ++v) {
            const double ph = kTwoPi * f * (1.0 + detune[v]) * t;
            const double x = std::sin(ph) + 0.12 * std::sin(2.0 * ph);
            l += x * panL[v];
            r += x * panR[v];
        }
        out.add(start + i, amp * env * trem * l, amp * env * trem * r);
    }
}

// A soft pluck, like a kalimba: a sine with a quickly fading third harmonic.
void pluckNote(Loop& out, double startBeat, int midi, double amp, double pan) {
    const double f = noteHz(midi);
    const long start = std::lround(startBeat * kBeat);
    const auto frames = static_cast<long>(2.6 * kRate);
    const double gl = std::sqrt(0.5 * (1.0 - pan)), gr = std::sqrt(0.5 * (1.0 + pan));
    for (long i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = std::exp(-t / 0.55) * (1.0 - std::exp(-t / 0.004));
        const double x = std::sin(kTwoPi * f * t) + 0.25 * std::exp(-t / 0.08) * std::sin(kTwoPi * 3.0 * f * t);
        out.add(start + i, amp * env * x * gl, amp * env * x * gr);
    }
}

// A round bass note: a sine and a little of its octave, decaying over the bar.
void bassNote(Loop& out, double startBeat, double beats, int midi, double amp) {
    const double f = noteHz(midi);
    const long start = std::lround(startBeat * kBeat);
    const double len = beats * kBeat / kRate;
    const auto frames = static_cast<long>(len * kRate);
    for (long i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double env = std::exp(-t / 1.6) * (1.0 - std::exp(-t / 0.02));
        const double tail = len - t;
        if (tail < 0.25) env *= tail / 0.25;
        const double x = std::sin(kTwoPi * f * t) + 0.2 * std::sin(kTwoPi * 2.0 * f * t);
        out.add(start + i, amp * env * x, amp * env * x);
    }
}

Sound music() {
    Loop loop;
    // Six chords of two bars each: Cmaj7, Am7, Fmaj7, Dm7, Em7, Fmaj9.
    struct Chord { int bass; int tones[4]; };
    const Chord chords[6] = {
        {36, {55, 59, 60, 64}},  // C:  G3 B3 C4 E4
        {45, {55, 57, 60, 64}},  // Am7: G3 A3 C4 E4
        {41, {53, 57, 60, 64}},  // Fmaj7: F3 A3 C4 E4
        {38, {53, 57, 60, 62}},  // Dm7: F3 A3 C4 D4
        {40, {55, 59, 62, 64}},  // Em7: G3 B3 D4 E4
        {41, {55, 57, 60, 64}},  // Fmaj9 (no root on top): G3 A3 C4 E4
    };
    // Pluck line per chord: (beat within the two bars, note). Pentatonic around the chord.
    struct Pl { double beat; int note; };
    const std::vector<Pl> plucks[6] = {
        {{0, 72}, {1.5, 76}, {3, 79}, {4, 76}, {5.5, 74}, {6.5, 72}},
        {{0, 76}, {1.5, 72}, {3, 69}, {4, 72}, {6, 76}},
        {{0, 77}, {1.5, 76}, {3, 72}, {4, 69}, {5.5, 72}, {6.5, 76}},
        {{0, 74}, {1.5, 77}, {3, 81}, {4, 79}, {6, 77}},
        {{0, 79}, {1.5, 76}, {3, 74}, {4, 71}, {5.5, 74}, {6.5, 76}},
        {{0, 72}, {2, 74}, {4, 76}, {6, 79}},  // thins out towards the loop point
    };
    for (int c = 0; c < 6; ++c) {
        const double base = c * 8.0;
        const bool last = c == 5;
        // The last chord is let go early so that its release has died away at the loop point.
        const double held = last ? 5.2 : 7.4;
        for (int t : chords[c].tones) padNote(loop, base, held, t, 0.05);
        bassNote(loop, base, 4.0, chords[c].bass, 0.16);
        bassNote(loop, base + 4.0, last ? 2.5 : 4.0, chords[c].bass + (last ? 0 : 7), 0.12);
        double pan = -0.4;
        for (const auto& p : plucks[c]) {
            pluckNote(loop, base + p.beat, p.note, 0.11, pan);
            pan = -pan;
        }
    }
    Sound s;
    s.channels = 2;
    s.samples.resize(2 * static_cast<size_t>(kLoopFrames));
    for (size_t i = 0; i < static_cast<size_t>(kLoopFrames); ++i) {
        s.samples[2 * i] = loop.left[i];
        s.samples[2 * i + 1] = loop.right[i];
    }
    // A few milliseconds of fade at either end make the ends exactly zero; the signal is
    // already far below audibility there.
    fadeEnds(s, 0.004, 0.004);
    normalise(s, -8.0);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const std::map<std::string, std::function<Sound()>> sounds = {
        {"bgm", music},
        {"th1", [] { return chime(noteHz(84)); }},  // C6
        {"th2", [] { return chime(noteHz(88)); }},  // E6
        {"th3", [] { return chime(noteHz(91)); }},  // G6
        {"tl1", [] { return buzz(noteHz(43)); }},   // G2
        {"tl2", [] { return buzz(noteHz(41)); }},   // F2
        {"tl3", [] { return buzz(noteHz(45)); }},   // A2
        {"bling", sparkle},
    };
    if (argc != 3 || !sounds.contains(argv[1])) {
        std::fprintf(stderr, "usage: %s NAME OUT.wav\nnames:", argv[0]);
        for (const auto& [name, _] : sounds) std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    const Sound s = sounds.at(argv[1])();
    if (!writeWav(s, argv[2])) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], argv[2], std::strerror(errno));
        return 1;
    }
    return 0;
}
