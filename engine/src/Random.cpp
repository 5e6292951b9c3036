/*
 * Produces pseudo-random numbers from one shared 128-bit state. setRandomSeed() expands a 64-bit
 * seed into that state, and arc4random() and lrand48() both draw from it through next(), so their
 * calls interleave in one reproducible sequence.
 */
#include "engine/Random.h"

namespace engine {

namespace {
// xoshiro128** style generator seeded through splitmix64: small, fast, reproducible.
uint64_t g_seed = 0x5eed;
uint32_t g_state[4];
bool g_seeded = false;

uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint32_t next() {
    if (!g_seeded) setRandomSeed(g_seed);
    uint32_t result = rotl(g_state[1] * 5, 7) * 9;
    uint32_t t = g_state[1] << 9;
    g_state[2] ^= g_state[0];
    g_state[3] ^= g_state[1];
    g_state[1] ^= g_state[2];
    g_state[0] ^= g_state[3];
    g_state[2] ^= t;
    g_state[3] = rotl(g_state[3], 11);
    return result;
}
}  // namespace

void setRandomSeed(uint64_t seed) {
    g_seed = seed;
    uint64_t x = seed;
    for (int i = 0; i < 2; ++i) {
        uint64_t v = splitmix(x);
        g_state[2 * i] = static_cast<uint32_t>(v);
        g_state[2 * i + 1] = static_cast<uint32_t>(v >> 32);
    }
    // An all-zero state would give zeros forever, since a step only xors, shifts and rotates it.
    if (!(g_state[0] | g_state[1] | g_state[2] | g_state[3])) g_state[0] = 1;
    g_seeded = true;
}

uint64_t getRandomSeed() { return g_seed; }

uint32_t arc4random() { return next(); }

// Dropping one bit keeps the result within 0 to 2147483647, so it is non-negative even where long
// has 32 bits.
long lrand48() { return static_cast<long>(next() >> 1); }

}  // namespace engine
