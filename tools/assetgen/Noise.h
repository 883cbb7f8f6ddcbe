#pragma once
// Tileable value noise: the lattice wraps with the given period, so an
// image made of it repeats without a seam.
#include <cstdint>

class Noise
{
public:
    explicit Noise(uint32_t seed) : mSeed(seed) {}

    // Smooth noise in [0, 1) at (x, y); the lattice repeats every `period` cells.
    float value(float x, float y, int period) const;
    // Sum of octaves, each twice the frequency and `gain` times the weight
    // of the one before; (u, v) in [0, 1) cover one tile.
    float fbm(float u, float v, int basePeriod, int octaves, float gain = 0.5f) const;

private:
    uint32_t mSeed;
};
