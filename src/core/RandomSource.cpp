/*
 * Steps a 48-bit state once per draw and keeps one shared generator, which seeds itself if used
 * before seedRunRandom.
 */
#include "core/RandomSource.h"

#include <ctime>

namespace {

constexpr uint64_t kMultiplier = 0x5DEECE66Dull;
constexpr uint64_t kIncrement = 0xB;
constexpr uint64_t kMask = (uint64_t{1} << 48) - 1;

struct RunGenerator {
    RandomSource source{0};
    int64_t seed = 0;
    bool seeded = false;
};

RunGenerator& run() {
    static RunGenerator generator;
    return generator;
}

}  // namespace

void RandomSource::reseed(int64_t seed) {
    state_ = ((static_cast<uint64_t>(static_cast<uint32_t>(seed)) << 16) | 0x330E) & kMask;
}

int32_t RandomSource::next() {
    // Unsigned overflow wraps at 2^64, a multiple of 2^48, so the masked state stays exact.
    state_ = (state_ * kMultiplier + kIncrement) & kMask;
    return static_cast<int32_t>(state_ >> 17);
}

int RandomSource::below(int n) {
    const int32_t value = next();
    return n > 0 ? static_cast<int>(value % n) : 0;
}

RandomSource& runRandom() {
    RunGenerator& g = run();
    if (!g.seeded) seedRunRandom(std::nullopt);
    return g.source;
}

void seedRunRandom(std::optional<int64_t> fixedSeed) {
    // Goes through run(), because runRandom() would call back here while unseeded.
    RunGenerator& g = run();
    g.seed = fixedSeed.value_or(static_cast<int64_t>(std::time(nullptr)));
    g.source.reseed(g.seed);
    g.seeded = true;
}

int64_t runRandomSeed() {
    // Forces the first seeding if none has happened, so the placeholder 0 is not reported.
    runRandom();
    return run().seed;
}
