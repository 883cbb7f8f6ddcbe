/*
 * Building blocks for the generated sounds, all working at the fixed rate kRate: a text-based
 * seed, phase-keeping oscillators, filters whose coefficients are set from frequencies, pink
 * noise, an envelope, a stereo comb/all-pass reverb, and passes over whole Mono or Stereo buffers.
 * Each oscillator, filter and reverb keeps state and handles one sample per call, so calls have to
 * come in sample order.
 */
#include "Dsp.h"

#include <algorithm>

namespace sg
{
// The salt is mixed into the starting value, so the same text gives different seeds for different
// salts.
uint64_t seedFrom(const char* text, uint64_t salt)
{
    // FNV-1a.
    uint64_t h = 1469598103934665603ull ^ (salt * 0x100000001B3ull);
    for (const char* p = text; *p; ++p)
    {
        h ^= static_cast<unsigned char>(*p);
        h *= 1099511628211ull;
    }
    return h;
}

namespace
{
// The polyBLEP residual that rounds off a step at phase 0.
float polyBlep(double t, double dt)
{
    // t is the phase in [0, 1) and dt the phase step per sample. The correction is nonzero only
    // within one step on either side of the wrap at 0.
    if (t < dt)
    {
        t /= dt;
        return static_cast<float>(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt)
    {
        t = (t - 1.0) / dt;
        return static_cast<float>(t * t + t + t + 1.0);
    }
    return 0.0f;
}
} // namespace

// Holds 4097 entries so that table[i + 1] exists at i = 4095. The phase is wrapped with floor,
// negatives included, and then interpolated linearly. For example, phase 0.25 gives x = 1024,
// which reads table[1024] = sin(pi/2) = 1.
float tableSin(double phase)
{
    static const int kSize = 4096;
    static const std::vector<float> table = [] {
        std::vector<float> t(kSize + 1);
        for (int i = 0; i <= kSize; ++i)
            t[static_cast<size_t>(i)] = static_cast<float>(std::sin(kTwoPi * i / kSize));
        return t;
    }();
    const double x = (phase - std::floor(phase)) * kSize;
    const int i = static_cast<int>(x);
    const float f = static_cast<float>(x - i);
    return table[static_cast<size_t>(i)] + (table[static_cast<size_t>(i) + 1] - table[static_cast<size_t>(i)]) * f;
}

float Osc::sine(float hz)
{
    const float v = tableSin(mPhase);
    advance(hz);
    return v;
}

float Osc::saw(float hz)
{
    // dt is capped at 0.5 so the correction windows before and after the wrap never overlap. fabs
    // lets negative frequencies work.
    const double dt = std::min(0.5, std::fabs(static_cast<double>(hz)) / kRate);
    float v = static_cast<float>(2.0 * mPhase - 1.0) - polyBlep(mPhase, dt);
    advance(hz);
    return v;
}

// The square steps up at phase 0 and down at phase width. The second correction is evaluated at
// the phase shifted so that the falling edge lands on 0. With width 0.5 and phase 0.5, t2 becomes
// 1.0, which wraps to 0.
float Osc::square(float hz, float width)
{
    const double dt = std::min(0.5, std::fabs(static_cast<double>(hz)) / kRate);
    float v = mPhase < width ? 1.0f : -1.0f;
    v += polyBlep(mPhase, dt);
    double t2 = mPhase + 1.0 - width;
    t2 -= std::floor(t2);
    v -= polyBlep(t2, dt);
    advance(hz);
    return v;
}

float Osc::triangle(float hz)
{
    // Not band-limited: phase 0 gives 1 and phase 0.5 gives -1.
    const float v = static_cast<float>(4.0 * std::fabs(mPhase - 0.5) - 1.0);
    advance(hz);
    return v;
}

void Resonator::set(float hz, float bandwidth)
{
    // The pole radius r falls as the bandwidth grows. mA is chosen so that mA, mB and mC sum to
    // one.
    const double r = std::exp(-kPi * bandwidth / kRate);
    mC = static_cast<float>(-r * r);
    mB = static_cast<float>(2.0 * r * std::cos(kTwoPi * hz / kRate));
    mA = 1.0f - mB - mC;
}

// Everything is divided by a0, so a0 itself is not stored.
void Biquad::setCoefficients(double b0, double b1, double b2, double a0, double a1, double a2)
{
    mB0 = static_cast<float>(b0 / a0);
    mB1 = static_cast<float>(b1 / a0);
    mB2 = static_cast<float>(b2 / a0);
    mA1 = static_cast<float>(a1 / a0);
    mA2 = static_cast<float>(a2 / a0);
}

void Biquad::setLowpass(float hz, float q)
{
    // The frequency is clamped to 10 Hz .. 0.45 * kRate, which keeps w below the Nyquist angle.
    // alpha divides by q, so q must be nonzero.
    const double w = kTwoPi * std::clamp(hz, 10.0f, kRate * 0.45f) / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    setCoefficients((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::setHighpass(float hz, float q)
{
    const double w = kTwoPi * std::clamp(hz, 10.0f, kRate * 0.45f) / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    setCoefficients((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::setBandpass(float hz, float q)
{
    const double w = kTwoPi * std::clamp(hz, 10.0f, kRate * 0.45f) / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    setCoefficients(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

float PinkNoise::next(Rng& rng)
{
    // Six one-pole filters with different decays run over the same white sample and are summed. b6
    // is updated after the sum, so it adds the previous sample's white noise.
    const float white = rng.bipolar();
    b0 = 0.99886f * b0 + white * 0.0555179f;
    b1 = 0.99332f * b1 + white * 0.0750759f;
    b2 = 0.96900f * b2 + white * 0.1538520f;
    b3 = 0.86650f * b3 + white * 0.3104856f;
    b4 = 0.55000f * b4 + white * 0.5329522f;
    b5 = -0.7616f * b5 - white * 0.0168980f;
    const float pink = b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362f;
    b6 = white * 0.115926f;
    return pink * 0.11f;
}

// t is the time since the note started and gate is how long the note is held. The release starts
// from the level reached at min(t, gate), so releasing during the attack starts low. With attack
// 0.1, decay 0.2, sustain 0.5 and gate 1, t = 0.2 gives 0.75. With release 1, t = 1.5 gives 0.5 *
// 0.25 = 0.125.
float adsr(float t, float attack, float decay, float sustain, float release, float gate)
{
    if (t < 0.0f)
        return 0.0f;
    float level;
    const float held = std::min(t, gate);
    if (held < attack)
        level = held / attack;
    else if (held < attack + decay)
        level = 1.0f - (1.0f - sustain) * (held - attack) / decay;
    else
        level = sustain;
    if (t <= gate)
        return level;
    const float r = (t - gate) / release;
    return r >= 1.0f ? 0.0f : level * (1.0f - r) * (1.0f - r);
}

float smoothstep(float a, float b, float x)
{
    // a must differ from b.
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

Reverb::Reverb(float roomSize, float damping, float width)
{
    // Freeverb's tunings at 44.1 kHz; the right side is spread by 23 samples.
    static const int kComb[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int kAll[4] = {556, 441, 341, 225};
    for (int i = 0; i < 8; ++i)
    {
        mCombL[i].buf.assign(kComb[i], 0.0f);
        mCombR[i].buf.assign(kComb[i] + 23, 0.0f);
    }
    for (int i = 0; i < 4; ++i)
    {
        mAllL[i].buf.assign(kAll[i], 0.0f);
        mAllR[i].buf.assign(kAll[i] + 23, 0.0f);
    }
    // The feedback runs from 0.7 to 0.98 as roomSize goes from 0 to 1. A width of 1 keeps the
    // sides apart (wet1 1, wet2 0); a width of 0 mixes them equally (0.5 each).
    mFeedback = 0.7f + 0.28f * roomSize;
    mDamp = damping * 0.4f;
    mWet1 = (width * 0.5f + 0.5f);
    mWet2 = (1.0f - width) * 0.5f;
}

float Reverb::comb(Comb& c, float x)
{
    // Reads the delayed sample, low-passes it into store by mDamp, and writes the input plus the
    // fed-back store.
    const float out = c.buf[c.pos];
    c.store = out * (1.0f - mDamp) + c.store * mDamp;
    c.buf[c.pos] = x + c.store * mFeedback;
    if (++c.pos == c.buf.size())
        c.pos = 0;
    return out;
}

float Reverb::allPass(AllPass& a, float x)
{
    const float buffered = a.buf[a.pos];
    const float out = buffered - x;
    a.buf[a.pos] = x + buffered * 0.5f;
    if (++a.pos == a.buf.size())
        a.pos = 0;
    return out;
}

void Reverb::process(float inL, float inR, float& outL, float& outR)
{
    // Both inputs are summed and scaled before going through eight parallel combs per side. Only
    // the wet signal comes out.
    const float input = (inL + inR) * 0.015f;
    float l = 0.0f, r = 0.0f;
    for (int i = 0; i < 8; ++i)
    {
        l += comb(mCombL[i], input);
        r += comb(mCombR[i], input);
    }
    for (int i = 0; i < 4; ++i)
    {
        l = allPass(mAllL[i], l);
        r = allPass(mAllR[i], r);
    }
    outL = l * mWet1 + r * mWet2;
    outR = r * mWet1 + l * mWet2;
}

void removeDc(Mono& m)
{
    // One-pole high-pass at about 8 Hz.
    const float a = 0.9989f;
    float x1 = 0.0f, y1 = 0.0f;
    for (float& s : m)
    {
        // Computes y = x - previous x + a * previous y, with both states starting at zero.
        const float y = s - x1 + a * y1;
        x1 = s;
        y1 = y;
        s = y;
    }
}

Mono crossfadeLoop(const Mono& take, size_t loopLength, bool equalPower)
{
    // take = loop + tail; the tail (what would follow the loop's end) is
    // faded into the head with equal power, so sample L-1 runs on into
    // sample 0 exactly as it ran on into sample L in the take.
    const size_t fade = std::min(take.size() - loopLength, loopLength);
    Mono out(take.begin(), take.begin() + static_cast<long>(loopLength));
    for (size_t i = 0; i < fade; ++i)
    {
        const double x = (static_cast<double>(i) + 0.5) / static_cast<double>(fade);
        const float gin = equalPower ? static_cast<float>(std::sin(x * kPi * 0.5)) : static_cast<float>(x);
        const float gout = equalPower ? static_cast<float>(std::cos(x * kPi * 0.5)) : 1.0f - static_cast<float>(x);
        out[i] = take[i] * gin + take[loopLength + i] * gout;
    }
    return out;
}

void fadeIn(Mono& m, float seconds)
{
    // Ramps by i/n, so the first sample becomes 0. A fade longer than the buffer covers the whole
    // buffer.
    const size_t n = std::min(m.size(), samplesFor(seconds));
    for (size_t i = 0; i < n; ++i)
        m[i] *= static_cast<float>(i) / static_cast<float>(n);
}

void fadeOut(Mono& m, float seconds)
{
    const size_t n = std::min(m.size(), samplesFor(seconds));
    // Mirrors fadeIn from the end, so the last sample becomes 0.
    for (size_t i = 0; i < n; ++i)
        m[m.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

float peak(const Mono& m)
{
    float p = 0.0f;
    for (float s : m)
        p = std::max(p, std::fabs(s));
    return p;
}

void normalize(Mono& m, float peakDb)
{
    const float p = peak(m);
    if (p <= 0.0f)
        return;
    // The gain maps the peak to peakDb; for example, -1 dB sets the peak to about 0.891. A silent
    // buffer is left untouched.
    const float g = std::pow(10.0f, peakDb / 20.0f) / p;
    for (float& s : m)
        s *= g;
}

void normalize(Stereo& st, float peakDb)
{
    // One gain from the louder channel is applied to both sides, keeping their balance.
    const float p = std::max(peak(st.l), peak(st.r));
    if (p <= 0.0f)
        return;
    const float g = std::pow(10.0f, peakDb / 20.0f) / p;
    for (float& s : st.l)
        s *= g;
    for (float& s : st.r)
        s *= g;
}
} // namespace sg
