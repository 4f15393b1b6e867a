#pragma once
// Every random draw of the game comes from the shared lrand48 generator, seeded at
// start-up and again by each new puzzle. By default each seeding takes the clock
// (seconds); a fixed seed makes a whole run replay the same draws.
#include <optional>

// A seed for every later seeding, or none for the clock again.
void setFixedRandomSeed(std::optional<long> seed);
std::optional<long> fixedRandomSeed();

// Seeds the shared generator: with the fixed seed when one is set, else with the clock.
void seedRandomGenerator();
