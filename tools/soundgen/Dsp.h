#pragma once
// The small signal-processing kit the sound and music generator is built
// from: a seeded random generator, oscillators, filters, envelopes, a
// reverb and the finishing steps (loop crossfade, fades, normalising).
// Everything is deterministic for a given seed.
#include <cmath>
#include <cstdint>
#include <vector>

namespace sg
{
constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Mono = std::vector<float>;

struct Stereo
{
    Mono l, r;
    Stereo() = default;
    explicit Stereo(size_t n) : l(n, 0.0f), r(n, 0.0f) {}
    size_t size() const { return l.size(); }
};

inline size_t samplesFor(double seconds)
{
    return static_cast<size_t>(seconds * kRate + 0.5);
}

// xorshift64*: small, fast and the same on every machine.
class Rng
{
public:
    explicit Rng(uint64_t seed) : mState(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull)
    {
        if (mState == 0)
            mState = 1;
        for (int i = 0; i < 4; ++i)
            next();
    }
    uint32_t next()
    {
        mState ^= mState >> 12;
        mState ^= mState << 25;
        mState ^= mState >> 27;
        return static_cast<uint32_t>((mState * 0x2545F4914F6CDD1Dull) >> 32);
    }
    float uniform() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
    float bipolar() { return uniform() * 2.0f - 1.0f; }                                 // [-1, 1)
    float range(float a, float b) { return a + (b - a) * uniform(); }
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }

private:
    uint64_t mState;
};

// A stable seed from a name, so each sound has its own random stream.
uint64_t seedFrom(const char* text, uint64_t salt = 0);

// sin(2 pi phase) from a table; phase in [0, 1).
float tableSin(double phase);

inline float midiToHz(float note)
{
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

// Phase-accumulating oscillator; the wave shapes are band-limited with
// polyBLEP so bright tones do not alias into hiss.
class Osc
{
public:
    explicit Osc(double phase = 0.0) : mPhase(phase) {}
    float sine(float hz);
    float saw(float hz);
    float square(float hz, float width = 0.5f);
    float triangle(float hz);
    double phase() const { return mPhase; }

private:
    void advance(float hz) { mPhase += hz / kRate; mPhase -= std::floor(mPhase); }
    double mPhase;
};

// Klatt-style two-pole resonator (unity gain at DC), used for formants.
class Resonator
{
public:
    void set(float hz, float bandwidth);
    float process(float x)
    {
        const float y = mA * x + mB * mY1 + mC * mY2;
        mY2 = mY1;
        mY1 = y;
        return y;
    }

private:
    float mA = 1.0f, mB = 0.0f, mC = 0.0f;
    float mY1 = 0.0f, mY2 = 0.0f;
};

// RBJ biquad; the set* functions may be called every sample for sweeps.
class Biquad
{
public:
    void setLowpass(float hz, float q = 0.7071f);
    void setHighpass(float hz, float q = 0.7071f);
    void setBandpass(float hz, float q);  // 0 dB at the centre
    // True once every `interval` calls: sweeps recompute their coefficients
    // at this control rate rather than every sample.
    bool tick(int interval)
    {
        if (mTicks-- > 0)
            return false;
        mTicks = interval - 1;
        return true;
    }
    float process(float x)
    {
        const float y = mB0 * x + mZ1;
        mZ1 = mB1 * x - mA1 * y + mZ2;
        mZ2 = mB2 * x - mA2 * y;
        return y;
    }

private:
    void setCoefficients(double b0, double b1, double b2, double a0, double a1, double a2);
    float mB0 = 1.0f, mB1 = 0.0f, mB2 = 0.0f, mA1 = 0.0f, mA2 = 0.0f;
    float mZ1 = 0.0f, mZ2 = 0.0f;
    int mTicks = 0;
};

class OnePole
{
public:
    void setLowpass(float hz) { mA = 1.0f - static_cast<float>(std::exp(-kTwoPi * hz / kRate)); }
    float lowpass(float x) { return mY += mA * (x - mY); }
    float highpass(float x) { return x - lowpass(x); }

private:
    float mA = 1.0f;
    float mY = 0.0f;
};

// Pink noise (Paul Kellet's filter) and brown noise from white.
class PinkNoise
{
public:
    float next(Rng& rng);

private:
    float b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
};

class BrownNoise
{
public:
    float next(Rng& rng)
    {
        mY = mY * 0.995f + rng.bipolar() * 0.1f;
        return mY * 3.0f;
    }

private:
    float mY = 0.0f;
};

// Envelopes, t in seconds.
inline float expDecay(float t, float tau)
{
    return t < 0.0f ? 0.0f : std::exp(-t / tau);
}
// Linear rise over `attack`, then exponential decay.
inline float attackDecay(float t, float attack, float tau)
{
    if (t < 0.0f)
        return 0.0f;
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / tau);
}
// Linear attack, decay to sustain, hold until `gate`, then release.
float adsr(float t, float attack, float decay, float sustain, float release, float gate);
// Smooth 0..1 step between a and b.
float smoothstep(float a, float b, float x);
// Exponential interpolation, for pitch and cutoff sweeps.
inline float expLerp(float a, float b, float x)
{
    return a * std::pow(b / a, x);
}

// A Freeverb-style stereo reverb.
class Reverb
{
public:
    Reverb(float roomSize, float damping, float width);
    void process(float inL, float inR, float& outL, float& outR);

private:
    struct Comb
    {
        std::vector<float> buf;
        size_t pos = 0;
        float store = 0.0f;
    };
    struct AllPass
    {
        std::vector<float> buf;
        size_t pos = 0;
    };
    float comb(Comb& c, float x);
    static float allPass(AllPass& a, float x);

    Comb mCombL[8], mCombR[8];
    AllPass mAllL[4], mAllR[4];
    float mFeedback, mDamp, mWet1, mWet2;
};

// --- finishing
// Removes any DC offset (a very low high-pass).
void removeDc(Mono& m);
// Makes a seamless loop of `loopLength` samples out of a longer take by
// crossfading its tail into its head: the last sample flows into the first.
// Equal power suits noise; a tone that repeats exactly wants a linear fade.
Mono crossfadeLoop(const Mono& take, size_t loopLength, bool equalPower = true);
void fadeIn(Mono& m, float seconds);
void fadeOut(Mono& m, float seconds);
float peak(const Mono& m);
// Scales to a peak level in dBFS; silence stays silence.
void normalize(Mono& m, float peakDb);
void normalize(Stereo& s, float peakDb);
} // namespace sg
