// Recipes: the player's ship, its weapons, impacts, explosions and fire.
#include "EffectsRecipes.h"
#include "EffectsLocal.h"

#include <algorithm>

namespace sg
{
// Both sides are rendered one after the other from the same rng, so left and right differ. The
// length adds kLoopTail past the 2 s loop so the seam has material to fade from.
Stereo ownshipThrust(Rng& rng, int)
{
    // Rocket roar: brown rumble plus a hissing band, each side its own noise.
    const float seconds = 2.0f + kLoopTail;
    Stereo out;
    for (int side = 0; side < 2; ++side)
    {
        Biquad hiss, body;
        hiss.setBandpass(1800.0f, 0.6f);
        body.setLowpass(420.0f, 0.9f);
        BrownNoise brown;
        Mono m = render(seconds, [&](float) {
            return body.process(brown.next(rng)) * 1.3f + hiss.process(rng.bipolar()) * 0.35f;
        });
        mixInto(m, crackle(rng, seconds, 35.0f, 1500.0f), 0.15f);
        (side == 0 ? out.l : out.r) = m;
    }
    return out;
}

Stereo ownshipShield(Rng& rng, int)
{
    // A shimmering hum: partials on whole cycles of the 2 s loop, with slow
    // beating between the sides. Every rate divides the loop, so it repeats
    // exactly.
    const float seconds = 2.0f + kLoopTail;
    static const float kPartials[] = {110.0f, 165.5f, 220.0f, 330.0f, 441.0f, 661.5f};
    Stereo out;
    for (int side = 0; side < 2; ++side)
    {
        Osc osc[6];
        Biquad air;
        air.setBandpass(3000.0f, 1.5f);
        // On the right side, partial k sits k × 0.5 Hz higher, so it beats against the left k
        // times per 2 s loop.
        const float detune = side == 0 ? 0.0f : 0.5f;
        Mono m = render(seconds, [&](float t) {
            float v = 0.0f;
            for (int k = 0; k < 6; ++k)
            {
                // Each partial's level wobbles between 0.2 and 1.0 at 1.5 to 4 Hz, which makes 3
                // to 8 whole cycles in 2 s.
                const float shimmer = 0.6f + 0.4f * std::sin(static_cast<float>(kTwoPi) * (1.5f + k * 0.5f) * t);
                v += osc[k].sine(kPartials[k] + detune * static_cast<float>(k)) * shimmer / (1.0f + 0.5f * k);
            }
            return v + air.process(rng.bipolar()) * 0.08f;
        });
        (side == 0 ? out.l : out.r) = m;
    }
    return out;
}

Mono ownshipShieldHit(Rng& rng, int v)
{
    // "Bwong": an FM tone dropping in pitch over a short zap.
    const float f = v == 0 ? 880.0f : 740.0f;
    Osc car, mod;
    Mono m = render(0.45f, [&](float t) {
        // Variant 0 falls from 880 to 308 Hz over 0.35 s and then holds there. The frequency
        // deviation starts at 2.5 times the pitch and fades with an 80 ms time constant.
        const float hz = expLerp(f, f * 0.35f, std::min(1.0f, t / 0.35f));
        const float index = 2.5f * std::exp(-t / 0.08f);
        return car.sine(hz + mod.sine(hz * 1.41f) * hz * index) * attackDecay(t, 0.002f, 0.12f);
    });
    mixInto(m, noiseBurst(rng, 0.08f, 9000.0f, 3000.0f, 0.001f, 0.02f), 0.5f);
    return m;
}

Mono ownshipDamage(Rng& rng, int v)
{
    static const float kModesA[] = {523.0f, 1341.0f, 2213.0f, 3470.0f, 4890.0f};
    static const float kModesB[] = {611.0f, 1187.0f, 2522.0f, 3109.0f, 5230.0f};
    // The variant picks one of two sets of inharmonic modes. Impact noise, a low thump and
    // crackles starting 30 ms later are layered over it.
    Mono m = metal(rng, 0.55f, v == 0 ? kModesA : kModesB, 5, 0.16f);
    mixInto(m, noiseBurst(rng, 0.2f, 5000.0f, 800.0f, 0.001f, 0.05f), 0.8f);
    mixInto(m, thump(0.25f, 160.0f, 70.0f, 0.03f, 0.07f), 0.7f);
    mixInto(m, crackle(rng, 0.4f, 90.0f, 2500.0f), 0.5f, 0.03f);
    return m;
}

Mono ownshipHit(Rng& rng, int v)
{
    static const float kModes[3][3] = {{410.0f, 1130.0f, 2380.0f}, {360.0f, 990.0f, 2710.0f},
                                       {455.0f, 1290.0f, 2050.0f}};
    // Variants 0 to 2 start the thump at 220, 200 and 180 Hz, and each uses its matching row of
    // modes.
    Mono m = thump(0.3f, 220.0f - 20.0f * v, 90.0f, 0.02f, 0.05f);
    mixInto(m, metal(rng, 0.3f, kModes[v % 3], 3, 0.07f), 0.5f);
    mixInto(m, noiseBurst(rng, 0.03f, 6000.0f, 2000.0f, 0.0005f, 0.006f), 0.4f);
    return m;
}

Mono ownshipLandingGear(Rng& rng, int v)
{
    // The two variants start at 140 and 155 Hz, and the rattle comes in 40 ms after the knock.
    Mono m = thump(0.3f, 140.0f + 15.0f * v, 60.0f, 0.03f, 0.06f);
    mixInto(m, noiseBurst(rng, 0.05f, 3000.0f, 900.0f, 0.0005f, 0.012f), 0.6f);
    static const float kRattle[] = {1720.0f, 2630.0f};
    mixInto(m, metal(rng, 0.15f, kRattle, 2, 0.03f), 0.3f, 0.04f);
    return m;
}

Mono spark(Rng& rng, int v)
{
    Mono m = crackle(rng, 0.18f, 300.0f + 80.0f * v, 2500.0f, 0.4f);
    mixInto(m, noiseBurst(rng, 0.04f, 12000.0f, 5000.0f, 0.0005f, 0.01f), 0.7f);
    // The whole mix then decays with a 60 ms time constant, which also cuts short the crackles;
    // their rate rises by 80 per second with each variant.
    for (size_t i = 0; i < m.size(); ++i)
        m[i] *= expDecay(static_cast<float>(i) / kRate, 0.06f);
    return m;
}

Mono ionboltShoot(Rng& rng, int v)
{
    // A bright "pew": a falling square-and-sine chirp with a tick on top.
    static const float kStart[] = {1900.0f, 2150.0f, 1700.0f};
    const float f = kStart[v % 3];
    // For variant 0, the square falls from 1900 to 418 Hz while the sine layer falls from 2850 to
    // 570 Hz.
    Mono m = chirp(0.17f, f, f * 0.22f, 1, 0.001f, 0.05f);
    mixInto(m, chirp(0.17f, f * 1.5f, f * 0.3f, 0, 0.001f, 0.04f), 0.5f);
    mixInto(m, noiseBurst(rng, 0.015f, 9000.0f, 6000.0f, 0.0003f, 0.003f), 0.3f);
    return m;
}

Mono thermiteShoot(Rng& rng, int v)
{
    // A falling whoosh that peaks 8% of the way in, sweeping from 3500 Hz (3900 Hz for variant 1)
    // down to 500 Hz.
    Mono m = whoosh(rng, 0.45f, 3500.0f + 400.0f * v, 500.0f, 1.2f, 0.08f);
    mixInto(m, noiseBurst(rng, 0.3f, 2500.0f, 300.0f, 0.001f, 0.06f), 0.8f);
    mixInto(m, thump(0.2f, 180.0f, 70.0f, 0.02f, 0.05f), 0.8f);
    return m;
}

Mono missileShoot(Rng& rng, int)
{
    // Unlike the thermite shot, this whoosh rises, and it peaks a quarter of the way in.
    Mono m = whoosh(rng, 0.8f, 350.0f, 2600.0f, 1.0f, 0.25f);
    mixInto(m, thump(0.3f, 130.0f, 50.0f, 0.04f, 0.08f), 0.9f);
    mixInto(m, noiseBurst(rng, 0.08f, 8000.0f, 2000.0f, 0.001f, 0.02f), 0.5f);
    return m;
}

Mono missileThrust(Rng& rng, int)
{
    Biquad hp, band;
    hp.setHighpass(2500.0f, 0.7f);
    band.setBandpass(900.0f, 0.8f);
    OnePole flutter;
    flutter.setLowpass(30.0f);
    return render(1.5f + kLoopTail, [&](float) {
        // Noise smoothed at 30 Hz gives a gain around 1 that flutters quickly, and 0.3 sets its
        // depth.
        const float f = 1.0f + 0.3f * flutter.lowpass(rng.bipolar() * 4.0f);
        return (hp.process(rng.bipolar()) * 0.5f + band.process(rng.bipolar()) * 0.7f) * f;
    });
}

Mono hit(Rng& rng, int v)
{
    // The three variants start the thump at 420, 480 and 540 Hz.
    Mono m = thump(0.16f, 420.0f + 60.0f * v, 140.0f, 0.012f, 0.03f);
    mixInto(m, noiseBurst(rng, 0.04f, 7000.0f, 1500.0f, 0.0005f, 0.008f), 0.6f);
    return m;
}

Mono weaponEmpty(Rng& rng, int)
{
    // A dry click, then a short denied buzz.
    Mono m = noiseBurst(rng, 0.02f, 5000.0f, 2000.0f, 0.0003f, 0.004f);
    Mono buzz = chirp(0.16f, 150.0f, 140.0f, 1, 0.004f, 0.08f);
    Biquad lp;
    // The buzz is filtered in its own pass before mixing, so the low-pass dulls only the buzz and
    // leaves the click alone. The buzz enters 30 ms after the click.
    lp.setLowpass(1800.0f);
    for (float& s : buzz)
        s = lp.process(s);
    mixInto(m, buzz, 0.7f, 0.03f);
    return m;
}

Mono changeWeapon(Rng& rng, int)
{
    static const float kA[] = {1900.0f, 3300.0f};
    static const float kB[] = {1400.0f, 2700.0f};
    // Two metal ticks 80 ms apart, with a small thump under the second one.
    Mono m = metal(rng, 0.08f, kA, 2, 0.015f);
    mixInto(m, metal(rng, 0.1f, kB, 2, 0.02f), 0.9f, 0.08f);
    mixInto(m, thump(0.06f, 300.0f, 150.0f, 0.01f, 0.015f), 0.4f, 0.08f);
    return m;
}

Mono deathray(Rng& rng, int)
{
    // Beam hum at 110 Hz (whole cycles of the loop) with an electric fizz.
    Osc a, b;
    Biquad lp;
    lp.setLowpass(2500.0f);
    // 110 Hz, 220 Hz and the 6 Hz fizz swell make 165, 330 and 9 cycles in the 1.5 s loop. The
    // extra kLoopTail feeds the seam.
    return render(1.5f + kLoopTail, [&](float t) {
        const float hum = a.saw(110.0f) * 0.6f + b.square(220.0f, 0.3f) * 0.3f;
        const float fizz = rng.bipolar() * (0.3f + 0.2f * std::sin(static_cast<float>(kTwoPi) * 6.0f * t));
        return lp.process(hum + fizz * 0.4f);
    });
}

Mono boom(Rng& rng, int v)
{
    // Big explosion: a sharp crack, a falling low thump and a rolling body.
    const float len = 2.2f;
    // Higher variants start duller, at 6000, 5200 or 4400 Hz, and ring longer, with tau from 0.45
    // to 0.65 s.
    Mono m = noiseBurst(rng, len, 6000.0f - 800.0f * v, 140.0f, 0.002f, 0.45f + 0.1f * v);
    mixInto(m, thump(1.2f, 90.0f - 8.0f * v, 32.0f, 0.15f, 0.35f), 1.4f);
    mixInto(m, noiseBurst(rng, 0.05f, 12000.0f, 6000.0f, 0.0005f, 0.01f), 0.6f);
    Mono rumble = fireBed(rng, len, 180.0f, 0.5f);
    // The fire bed gets a 50 ms rise and a 0.7 s decay, so the rumble swells under the crack and
    // dies away with it.
    for (size_t i = 0; i < rumble.size(); ++i)
        rumble[i] *= attackDecay(static_cast<float>(i) / kRate, 0.05f, 0.7f);
    mixInto(m, rumble, 0.9f);
    mixInto(m, crackle(rng, 1.2f, 40.0f, 1200.0f), 0.25f, 0.15f);
    // tanh softly clips the summed layers, which can go past 1, so every sample stays inside (-1,
    // 1) before levelling.
    for (float& s : m)
        s = std::tanh(s * 1.2f);
    return m;
}

Mono boomAmbient(Rng& rng, int v)
{
    // Far off: no crack, a soft onset, rolling rumble and falling debris.
    const float len = 2.6f;
    Mono m = fireBed(rng, len, 260.0f + 60.0f * v, 0.6f);
    for (size_t i = 0; i < m.size(); ++i)
        m[i] *= attackDecay(static_cast<float>(i) / kRate, 0.04f, 0.8f);
    mixInto(m, thump(1.0f, 70.0f, 35.0f, 0.2f, 0.4f), 0.6f);
    Mono debris = crackle(rng, 2.0f, 25.0f, 900.0f, 0.1f);
    for (size_t i = 0; i < debris.size(); ++i)
        debris[i] *= expDecay(static_cast<float>(i) / kRate, 0.9f);
    // The debris runs from 0.3 s to 2.3 s, inside the 2.6 s bed, so this mix does not lengthen m.
    mixInto(m, debris, 0.35f, 0.3f);
    return m;
}

Mono sparkAlien(Rng& rng, int v)
{
    Osc car, mod;
    const float f = 600.0f + 150.0f * v;
    Mono m = render(0.25f, [&](float t) {
        // The pitch rises from f to 2.5 f across the sound, while a sine at half the pitch
        // frequency-modulates a narrow pulse.
        const float hz = expLerp(f, f * 2.5f, std::min(1.0f, t / 0.25f));
        return car.square(hz + mod.sine(hz * 0.5f) * hz * 0.8f, 0.3f) * attackDecay(t, 0.001f, 0.05f) * 0.5f;
    });
    mixInto(m, crackle(rng, 0.2f, 200.0f, 3000.0f, 0.3f), 0.6f);
    return m;
}

Mono burnPlasma(Rng& rng, int)
{
    Osc buzz;
    Biquad band;
    band.setBandpass(2200.0f, 0.9f);
    Mono m = render(1.5f + kLoopTail, [&](float) {
        // 60 Hz makes 90 whole cycles in the 1.5 s loop. The noise band and the crackles are
        // rendered to the same length, tail included.
        return buzz.saw(60.0f) * 0.15f + band.process(rng.bipolar()) * 0.5f;
    });
    mixInto(m, crackle(rng, 1.5f + kLoopTail, 60.0f, 2000.0f, 0.4f), 0.6f);
    return m;
}

Mono burnHuman(Rng& rng, int)
{
    // The fire loops here share one shape, a fire bed plus crackles over the loop and its tail.
    // They differ in length, low-pass, flutter and crackle settings.
    Mono m = fireBed(rng, 1.5f + kLoopTail, 900.0f, 0.4f);
    mixInto(m, crackle(rng, 1.5f + kLoopTail, 14.0f, 1200.0f, 0.3f), 0.5f);
    return m;
}

Mono burnWreckage(Rng& rng, int)
{
    Mono m = fireBed(rng, 2.0f + kLoopTail, 500.0f, 0.7f);
    mixInto(m, crackle(rng, 2.0f + kLoopTail, 25.0f, 900.0f, 0.3f), 0.6f);
    return m;
}

Mono burnBug(Rng& rng, int)
{
    Mono m = fireBed(rng, 1.5f + kLoopTail, 1400.0f, 0.5f);
    mixInto(m, crackle(rng, 1.5f + kLoopTail, 30.0f, 2500.0f, 0.2f), 0.4f);
    return m;
}

Mono burnWood(Rng& rng, int)
{
    Mono m = fireBed(rng, 1.5f + kLoopTail, 700.0f, 0.3f);
    mixInto(m, crackle(rng, 1.5f + kLoopTail, 45.0f, 1500.0f, 0.5f), 0.8f);
    return m;
}

Mono spitHit(Rng& rng, int)
{
    Mono m = noiseBurst(rng, 0.3f, 3000.0f, 250.0f, 0.001f, 0.06f);
    // The rising chirp comes in 40 ms after the splash starts.
    mixInto(m, chirp(0.12f, 300.0f, 700.0f, 0, 0.002f, 0.03f), 0.4f, 0.04f);
    return m;
}
} // namespace sg
