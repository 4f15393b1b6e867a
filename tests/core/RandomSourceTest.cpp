// The explicit random source: the C library's srand48/lrand48 sequence, draw for draw, so
// that every seed keeps the boards it gave; and the run's generator, seeded once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "core/RandomSource.h"

namespace {

TEST(RandomSource, DrawsWhatTheCLibrarysGeneratorDraws) {
    // Seeds at the ends of 32 bits too: srand48 keeps only the low 32 bits of its seed.
    for (int64_t seed : {int64_t{0}, int64_t{1}, int64_t{12345}, int64_t{20240601}, int64_t{0x7FFFFFFF},
                         int64_t{0xFFFFFFFF}, int64_t{-1}, int64_t{-123456789}}) {
        SCOPED_TRACE(seed);
        srand48(static_cast<long>(seed));
        RandomSource source(seed);
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(source.next(), lrand48()) << "draw " << i;
    }
    // Seeds beyond 32 bits act as their low 32 bits.
    RandomSource wide(int64_t{0x500000007});
    RandomSource low(7);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(wide.next(), low.next());
}

TEST(RandomSource, KnownDrawsOfKnownSeeds) {
    // Fixed values, so that a platform whose C library differed would still show it.
    RandomSource zero(0);
    EXPECT_EQ(zero.state(), 0x330Eu);
    EXPECT_EQ(zero.next(), 366850414);
    RandomSource one(1);
    EXPECT_EQ(one.next(), 89400484);
    EXPECT_EQ(one.next(), 976015093);
}

TEST(RandomSource, BelowIsTheRemainderAndAlwaysDraws) {
    for (int n : {1, 2, 3, 6, 8, 1000, 0, -5}) {
        SCOPED_TRACE(n);
        RandomSource a(99), b(99);
        for (int i = 0; i < 50; ++i) {
            const int32_t raw = b.next();
            ASSERT_EQ(a.below(n), n > 0 ? raw % n : 0);
        }
        EXPECT_EQ(a.state(), b.state());
    }
}

TEST(RandomSource, ReseedStartsTheSequenceAgain) {
    RandomSource a(5);
    const int32_t first = a.next();
    a.next();
    a.reseed(5);
    EXPECT_EQ(a.next(), first);
}

TEST(RunRandom, AFixedSeedReplaysAndTheClockSeedsOtherwise) {
    seedRunRandom(31337);
    RandomSource expected(31337);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(runRandom().next(), expected.next());
    EXPECT_EQ(runRandomSeed(), 31337);

    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    seedRunRandom(std::nullopt);
    const int64_t after = static_cast<int64_t>(std::time(nullptr));
    EXPECT_GE(runRandomSeed(), before);
    EXPECT_LE(runRandomSeed(), after);
    EXPECT_EQ(runRandom().next(), RandomSource(runRandomSeed()).next());
}

}  // namespace
