/*
 * Builds songs and instruments for the music tracks. A Song sums notes into a dry stereo bus and a
 * parallel reverb-send bus, both sized when the Song is built. finish then reverbs the send,
 * compresses, fades and normalizes the mix, so every add must come before it. Each instrument
 * renders one mono note with oscillators and filters whose state persists across the samples of
 * that note. stepLevel and scaleNote turn pattern strings and scale degrees into levels and MIDI
 * notes, and writeTrack renders a table entry and encodes it to OGG.
 */
#include "Music.h"
#include "MusicLocal.h"

#include "AudioFile.h"
#include "EffectsLocal.h"

#include <algorithm>
#include <iostream>

namespace sg
{
// Length is bars × 4 beats in seconds plus the tail. For example, 36 bars at 124 bpm is 144 × 60 /
// 124 ≈ 69.7 s, plus a 4 s tail. mSend gets the same length so the two buses share indices.
Song::Song(float bpm, int bars, float tailSeconds, uint64_t seed)
    : mBpm(bpm), mBars(bars), mRng(seed),
      mDry(samplesFor(bars * 4 * 60.0f / bpm + tailSeconds)), mSend(mDry.size())
{
}

void Song::add(const Mono& note, float beat, float gain, float pan, float reverb)
{
    // A note starting at or past the end of the buffer is dropped. Otherwise n trims a note that
    // would run past the end.
    const size_t start = samplesFor(seconds(beat));
    if (start >= mDry.size())
        return;
    // Constant-power pan: pan −1 gives theta = 0 (all left), pan 0 gives π/4 (each side 0.707 ×
    // gain) and pan 1 gives π/2 (all right).
    const float theta = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * static_cast<float>(kPi) * 0.25f;
    const float gl = std::cos(theta) * gain, gr = std::sin(theta) * gain;
    const size_t n = std::min(note.size(), mDry.size() - start);
    for (size_t i = 0; i < n; ++i)
    {
        const float l = note[i] * gl, r = note[i] * gr;
        mDry.l[start + i] += l;
        mDry.r[start + i] += r;
        // The send takes the panned signal scaled by `reverb`, so the reverb keeps the note's
        // position.
        mSend.l[start + i] += l * reverb;
        mSend.r[start + i] += r * reverb;
    }
}

Stereo Song::finish(float roomSize, float damping, float reverbLevel, float fadeBeats, float threshold, float ratio)
{
    Reverb reverb(roomSize, damping, 1.0f);
    Stereo out(mDry.size());
    for (size_t i = 0; i < out.size(); ++i)
    {
        float wl, wr;
        reverb.process(mSend.l[i], mSend.r[i], wl, wr);
        out.l[i] = mDry.l[i] + wl * reverbLevel;
        out.r[i] = mDry.r[i] + wr * reverbLevel;
    }
    removeDc(out.l);
    removeDc(out.r);

    // Bus compression keeps the drums from dictating the level.
    normalize(out, 0.0f);
    // The envelope follows peaks at once (no transient slips past) and lets
    // go slowly.
    const float release = std::exp(-1.0f / (0.25f * kRate));
    float env = 0.0f;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const float level = std::max(std::fabs(out.l[i]), std::fabs(out.r[i]));
        env = std::max(level, env * release);
        if (env > threshold)
        {
            // Example with threshold 0.2, ratio 3 and env 0.8: gain = 0.25^(2/3) ≈ 0.40, so the
            // peak comes out near 0.32.
            const float gain = std::pow(threshold / env, 1.0f - 1.0f / ratio);
            out.l[i] *= gain;
            out.r[i] *= gain;
        }
    }

    // The end of the form fades into the reverb tail; the tail fades to silence.
    const size_t fadeStart = samplesFor(seconds(static_cast<float>(mBars * 4) - fadeBeats));
    for (size_t i = fadeStart; i < out.size(); ++i)
    {
        const float x = static_cast<float>(i - fadeStart) / static_cast<float>(out.size() - fadeStart);
        // x runs from 0 toward 1. The squared curve gives g = 0.25 at the midpoint and approaches
        // 0 at the last sample.
        const float g = (1.0f - x) * (1.0f - x);
        out.l[i] *= g;
        out.r[i] *= g;
    }
    fadeIn(out.l, 0.01f);
    fadeIn(out.r, 0.01f);
    // Vorbis may overshoot a little: leave headroom so nothing clips.
    normalize(out, -2.0f);
    return out;
}

