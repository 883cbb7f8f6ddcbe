/*
 * Tileable value noise: value blends the hashed values of the four wrapped lattice corners around
 * a point with a quintic fade, and fbm averages such layers at doubling periods and falling
 * weights.
 */
#include "Noise.h"

#include "Random.h"

#include <cmath>

namespace
{
float smooth(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

int wrap(int i, int period)
{
    // % keeps the sign of i, so negative cells are shifted up: wrap(-1, 4) gives -1, then 3.
    const int m = i % period;
    return m < 0 ? m + period : m;
}
} // namespace

float Noise::value(float x, float y, int period) const
{
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float tx = smooth(x - fx), ty = smooth(y - fy);
    const int x0 = wrap(ix, period), x1 = wrap(ix + 1, period);
    const int y0 = wrap(iy, period), y1 = wrap(iy + 1, period);
    const float a = hash01(x0, y0, mSeed), b = hash01(x1, y0, mSeed);
    const float c = hash01(x0, y1, mSeed), d = hash01(x1, y1, mSeed);
    const float top = a + (b - a) * tx;
    const float bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float Noise::fbm(float u, float v, int basePeriod, int octaves, float gain) const
{
    float sum = 0.0f, weight = 1.0f, total = 0.0f;
    int period = basePeriod;
    for (int i = 0; i < octaves; ++i)
    {
        // Each octave gets its own seed, and scaling (u, v) by the period keeps every octave on
        // one tile.
        sum += weight * Noise(mSeed + 101u * static_cast<uint32_t>(i)).value(u * period, v * period, period);
        total += weight;
        weight *= gain;
        period *= 2;
    }
    return sum / total;
}
