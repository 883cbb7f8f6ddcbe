/*
 * Implements the building blocks the recipes layer together. Each generator renders a fixed length
 * through render, which passes time in seconds to a lambda whose captured oscillators, filters and
 * noise sources carry state from sample to sample. mixInto then sums layers at chosen gains and
 * time offsets. Generators that take an Rng draw from it on every sample, so the order in which a
 * recipe calls them decides the noise each one gets.
 */
#include "EffectsLocal.h"

#include <algorithm>

namespace sg
{
void mixInto(Mono& dst, const Mono& src, float gain, float offsetSeconds)
{
    // The offset is rounded to whole samples, and dst is padded with silence when src would run
    // past its end, so an empty dst can start a mix. For example, 0.1 s of src placed 0.1 s into
    // an empty dst leaves 8820 samples.
    const size_t offset = samplesFor(offsetSeconds);
    if (dst.size() < offset + src.size())
        dst.resize(offset + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i)
        dst[offset + i] += src[i] * gain;
}

Mono noiseBurst(Rng& rng, float seconds, float lpStart, float lpEnd, float attack, float tau)
{
    Biquad lp;
    return render(seconds, [&](float t) {
        // tick is true on the first sample and then on every 16th, so the cutoff follows the
        // exponential sweep in steps. Halfway through, a 6000 to 140 Hz sweep gives about 917 Hz.
        if (lp.tick(16))
            lp.setLowpass(expLerp(lpStart, lpEnd, std::min(1.0f, t / seconds)), 0.9f);
        return lp.process(rng.bipolar()) * attackDecay(t, attack, tau);
    });
}

Mono whoosh(Rng& rng, float seconds, float hzStart, float hzEnd, float q, float peakAt)
{
    Biquad bp;
    PinkNoise pink;
    return render(seconds, [&](float t) {
        const float x = t / seconds;
        if (bp.tick(16))
            bp.setBandpass(expLerp(hzStart, hzEnd, x), q);
        // The envelope rises smoothly to 1 at fraction peakAt of the length, then falls back to 0
        // at the end.
        const float env = x < peakAt ? smoothstep(0.0f, peakAt, x) : 1.0f - smoothstep(peakAt, 1.0f, x);
        return bp.process(pink.next(rng) * 4.0f) * env;
    });
}

Mono thump(float seconds, float hzStart, float hzEnd, float pitchTau, float tau)
{
    Osc osc;
    return render(seconds, [&](float t) {
        // The pitch relaxes from hzStart towards hzEnd with time constant pitchTau; for 160 to 70
        // Hz and 0.03 s, it is about 103 Hz at t = 0.03 s.
        const float hz = hzEnd + (hzStart - hzEnd) * std::exp(-t / pitchTau);
        return osc.sine(hz) * attackDecay(t, 0.002f, tau);
    });
}

Mono chirp(float seconds, float hzStart, float hzEnd, int shape, float attack, float tau)
{
    Osc osc;
    return render(seconds, [&](float t) {
        const float hz = expLerp(hzStart, hzEnd, std::min(1.0f, t / seconds));
        float v;
        switch (shape)
        {
        case 1:
            v = osc.square(hz) * 0.6f;
            break;
        case 2:
            v = osc.saw(hz) * 0.6f;
            break;
        case 3:
            v = osc.triangle(hz);
            break;
        default:
            v = osc.sine(hz);
            break;
        }
        return v * attackDecay(t, attack, tau);
    });
}

Mono bell(float seconds, float hz, float tau, float ratio, float index)
{
    Osc carrier, modulator;
    return render(seconds, [&](float t) {
        const float env = attackDecay(t, 0.003f, tau);
        // The modulation depth fades 2.5 times faster than the tone, so the strike starts bright
        // and the ring settles towards a plain sine.
        const float mod = modulator.sine(hz * ratio) * index * std::exp(-t / (tau * 0.4f));
        return carrier.sine(hz * (1.0f + mod * 0.5f)) * env;
    });
}

Mono crackle(Rng& rng, float seconds, float rate, float highpassHz, float minAmp)
{
    Biquad hp;
    hp.setHighpass(highpassHz, 0.7f);
    float ring = 0.0f;
    // p is the chance of an impulse on each sample; 35 per second gives about 0.0008. Each impulse
    // then shrinks by a factor of 0.82 per sample, to about 14% after 10 samples.
    const float p = rate / kRate;
    return render(seconds, [&](float) {
        if (rng.uniform() < p)
            ring = rng.range(minAmp, 1.0f) * (rng.uniform() < 0.5f ? -1.0f : 1.0f);
        const float v = ring * (0.6f + 0.4f * rng.bipolar());
        ring *= 0.82f;
        return hp.process(v);
    });
}

Mono metal(Rng& rng, float seconds, const float* hz, int count, float tau)
{
    std::vector<Biquad> modes(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        modes[static_cast<size_t>(i)].setBandpass(hz[i], 40.0f);
    return render(seconds, [&](float t) {
        const float strike = rng.bipolar() * attackDecay(t, 0.0005f, 0.006f);
        float v = 0.0f;
        // Higher modes are progressively quieter. The gain of 12 below makes up for the little
        // energy that the narrow band-passes let through.
        for (int i = 0; i < count; ++i)
            v += modes[static_cast<size_t>(i)].process(strike) / (1.0f + 0.3f * static_cast<float>(i));
        return v * 12.0f * std::exp(-t / tau);
    });
}

Mono fireBed(Rng& rng, float seconds, float lowpassHz, float flutter)
{
    BrownNoise brown;
    PinkNoise pink;
    Biquad lp;
    lp.setLowpass(lowpassHz, 0.8f);
    OnePole slow;
    slow.setLowpass(6.0f);
    return render(seconds, [&](float) {
        // White noise smoothed at 6 Hz gives a slow random gain around 1, and flutter sets its
        // depth.
        const float wobble = 1.0f + flutter * slow.lowpass(rng.bipolar() * 6.0f);
        return lp.process(brown.next(rng) * 0.7f + pink.next(rng) * 0.6f) * wobble;
    });
}
} // namespace sg
