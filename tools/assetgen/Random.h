#pragma once
// A small seeded generator (SplitMix64) so that every build writes the same
// bytes, whatever the standard library's distributions do.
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
    float uniform() { return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24); }
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

private:
    uint64_t mState;
};

// A hash of lattice coordinates and a seed into [0, 1).
inline float hash01(int x, int y, uint32_t seed)
{
    uint64_t h = static_cast<uint64_t>(static_cast<uint32_t>(x)) * 0x8DA6B343ull
               ^ static_cast<uint64_t>(static_cast<uint32_t>(y)) * 0xD8163841ull
               ^ static_cast<uint64_t>(seed) * 0xCB1AB31Full;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return static_cast<float>(h >> 40) / static_cast<float>(1ull << 24);
}
