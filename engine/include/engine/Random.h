#pragma once
// The one random source behind the game's draws. Seeded from the command line or by a
// test, so every board and every draw can be replayed.
#include <cstdint>

namespace engine {

// A 32-bit draw; the game takes "value mod n" for a number in 0..n-1.
uint32_t arc4random();
// A non-negative draw in 0..2^31-1 (used for the fireworks delays).
long lrand48();
void setRandomSeed(uint64_t seed);
uint64_t getRandomSeed();

}  // namespace engine
