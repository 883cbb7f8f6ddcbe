#pragma once
// A small seeded generator (SplitMix64): the same description gives the
// same outline on every machine, whatever the standard library does.
#include <cstdint>

class Random
{
public:
    explicit Random(uint64_t seed) : mState(seed) {}

    uint64_t next()
    {
        uint64_t z = (mState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) / static_cast<double>(1ull << 53); }
    // Uniform in [-1, 1).
    double symmetric() { return 2.0 * uniform() - 1.0; }

private:
    uint64_t mState;
};
