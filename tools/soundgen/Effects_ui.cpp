// Recipes: pickups, score changes, the announcer, jingles and menu sounds.
#include "EffectsRecipes.h"
#include "EffectsLocal.h"
#include "Voice.h"

#include <algorithm>

namespace sg
{
namespace
{
// Notes as MIDI numbers, each a bell of the given length, `step` apart.
Mono arpeggio(const std::vector<float>& notes, float step, float ring, float ratio = 3.5f, float index = 1.2f)
{
    Mono m;
    // Each bell lasts ring + 0.05 s, decays with a time constant of ring × 0.35 and starts step ×
    // i in. For earnWeapon, bells at 0, 0.08 and 0.16 s give 0.71 s in all, and the first note is
    // at 1046.5 Hz.
    for (size_t i = 0; i < notes.size(); ++i)
        mixInto(m, bell(ring + 0.05f, midiToHz(notes[i]), ring * 0.35f, ratio, index), 0.6f,
                step * static_cast<float>(i));
    return m;
}

// A soft plucked synth note: square through a closing low-pass.
Mono pluck(float note, float seconds, float brightness)
{
    Osc a, b;
    Biquad lp;
    const float hz = midiToHz(note);
    return render(seconds, [&](float t) {
        // The cutoff starts at hz × (1.5 + brightness) and closes towards 1.5 × hz with an 80 ms
        // time constant. The saw is 0.3% sharp and beats against the square, at about 1.3 Hz for a
        // 440 Hz note.
        if (lp.tick(16))
            lp.setLowpass(hz * (1.5f + brightness * std::exp(-t / 0.08f)), 1.0f);
        return lp.process(a.square(hz, 0.3f) * 0.5f + b.saw(hz * 1.003f) * 0.4f) * attackDecay(t, 0.004f, seconds * 0.3f);
    });
}
} // namespace

Mono earnWeapon(Rng&, int)
{
    return arpeggio({84, 88, 91}, 0.08f, 0.5f);
}

Mono earnPowerup(Rng& rng, int)
{
    Mono m = arpeggio({79, 83, 86, 91, 95, 98}, 0.05f, 0.45f, 2.0f, 0.8f);
    // Crackles high-passed at 6 kHz enter 0.1 s in for a sparkle.
    mixInto(m, crackle(rng, 0.5f, 60.0f, 6000.0f, 0.2f), 0.15f, 0.1f);
    return m;
}

Mono earnShield(Rng& rng, int)
{
    Osc a, b, trem;
    Mono m = render(0.7f, [&](float t) {
        // The pitch climbs from 400 to 1600 Hz over 0.55 s and then holds. An 18 Hz tremolo swings
        // the gain between 0.5 and 1.0, and a fifth above is mixed in at 0.4.
        const float hz = expLerp(400.0f, 1600.0f, std::min(1.0f, t / 0.55f));
        const float s = 0.75f + 0.25f * trem.sine(18.0f);
        return (a.sine(hz) + b.sine(hz * 1.5f) * 0.4f) * s * attackDecay(t, 0.02f, 0.25f);
    });
    mixInto(m, whoosh(rng, 0.6f, 2000.0f, 8000.0f, 2.0f, 0.6f), 0.2f);
    return m;
}

Mono earnRepair(Rng& rng, int)
{
    static const float kTick[] = {2400.0f, 3900.0f};
    Mono m;
    // Five ticks 45 ms apart, each drawing fresh noise from rng, followed by a bell at 0.25 s.
    for (int i = 0; i < 5; ++i)
        mixInto(m, metal(rng, 0.04f, kTick, 2, 0.008f), 0.5f, 0.045f * static_cast<float>(i));
    mixInto(m, bell(0.5f, midiToHz(88), 0.18f, 3.5f, 1.0f), 0.7f, 0.25f);
    return m;
}

Mono earnShip(Rng&, int)
{
    // A short fanfare: G C E, then a held G.
    Mono m;
    const float notes[] = {67, 72, 76};
    for (int i = 0; i < 3; ++i)
        mixInto(m, pluck(notes[i], 0.22f, 6.0f), 0.6f, 0.11f * static_cast<float>(i));
    // The held note is a G and E chord starting at 0.33 s, where a fourth pluck would have
    // started.
    Mono held = pluck(79, 0.7f, 5.0f);
    mixInto(held, pluck(76, 0.7f, 4.0f), 0.5f);
    mixInto(m, held, 0.6f, 0.33f);
    return m;
}

Mono giveShip(Rng& rng, int)
{
    Mono m = whoosh(rng, 0.6f, 300.0f, 2400.0f, 1.1f, 0.7f);
    mixInto(m, bell(0.6f, midiToHz(76), 0.25f, 2.0f, 0.6f), 0.5f, 0.35f);
    mixInto(m, bell(0.6f, midiToHz(83), 0.25f, 2.0f, 0.6f), 0.4f, 0.4f);
    return m;
}

Mono tokenAppear(Rng&, int)
{
    return chirp(0.3f, 520.0f, 1100.0f, 3, 0.01f, 0.09f);
}

Mono tokenVanish(Rng&, int)
{
    return chirp(0.3f, 1100.0f, 480.0f, 3, 0.01f, 0.09f);
}

// Multiplier steps: up_N plays N rising notes from a higher root each step;
// down_N falls from the level it leaves.
Mono multiplierUp(int n)
{
    std::vector<float> notes;
    // The root rises 2 semitones per level, and n notes are taken from the four-entry table, so n
    // must not exceed 4. For n = 3 the notes are 73, 77 and 80.
    const float root = 67.0f + 2.0f * static_cast<float>(n);
    static const float kSteps[] = {0, 4, 7, 12};
    for (int i = 0; i < n; ++i)
        notes.push_back(root + kSteps[i]);
    return arpeggio(notes, 0.07f, 0.35f, 2.0f, 0.9f);
}

Mono multiplierDown(int n)
{
    std::vector<float> notes;
    // Always three falling notes, from root + 7 down to the root, with root = 64 + 2n; n = 3 gives
    // 77, 73 and 70.
    const float root = 64.0f + 2.0f * static_cast<float>(n);
    static const float kSteps[] = {7, 3, 0};
    for (int i = 0; i < 3; ++i)
        notes.push_back(root + kSteps[i]);
    return arpeggio(notes, 0.07f, 0.35f, 1.0f, 0.6f);
}

Mono scoreUp2(Rng&, int) { return multiplierUp(2); }
Mono scoreUp3(Rng&, int) { return multiplierUp(3); }
Mono scoreUp4(Rng&, int) { return multiplierUp(4); }
Mono scoreDown3(Rng&, int) { return multiplierDown(3); }
Mono scoreDown2(Rng&, int) { return multiplierDown(2); }
Mono scoreDown1(Rng&, int) { return multiplierDown(1); }

namespace
{
Mono announce(const char* phonemes, const char* name)
{
    // The voice is seeded from the short word given here, not from the table's rng, so the
    // callers' rng and variant arguments go unused.
    return speak(phonemes, 108.0f, seedFrom(name));
}
} // namespace

Mono infoIonbolt(Rng&, int) { return announce("AY1 AH N | B OW1 L T", "ionbolt"); }
Mono infoThermite(Rng&, int) { return announce("TH ER1 M AY T", "thermite"); }
Mono infoLightning(Rng&, int) { return announce("L AY1 T N IH NG", "lightning"); }
Mono infoSlug(Rng&, int) { return announce("IH G Z AA1 T IH K | M AE1 T ER", "slug"); }
Mono infoDeathray(Rng&, int) { return announce("D EH1 TH | R EY1", "deathray"); }
Mono infoMissile(Rng&, int) { return announce("G AY1 D IH D | M IH1 S AH L", "missile"); }
Mono infoDefender(Rng&, int) { return announce("D IH F EH1 N D ER | D R OW1 N", "defender"); }
Mono infoIonstorm(Rng&, int) { return announce("AY1 AH N | S T AO1 R M", "ionstorm"); }
Mono infoWmd(Rng&, int) { return announce("W IH1 D OW | M EY1 K ER | D R OW1 N Z", "wmd"); }
Mono infoTeslarazer(Rng&, int) { return announce("T EH1 S L AH | R EY1 Z ER", "teslarazer"); }

Mono levelEnd(Rng&, int)
{
    // A rising phrase resolving onto a held major chord.
    Mono m;
    const float melody[] = {72, 76, 79, 84};
    // Melody notes start every 0.13 s, the last at 0.39 s. The chord and bass enter together at
    // 0.52 s, one step later.
    for (int i = 0; i < 4; ++i)
        mixInto(m, pluck(melody[i], 0.3f, 5.0f), 0.5f, 0.13f * static_cast<float>(i));
    for (float n : {72.0f, 76.0f, 79.0f, 84.0f})
        mixInto(m, bell(1.2f, midiToHz(n), 0.45f, 2.0f, 0.5f), 0.3f, 0.52f);
    // MIDI 48 puts a low C two octaves under the chord's root.
    mixInto(m, pluck(48, 1.1f, 2.0f), 0.5f, 0.52f);
    return m;
}

Mono rescue(Rng&, int)
{
    // A cheerful "saved": a quick major arpeggio with a sparkle on top.
    Mono m = arpeggio({72, 76, 79, 84}, 0.06f, 0.55f, 2.0f, 0.7f);
    // The sparkle enters at 0.24 s, where a fifth arpeggio note would fall.
    mixInto(m, bell(0.5f, midiToHz(91), 0.15f, 3.5f, 0.8f), 0.3f, 0.24f);
    return m;
}

Mono tutorialInfo(Rng&, int)
{
    return bell(0.5f, midiToHz(86), 0.16f, 2.0f, 0.4f);
}

Mono screenPush(Rng& rng, int)
{
    return whoosh(rng, 0.32f, 500.0f, 3000.0f, 1.4f, 0.55f);
}

Mono screenPop(Rng& rng, int)
{
    // A mirror of screenPush that falls instead of rising, with its peak a little earlier.
    return whoosh(rng, 0.32f, 3000.0f, 500.0f, 1.4f, 0.45f);
}

Mono widgetSelect(Rng& rng, int)
{
    // A ratio of 1 with a small index adds slight brightness to a 12 ms tick at 2600 Hz.
    Mono m = bell(0.06f, 2600.0f, 0.012f, 1.0f, 0.2f);
    mixInto(m, noiseBurst(rng, 0.01f, 8000.0f, 6000.0f, 0.0003f, 0.002f), 0.3f);
    return m;
}

Mono widgetClick(Rng& rng, int)
{
    Mono m = thump(0.08f, 1400.0f, 700.0f, 0.008f, 0.012f);
    mixInto(m, noiseBurst(rng, 0.015f, 7000.0f, 3000.0f, 0.0003f, 0.003f), 0.6f);
    return m;
}

Mono widgetFlipLeft(Rng& rng, int)
{
    return whoosh(rng, 0.15f, 2200.0f, 900.0f, 2.0f, 0.35f);
}

Mono widgetFlipRight(Rng& rng, int)
{
    return whoosh(rng, 0.15f, 1600.0f, 3400.0f, 2.0f, 0.35f);
}

Mono tutorialBad(Rng&, int)
{
    Osc a, b;
    Biquad lp;
    lp.setLowpass(1200.0f);
    return render(0.3f, [&](float t) {
        // 98 and 103 Hz beat at 5 Hz for a sour, buzzing tone, which is then low-passed at 1200
        // Hz.
        return lp.process(a.saw(98.0f) * 0.5f + b.square(103.0f) * 0.4f) * attackDecay(t, 0.005f, 0.12f);
    });
}
} // namespace sg