Mono padNote(Rng& rng, int note, float seconds, float brightness, float attack, float release)
{
    const float hz = midiToHz(static_cast<float>(note));
    // Every oscillator is built from a fresh rng.uniform() value and the LFO rate is drawn between
    // 0.08 and 0.2 Hz, so pad notes rendered from different rng states differ.
    Osc a(rng.uniform()), b(rng.uniform()), c(rng.uniform()), sub(rng.uniform()), lfo(rng.uniform());
    Biquad lp;
    const float lfoRate = rng.range(0.08f, 0.2f);
    return render(seconds, [&](float t) {
        // The cutoff follows the pitch. With brightness 0.3 it is 3 × hz, swayed ±25% by the LFO
        // and capped at 9000 Hz.
        const float cutoff = hz * (1.5f + 5.0f * brightness) * (1.0f + 0.25f * lfo.sine(lfoRate));
        if (lp.tick(16))
            lp.setLowpass(std::min(cutoff, 9000.0f), 0.8f);
        // Two saws detuned by ±0.4% beat against each other, and a square an octave down thickens
        // the bottom.
        const float v = a.saw(hz * 0.996f) + b.saw(hz * 1.004f) + c.saw(hz) * 0.6f + sub.square(hz * 0.5f) * 0.3f;
        const float env = smoothstep(0.0f, attack, t) * (1.0f - smoothstep(seconds - release, seconds, t));
        return lp.process(v) * env * 0.3f;
    });
}

Mono bellNote(int note, float seconds, float ratio, float index)
{
    const float hz = midiToHz(static_cast<float>(note));
    Osc car, mod;
    return render(seconds, [&](float t) {
        // The amplitude decays with a time constant of 30% of the note, while the modulation
        // decays at 15%. The bell therefore starts clangy and settles to a purer tone.
        const float env = attackDecay(t, 0.004f, seconds * 0.3f) * (1.0f - smoothstep(seconds * 0.85f, seconds, t));
        const float m = mod.sine(hz * ratio) * index * std::exp(-t / (seconds * 0.15f));
        return car.sine(hz * (1.0f + m)) * env;
    });
}

Mono pluckNote(int note, float seconds, float brightness, float decay)
{
    const float hz = midiToHz(static_cast<float>(note));
    Osc a, b;
    Biquad lp;
    return render(seconds, [&](float t) {
        if (lp.tick(16))
            lp.setLowpass(std::min(hz * (1.2f + brightness * std::exp(-t / 0.07f)), 12000.0f), 1.1f);
        const float env = attackDecay(t, 0.003f, decay) * (1.0f - smoothstep(seconds * 0.8f, seconds, t));
        return lp.process(a.saw(hz) * 0.6f + b.square(hz * 1.002f, 0.4f) * 0.4f) * env;
    });
}

Mono bassNote(int note, float seconds, float cutoff, float resonance, float envAmount)
{
    const float hz = midiToHz(static_cast<float>(note));
    Osc a, sub;
    Biquad lp;
    return render(seconds, [&](float t) {
        if (lp.tick(16))
            lp.setLowpass(std::min(cutoff * (1.0f + envAmount * std::exp(-t / 0.09f)), 10000.0f), resonance);
        // The gate ends 0.03 s before `seconds` so the 0.03 s release fits inside the buffer. The
        // 0.01 floor keeps the gate positive for very short notes.
        const float env = adsr(t, 0.004f, 0.12f, 0.75f, 0.03f, std::max(0.01f, seconds - 0.03f));
        return (lp.process(a.saw(hz)) * 0.8f + sub.sine(hz) * 0.5f) * env;
    });
}

Mono subNote(int note, float seconds, float attack, float release)
{
    const float hz = midiToHz(static_cast<float>(note));
    Osc a;
    return render(seconds, [&](float t) {
        return a.sine(hz) * smoothstep(0.0f, attack, t) * (1.0f - smoothstep(seconds - release, seconds, t));
    });
}

Mono leadNote(int note, float seconds, float vibratoDepth)
{
    const float hz = midiToHz(static_cast<float>(note));
    Osc a, b, vib;
    Biquad lp;
    lp.setLowpass(std::min(hz * 6.0f, 7000.0f), 0.9f);
    return render(seconds, [&](float t) {
        // Vibrato fades in between 0.12 and 0.35 s, so short notes stay straight.
        const float v = 1.0f + vibratoDepth * smoothstep(0.12f, 0.35f, t) * vib.sine(5.2f);
        const float env = adsr(t, 0.01f, 0.15f, 0.7f, 0.08f, std::max(0.02f, seconds - 0.08f));
        return lp.process(a.saw(hz * v) * 0.5f + b.square(hz * v * 0.998f, 0.45f) * 0.4f) * env;
    });
}

