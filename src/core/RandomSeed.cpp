#include "core/RandomSeed.h"

#include <cstdlib>
#include <ctime>

namespace {
std::optional<long> fixedSeed;
}

void setFixedRandomSeed(std::optional<long> seed) { fixedSeed = seed; }

std::optional<long> fixedRandomSeed() { return fixedSeed; }

void seedRandomGenerator() { srand48(fixedSeed.value_or(static_cast<long>(std::time(nullptr)))); }
