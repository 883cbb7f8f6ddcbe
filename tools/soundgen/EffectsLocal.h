#pragma once
// Building blocks shared by the effect recipes.
#include "Dsp.h"

namespace sg
{
// Extra length a loop recipe renders past the loop, for the seam crossfade.
constexpr float kLoopTail = 0.25f;

template <class F>
Mono render(float seconds, F&& f)
{
    Mono m(samplesFor(seconds));
    for (size_t i = 0; i < m.size(); ++i)
        m[i] = f(static_cast<float>(i) / kRate);
    return m;
}

// Adds src into dst at an offset, growing dst when needed.
void mixInto(Mono& dst, const Mono& src, float gain = 1.0f, float offsetSeconds = 0.0f);

// White noise through a low-pass swept from lpStart to lpEnd (Hz), with a
// linear attack and exponential decay.
Mono noiseBurst(Rng& rng, float seconds, float lpStart, float lpEnd, float attack, float tau);
// Band-passed noise swept between two centres, swelling and fading (a whoosh).
Mono whoosh(Rng& rng, float seconds, float hzStart, float hzEnd, float q, float peakAt);
// A sine whose pitch falls exponentially (kicks, thumps, knocks).
Mono thump(float seconds, float hzStart, float hzEnd, float pitchTau, float tau);
// A pitch sweep with a fast attack: shape 0 sine, 1 square, 2 saw, 3 triangle.
Mono chirp(float seconds, float hzStart, float hzEnd, int shape, float attack, float tau);
// A two-operator FM bell.
Mono bell(float seconds, float hz, float tau, float ratio, float index);
// Sparse crackles: random impulses high-passed, `rate` per second.
Mono crackle(Rng& rng, float seconds, float rate, float highpassHz, float minAmp = 0.2f);
// Noise-excited resonators at inharmonic frequencies (struck metal).
Mono metal(Rng& rng, float seconds, const float* hz, int count, float tau);
// Noise shaped for a fire or roar bed: brown noise low-passed, with flutter.
Mono fireBed(Rng& rng, float seconds, float lowpassHz, float flutter);
} // namespace sg
