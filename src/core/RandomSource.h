#pragma once
// The game's random numbers. A RandomSource is a 48-bit linear congruential generator with
// exactly the arithmetic of srand48/lrand48 (a = 0x5DEECE66D, c = 0xB, m = 2^48; seed s
// gives the state (s << 16) | 0x330E; each draw is the new state >> 17), so that a seed
// gives the same draws on every platform and the boards every seed gave before.
#include <cstdint>
#include <optional>

class RandomSource {
public:
    explicit RandomSource(int64_t seed) { reseed(seed); }
    virtual ~RandomSource() = default;
    RandomSource(const RandomSource&) = default;
    RandomSource& operator=(const RandomSource&) = default;

    // As srand48: only the low 32 bits of the seed count.
    void reseed(int64_t seed);

    // The next draw, 0 to 2^31 - 1, as lrand48() returns it. Virtual so that a test can
    // script the draws a generator sees.
    virtual int32_t next();

    // next() % n; for n <= 0 a draw is still made and 0 returned.
    int below(int n);

    uint64_t state() const { return state_; }

private:
    uint64_t state_ = 0;
};

// The run's generator for everything that is not a daily puzzle: endless and memory
// boards, the background colour, effects and sound variants. It is seeded once per run,
// so later puzzles of a run continue its sequence. Until seedRunRandom is called it is
// seeded from the clock on its first use.
RandomSource& runRandom();

// Seeds the run's generator with the fixed seed (a replayable run), or with the clock in
// whole seconds when there is none.
void seedRunRandom(std::optional<int64_t> fixedSeed);

// The seed the run's generator was last seeded with.
int64_t runRandomSeed();
