// Recipes: enemies, barriers, humans and the sounds of level scripts.
#include "EffectsRecipes.h"
#include "EffectsLocal.h"
#include "Voice.h"

#include <algorithm>

namespace sg
{
Mono xenoblastShoot(Rng& rng, int v)
{
    // "Thwoop": up then down, with a watery wobble.
    Osc car, wob;
    // Each variant step raises the base pitch by 60 Hz, so v = 0 starts at 260 Hz and v = 2 at 380
    // Hz.
    const float base = 260.0f + 60.0f * v;
    Mono m = render(0.42f, [&](float t) {
        const float x = t / 0.42f;
        // shape climbs from 0 to 1 over the first quarter of the 0.42 s, then falls linearly back
        // to 0 by the end. Pitch therefore peaks at 2.6 × base at x = 0.25, which is 676 Hz for v
        // = 0.
        const float shape = x < 0.25f ? x / 0.25f : 1.0f - (x - 0.25f) / 0.75f;
        // The 28 Hz wobble bends the pitch by up to ±8% on top of the up-down sweep.
        const float hz = base * (1.0f + 1.6f * shape) * (1.0f + 0.08f * wob.sine(28.0f));
        return car.sine(hz) * attackDecay(t, 0.004f, 0.13f);
    });
    mixInto(m, whoosh(rng, 0.3f, 900.0f, 2500.0f, 2.0f, 0.2f), 0.3f);
    return m;
}

Mono xenoblastHit(Rng& rng, int v)
{
    // Higher variants lower the burst's first frequency by 800 each, so v = 0 uses 4500 and v = 1
    // uses 3700, giving a darker impact.
    Mono m = noiseBurst(rng, 0.4f, 4500.0f - 800.0f * v, 400.0f, 0.001f, 0.08f);
    mixInto(m, crackle(rng, 0.35f, 150.0f, 2500.0f, 0.3f), 0.5f, 0.02f);
    mixInto(m, chirp(0.2f, 500.0f, 180.0f, 0, 0.002f, 0.05f), 0.5f);
    return m;
}

Mono seekerShoot(Rng& rng, int)
{
    Osc car, vib;
    Mono m = render(0.65f, [&](float t) {
        // Pitch glides exponentially from 300 to 1400 Hz over the first 0.5 s. The min clamps the
        // glide there for the last 0.15 s, while a 17 Hz vibrato of ±12% keeps moving.
        const float hz = expLerp(300.0f, 1400.0f, std::min(1.0f, t / 0.5f)) * (1.0f + 0.12f * vib.sine(17.0f));
        return car.triangle(hz) * attackDecay(t, 0.01f, 0.22f);
    });
    mixInto(m, whoosh(rng, 0.5f, 500.0f, 3000.0f, 1.2f, 0.3f), 0.4f);
    return m;
}

Mono thumperStep(Rng& rng, int v)
{
    // Heavier variants start the thump lower: 95 Hz at v = 0 and 85 Hz at v = 1.
    Mono m = thump(0.45f, 95.0f - 10.0f * v, 38.0f, 0.04f, 0.12f);
    mixInto(m, noiseBurst(rng, 0.15f, 900.0f, 150.0f, 0.001f, 0.03f), 0.7f);
    // The count 2 passed to metal must match the number of entries in this array.
    static const float kClank[] = {310.0f, 770.0f};
    mixInto(m, metal(rng, 0.2f, kClank, 2, 0.04f), 0.25f);
    return m;
}

Mono firebugStep(Rng& rng, int)
{
    Mono m = thump(0.1f, 600.0f, 300.0f, 0.01f, 0.015f);
    mixInto(m, noiseBurst(rng, 0.03f, 5000.0f, 2500.0f, 0.0005f, 0.005f), 0.5f);
    return m;
}

Mono forceField(Rng& rng, int)
{
    // A mains buzz at 100 Hz with a slow shimmer; all rates divide the 2 s loop.
    Osc buzz, second, shimmer;
    Biquad lp;
    // Both filters are set once before rendering because their settings never change. They live
    // outside the lambda so their state carries from sample to sample.
    lp.setLowpass(1800.0f, 0.9f);
    Biquad air;
    air.setBandpass(4200.0f, 3.0f);
    return render(2.0f + kLoopTail, [&](float t) {
        // The shimmer gain swings between 0 and 1 at 1.5 Hz, three whole swells per 2 s. It is
        // computed from t directly rather than from an Osc.
        const float s = 0.5f + 0.5f * std::sin(static_cast<float>(kTwoPi) * 1.5f * t);
        const float hum = lp.process(buzz.saw(100.0f) * 0.6f + second.square(200.0f, 0.35f) * 0.25f);
        return hum + shimmer.sine(1500.0f) * 0.08f * s + air.process(rng.bipolar()) * 0.06f;
    });
}

Mono forceFieldActivate(Rng& rng, int)
{
    Mono m = chirp(0.45f, 120.0f, 900.0f, 2, 0.003f, 0.25f);
    Biquad lp;
    lp.setLowpass(4000.0f);
    // The low-pass is applied in a separate pass over the finished chirp, before the crackle and
    // burst are mixed in, so those layers keep their highs.
    for (float& s : m)
        s = lp.process(s);
    mixInto(m, crackle(rng, 0.4f, 120.0f, 2500.0f, 0.3f), 0.5f);
    mixInto(m, noiseBurst(rng, 0.1f, 9000.0f, 3000.0f, 0.001f, 0.02f), 0.8f, 0.4f);
    return m;
}

Mono forceFieldDeactivate(Rng& rng, int)
{
    Osc saw;
    Biquad lp;
    Mono m = render(0.7f, [&](float t) {
        const float x = t / 0.7f;
        // Coefficients are refreshed only when lp.tick(16) returns true. The falling cutoff (5000
        // down to 200 Hz) is recomputed in steps rather than on every sample.
        if (lp.tick(16))
            lp.setLowpass(expLerp(5000.0f, 200.0f, x), 1.2f);
        // The saw drops from 800 to 60 Hz along the same x as the cutoff, so the filter closes as
        // the pitch falls.
        return lp.process(saw.saw(expLerp(800.0f, 60.0f, x))) * attackDecay(t, 0.003f, 0.3f);
    });
    mixInto(m, noiseBurst(rng, 0.06f, 8000.0f, 3000.0f, 0.001f, 0.015f), 0.5f);
    return m;
}

Mono forceFieldActivateSlow(Rng& rng, int)
{
    // A 3 s charge: a rising whine that swells and ends in a snap.
    Osc whine, sub;
    Mono m = render(3.0f, [&](float t) {
        // x reaches 1 at 2.85 s and is held there for the final 0.15 s, freezing the pitch at 2200
        // Hz.
        const float x = std::min(1.0f, t / 2.85f);
        const float hz = expLerp(180.0f, 2200.0f, x);
        // During the charge the level grows with x²: at x = 0.5 it is 0.15 + 0.85 × 0.25 = 0.3625.
        // From 2.85 s on it switches to an exponential decay started at zero elapsed time.
        const float env = t < 2.85f ? 0.15f + 0.85f * x * x : expDecay(t - 2.85f, 0.02f);
        return (whine.saw(hz) * 0.35f + sub.sine(hz * 0.5f) * 0.5f) * env;
    });
    Biquad lp;
    lp.setLowpass(6000.0f);
    for (float& s : m)
        s = lp.process(s);
    // The crackle spans only the 2.85 s charge, not the final snap.
    Mono zaps = crackle(rng, 2.85f, 40.0f, 3000.0f, 0.2f);
    // Sample i is scaled by i / size, so the zaps ramp linearly from silence to full level by the
    // end of the charge.
    for (size_t i = 0; i < zaps.size(); ++i)
        zaps[i] *= static_cast<float>(i) / static_cast<float>(zaps.size());
    mixInto(m, zaps, 0.4f);
    // The bright burst and the thump at 2.84 line up with the moment the whine stops rising,
    // forming the snap.
    mixInto(m, noiseBurst(rng, 0.15f, 12000.0f, 2000.0f, 0.0005f, 0.03f), 1.2f, 2.84f);
    mixInto(m, thump(0.15f, 200.0f, 80.0f, 0.02f, 0.04f), 0.8f, 2.84f);
    return m;
}

Mono humanSplat(Rng& rng, int)
{
    Mono m = noiseBurst(rng, 0.3f, 2500.0f, 200.0f, 0.001f, 0.05f);
    mixInto(m, thump(0.15f, 250.0f, 90.0f, 0.02f, 0.04f), 0.8f);
    mixInto(m, chirp(0.08f, 900.0f, 400.0f, 0, 0.001f, 0.02f), 0.3f, 0.03f);
    return m;
}

Mono igniteHuman(Rng& rng, int)
{
    // "Whoomp": a low-passed swell that opens and closes.
    BrownNoise brown;
    Biquad lp;
    Mono m = render(0.6f, [&](float t) {
        const float x = t / 0.6f;
        // open rises to 1 over the first 15% of the sound and falls back to 0 by the end. Squaring
        // it in the cutoff keeps the peak at 200 + 2500 = 2700 Hz brief.
        const float open = x < 0.15f ? x / 0.15f : 1.0f - (x - 0.15f) / 0.85f;
        if (lp.tick(16))
            lp.setLowpass(200.0f + 2500.0f * open * open, 1.1f);
        // Brown noise supplies the body and 0.3 of white noise adds air; both pass through the
        // moving low-pass.
        return lp.process(brown.next(rng) + rng.bipolar() * 0.3f) * attackDecay(t, 0.02f, 0.18f);
    });
    mixInto(m, thump(0.3f, 110.0f, 55.0f, 0.05f, 0.08f), 0.6f);
    return m;
}

namespace
{
// A sung vowel: a buzz through three formants, pitch and formants following
// the given curves over x in 0..1.
template <class Pitch, class Formants>
Mono voiceSweep(Rng& rng, float seconds, Pitch pitchAt, Formants formantsAt, float breath)
{
    // The 1200 Hz one-pole softens the saw's upper harmonics before the three resonators shape the
    // formants.
    Osc src;
    OnePole tilt;
    tilt.setLowpass(1200.0f);
    Resonator r1, r2, r3;
    // All oscillators and filters are declared outside the lambda and captured by reference, so
    // their phase and state persist between samples.
    return render(seconds, [&](float t) {
        const float x = t / seconds;
        float f1, f2, f3;
        formantsAt(x, f1, f2, f3);
        // The resonators are re-set on every sample because the formant curves may move with x.
        // Their second arguments, 90, 120 and 180, widen with the formant number.
        r1.set(f1, 90.0f);
        r2.set(f2, 120.0f);
        r3.set(f3, 180.0f);
        const float e = tilt.lowpass(src.saw(pitchAt(t, x))) + rng.bipolar() * breath;
        // The resonators run in series, r1 then r2 then r3, so each formant filters the output of
        // the one before.
        return r3.process(r2.process(r1.process(e)));
    });
}
} // namespace

Mono humanScream(Rng& rng, int)
{
    // A short scream: rising then falling pitch with vibrato, "ah" to "ae".
    Osc vib;
    Mono m = voiceSweep(
        rng, 1.5f,
        [&](float, float x) {
            // Over the first 20% (0.3 s of 1.5 s) the contour rises from 420 to 800 Hz, then it
            // falls back to 420 Hz by the end.
            const float contour = x < 0.2f ? 420.0f + 380.0f * (x / 0.2f) : 800.0f - 380.0f * ((x - 0.2f) / 0.8f);
            return contour * (1.0f + 0.04f * vib.sine(6.5f));
        },
        [](float x, float& f1, float& f2, float& f3) {
            // f1 falls from 850 to 730 Hz while f2 rises from 1250 to 1750 Hz. This moves the
            // vowel as the comment above describes.
            f1 = 850.0f - 120.0f * x;
            f2 = 1250.0f + 500.0f * x;
            f3 = 2800.0f;
        },
        0.15f);
    for (size_t i = 0; i < m.size(); ++i)
    {
        // The sample index is converted to seconds at kRate so the envelope matches the render's
        // timing.
        const float t = static_cast<float>(i) / kRate;
        // The smoothstep fade reaches zero at 1.5 s, exactly the buffer's end, so the scream ends
        // without a click.
        m[i] *= attackDecay(t, 0.04f, 0.9f) * (1.0f - smoothstep(1.2f, 1.5f, t));
    }
    return m;
}

Mono humanFall(Rng& rng, int)
{
    // An endless wail: pitch wobbles down and back up once per 2 s loop,
    // vibrato at 5.5 Hz; both repeat exactly with the loop.
    Osc vib;
    return voiceSweep(
        rng, 2.0f + kLoopTail,
        [&](float t, float) {
            // At 0.5 Hz the cosine completes one cycle in 2 s. Pitch starts at its top, 660 Hz,
            // bottoms at 380 Hz at 1 s and returns to 660 Hz.
            const float slow = std::cos(static_cast<float>(kTwoPi) * 0.5f * t);
            return (520.0f + 140.0f * slow) * (1.0f + 0.03f * vib.sine(5.5f));
        },
        [](float, float& f1, float& f2, float& f3) {
            f1 = 450.0f;
            f2 = 900.0f;
            f3 = 2600.0f;
        },
        0.08f);
}

Mono humanStep(Rng& rng, int v)
{
    // Higher variants brighten the footstep by 800 per step in the burst's first frequency.
    Mono m = noiseBurst(rng, 0.06f, 4000.0f + 800.0f * v, 1500.0f, 0.0005f, 0.008f);
    mixInto(m, thump(0.05f, 500.0f, 250.0f, 0.006f, 0.01f), 0.5f);
    return m;
}

Mono flareShoot(Rng& rng, int)
{
    Mono m = thump(0.12f, 500.0f, 200.0f, 0.01f, 0.02f);
    mixInto(m, noiseBurst(rng, 0.03f, 8000.0f, 3000.0f, 0.0005f, 0.006f), 0.7f);
    mixInto(m, whoosh(rng, 0.5f, 1200.0f, 4000.0f, 1.3f, 0.3f), 0.8f, 0.02f);
    return m;
}

Mono burnFlare(Rng& rng, int)
{
    Biquad hp;
    hp.setHighpass(3000.0f, 0.7f);
    // High-passed white hiss and the crackle are both rendered to the full loop length plus
    // kLoopTail, so the layers stay aligned.
    Mono m = render(1.5f + kLoopTail, [&](float) { return hp.process(rng.bipolar()) * 0.5f; });
    mixInto(m, crackle(rng, 1.5f + kLoopTail, 80.0f, 2500.0f, 0.3f), 0.5f);
    return m;
}

Mono toggleHuman(Rng& rng, int)
{
    static const float kModes[] = {850.0f, 2300.0f};
    Mono m = thump(0.1f, 260.0f, 140.0f, 0.01f, 0.02f);
    // The same two modes are struck twice, the second strike quieter and offset by 0.07, giving a
    // double click.
    mixInto(m, metal(rng, 0.12f, kModes, 2, 0.025f), 0.6f);
    mixInto(m, metal(rng, 0.1f, kModes, 2, 0.02f), 0.4f, 0.07f);
    return m;
}

Mono conveyorStreamer(Rng& rng, int)
{
    Osc a, b;
    Biquad band;
    band.setBandpass(1200.0f, 2.0f);
    return render(2.0f + kLoopTail, [&](float t) {
        // The 2 Hz swirl makes four cycles per 2 s loop. The 300.5 Hz sine beats against the 300
        // Hz second harmonic of the 150 Hz tone at 0.5 Hz, one beat per loop.
        const float swirl = 0.5f + 0.5f * std::sin(static_cast<float>(kTwoPi) * 2.0f * t);
        return a.sine(150.0f) * 0.4f + b.sine(300.5f) * 0.2f + band.process(rng.bipolar()) * swirl * 0.4f;
    });
}

Mono doorMove(Rng& rng, int)
{
    // A grinding slide: rough low noise with a scraping band and a motor.
    Osc motor;
    Biquad scrape, body;
    scrape.setBandpass(1300.0f, 4.0f);
    body.setLowpass(300.0f);
    BrownNoise brown;
    return render(1.5f, [&](float t) {
        // The level fades in over the first 50 ms and out over the last 0.2 s, reaching zero at
        // the end of the 1.5 s buffer.
        const float env = smoothstep(0.0f, 0.05f, t) * (1.0f - smoothstep(1.3f, 1.5f, t));
        // grit jitters around 0.6 by up to 0.4 times a fresh noise sample, roughening the scrape's
        // loudness sample by sample.
        const float grit = 0.6f + 0.4f * rng.bipolar();
        return (body.process(brown.next(rng)) + scrape.process(rng.bipolar()) * grit * 1.5f +
                motor.saw(55.0f) * 0.15f) *
               env;
    });
}

Mono doorStop(Rng& rng, int)
{
    static const float kModes[] = {180.0f, 470.0f, 1230.0f};
    Mono m = thump(0.5f, 120.0f, 45.0f, 0.05f, 0.12f);
    mixInto(m, metal(rng, 0.5f, kModes, 3, 0.12f), 0.6f);
    mixInto(m, noiseBurst(rng, 0.08f, 2500.0f, 400.0f, 0.001f, 0.02f), 0.6f);
    return m;
}

Mono alarm(Rng&, int)
{
    // A two-tone klaxon, four blasts in 2 s.
    Osc a;
    Biquad lp;
    lp.setLowpass(2800.0f);
    return render(2.0f, [&](float t) {
        // Each 0.5 s cycle plays 520 Hz for its first half and 390 Hz for its second. The envelope
        // spans the whole cycle, so each blast is a high-low pair: four pairs in 2 s.
        const float cycle = std::fmod(t, 0.5f);
        const float hz = cycle < 0.25f ? 520.0f : 390.0f;
        const float env = smoothstep(0.0f, 0.01f, cycle) * (1.0f - smoothstep(0.45f, 0.5f, cycle));
        return lp.process(a.square(hz, 0.4f)) * env * 0.8f;
    });
}
} // namespace sg