Mono kick(float punch)
{
    Osc body;
    return render(0.35f, [&](float t) {
        // Pitch sweeps from 155 Hz down to 45 Hz with a 30 ms time constant. The click is a 3 ms
        // linear ramp scaled by `punch`.
        const float hz = 45.0f + 110.0f * std::exp(-t / 0.03f);
        const float click = t < 0.003f ? (1.0f - t / 0.003f) * punch : 0.0f;
        return body.sine(hz) * attackDecay(t, 0.001f, 0.12f) + click * 0.5f;
    });
}

Mono snare(Rng& rng, float tone)
{
    Osc body;
    Biquad hp;
    hp.setHighpass(1400.0f, 0.7f);
    return render(0.25f, [&](float t) {
        const float noise = hp.process(rng.bipolar()) * attackDecay(t, 0.001f, 0.07f);
        const float drum = body.sine(190.0f + 40.0f * std::exp(-t / 0.02f)) * attackDecay(t, 0.001f, 0.05f);
        return noise * 0.8f + drum * tone;
    });
}

Mono clap(Rng& rng)
{
    Biquad bp;
    bp.setBandpass(1200.0f, 1.2f);
    return render(0.3f, [&](float t) {
        float env = 0.0f;
        for (int k = 0; k < 3; ++k)
            env += attackDecay(t - 0.011f * static_cast<float>(k), 0.0005f, 0.006f);
        env += attackDecay(t - 0.033f, 0.001f, 0.07f);
        return bp.process(rng.bipolar()) * env * 1.5f;
    });
}

Mono hat(Rng& rng, bool open)
{
    Biquad hp;
    hp.setHighpass(7500.0f, 0.7f);
    Osc m1, m2, m3;
    const float tau = open ? 0.15f : 0.025f;
    return render(open ? 0.45f : 0.1f, [&](float t) {
        // Multiplying three square waves at unrelated frequencies gives a dense, inharmonic
        // metallic tone.
        const float metallic = m1.square(3150.0f) * m2.square(4170.0f) * m3.square(5570.0f);
        return hp.process(rng.bipolar() * 0.7f + metallic * 0.4f) * attackDecay(t, 0.0005f, tau);
    });
}

Mono shaker(Rng& rng)
{
    Biquad bp;
    bp.setBandpass(6500.0f, 1.0f);
    return render(0.12f, [&](float t) { return bp.process(rng.bipolar()) * attackDecay(t, 0.012f, 0.035f); });
}

Mono tom(int note)
{
    const float hz = midiToHz(static_cast<float>(note));
    Osc body;
    return render(0.4f, [&](float t) {
        return body.sine(hz * (1.0f + 0.6f * std::exp(-t / 0.04f))) * attackDecay(t, 0.001f, 0.14f);
    });
}

float stepLevel(const std::string& pattern, int step)
{
    if (pattern.empty())
        return 0.0f;
    // The step wraps modulo the pattern length, so a short pattern repeats. 'x' returns 1.0, 'o'
    // returns 0.55, and any other character, or an empty pattern, returns 0.
    const char c = pattern[static_cast<size_t>(step) % pattern.size()];
    return c == 'x' ? 1.0f : (c == 'o' ? 0.55f : 0.0f);
}

int scaleNote(int root, const std::vector<int>& scale, int degree)
{
    const int n = static_cast<int>(scale.size());
    // This is floor division for negative degrees. With a 7-note scale, degree −1 gives octave −1
    // and index 6, and degree 9 gives octave 1 and index 2.
    int octave = degree >= 0 ? degree / n : -((-degree + n - 1) / n);
    const int index = degree - octave * n;
    return root + octave * 12 + scale[static_cast<size_t>(index)];
}

bool writeTrack(const Track& track, const std::string& dataDir)
{
    const Stereo music = track.render();
    const std::string path = dataDir + "/" + track.file;
    // The encoder seed comes from the file name, masked to a non-negative int. On failure the path
    // is reported on stderr and false is returned.
    if (!writeOgg(path, music, 0.3f, static_cast<int>(seedFrom(track.file) & 0x7fffffff)))
    {
        std::cerr << "soundgen: cannot write " << path << std::endl;
        return false;
    }
    return true;
}
} // namespace sg
