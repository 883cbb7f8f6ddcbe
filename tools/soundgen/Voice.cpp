/*
 * Turns a whitespace-separated phoneme string into a buffer of synthesized speech. speak first
 * parses the tokens into back-to-back timed Segments, looking each one up in kPhones. It then
 * renders one sample at a time: it finds the active segment, picks formant and amplitude targets
 * by phone kind, glides the smoothed values toward them, and feeds a filtered sawtooth plus noise
 * through three cascaded resonators. A second pass normalises to the peak, band-limits, saturates
 * with tanh and adds a 60 Hz amplitude ripple.
 */
#include "Voice.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace sg
{
namespace
{
enum Kind
{
    Vowel,
    Diphthong,
    Nasal,
    Liquid,
    Fricative,
    VoicedFricative,
    Stop,
    VoicedStop,
};

// One table entry. The e1–e3 targets are read only for Diphthong, the noise fields are zero for
// voiced sonorants, and ms is in milliseconds.
struct Phone
{
    const char* name;
    Kind kind;
    float f1, f2, f3;  // formant targets (start of a diphthong)
    float e1, e2, e3;  // end targets of a diphthong
    float ms;          // duration
    float noiseHz, noiseBw, noiseAmp;  // frication or burst
};

// Formant values are textbook averages for an adult male voice.
const Phone kPhones[] = {
    {"IY", Vowel, 270, 2290, 3010, 0, 0, 0, 110, 0, 0, 0},
    {"IH", Vowel, 390, 1990, 2550, 0, 0, 0, 85, 0, 0, 0},
    {"EH", Vowel, 530, 1840, 2480, 0, 0, 0, 100, 0, 0, 0},
    {"AE", Vowel, 660, 1720, 2410, 0, 0, 0, 130, 0, 0, 0},
    {"AH", Vowel, 560, 1190, 2390, 0, 0, 0, 85, 0, 0, 0},
    {"AA", Vowel, 730, 1090, 2440, 0, 0, 0, 130, 0, 0, 0},
    {"AO", Vowel, 570, 840, 2410, 0, 0, 0, 130, 0, 0, 0},
    {"UH", Vowel, 440, 1020, 2240, 0, 0, 0, 90, 0, 0, 0},
    {"UW", Vowel, 300, 870, 2240, 0, 0, 0, 120, 0, 0, 0},
    {"ER", Vowel, 490, 1350, 1690, 0, 0, 0, 130, 0, 0, 0},
    {"AY", Diphthong, 730, 1090, 2440, 330, 2100, 2900, 210, 0, 0, 0},
    {"EY", Diphthong, 530, 1840, 2480, 320, 2200, 2950, 190, 0, 0, 0},
    {"OW", Diphthong, 570, 900, 2410, 340, 800, 2240, 200, 0, 0, 0},
    {"M", Nasal, 280, 1000, 2200, 0, 0, 0, 75, 0, 0, 0},
    {"N", Nasal, 280, 1700, 2600, 0, 0, 0, 70, 0, 0, 0},
    {"NG", Nasal, 280, 2300, 2750, 0, 0, 0, 80, 0, 0, 0},
    {"L", Liquid, 360, 1050, 2900, 0, 0, 0, 70, 0, 0, 0},
    {"R", Liquid, 330, 1060, 1380, 0, 0, 0, 70, 0, 0, 0},
    {"W", Liquid, 290, 610, 2150, 0, 0, 0, 65, 0, 0, 0},
    {"Y", Liquid, 260, 2070, 3020, 0, 0, 0, 60, 0, 0, 0},
    {"S", Fricative, 320, 1700, 2700, 0, 0, 0, 115, 6200, 2600, 0.45f},
    {"SH", Fricative, 320, 1900, 2600, 0, 0, 0, 115, 3000, 1500, 0.5f},
    {"F", Fricative, 320, 1100, 2400, 0, 0, 0, 100, 5000, 6000, 0.18f},
    {"TH", Fricative, 320, 1400, 2600, 0, 0, 0, 95, 5600, 6000, 0.15f},
    {"HH", Fricative, 500, 1500, 2500, 0, 0, 0, 70, 2000, 3000, 0.2f},
    {"Z", VoicedFricative, 320, 1700, 2700, 0, 0, 0, 90, 6200, 2600, 0.3f},
    {"V", VoicedFricative, 320, 1100, 2400, 0, 0, 0, 80, 5000, 6000, 0.12f},
    {"P", Stop, 250, 900, 2300, 0, 0, 0, 95, 900, 1200, 0.5f},
    {"T", Stop, 250, 1800, 2700, 0, 0, 0, 95, 4500, 3000, 0.55f},
    {"K", Stop, 250, 2100, 2600, 0, 0, 0, 100, 2200, 1500, 0.55f},
    {"B", VoicedStop, 250, 900, 2300, 0, 0, 0, 75, 900, 1200, 0.35f},
    {"D", VoicedStop, 250, 1800, 2700, 0, 0, 0, 70, 4000, 3000, 0.35f},
    {"G", VoicedStop, 250, 2100, 2600, 0, 0, 0, 80, 2000, 1500, 0.35f},
};

// Linear, case-sensitive exact match on the name with any stress digit already stripped; returns
// null for an unknown phone.
const Phone* findPhone(const std::string& name)
{
    for (const Phone& p : kPhones)
        if (name == p.name)
            return &p;
    return nullptr;
}

// start and length are in seconds and are laid end to end by speak, so consecutive segments never
// overlap or leave gaps.
struct Segment
{
    const Phone* phone = nullptr;  // null: silence
    float start = 0.0f;
    float length = 0.0f;
    bool stressed = false;
};
} // namespace

Mono speak(const std::string& phonemes, float basePitchHz, uint64_t seed)
{
    Rng rng(seed);
    std::vector<Segment> segments;
    // Running time cursor; it starts at 0.05 s, so the first segment begins 50 ms into the buffer.
    float t = 0.05f;
    std::istringstream words(phonemes);
    std::string token;
    while (words >> token)
    {
        Segment s;
        s.start = t;
        if (token == "|")
        {
            // A pause is a 60 ms segment with a null phone; it drops every amplitude target to
            // zero while the formants hold.
            s.length = 0.06f;
        }
        else
        {
            bool stressed = false;
            // A trailing digit is always stripped, but only '1' counts as stressed, so "AH0" is
            // plain AH. A stressed phone lasts 1.35 times longer: AY1 runs 210 ms × 1.35 = 283.5
            // ms.
            if (!token.empty() && token.back() >= '0' && token.back() <= '9')
            {
                stressed = token.back() == '1';
                token.pop_back();
            }
            s.phone = findPhone(token);
            // Unknown tokens are skipped without advancing t, so they add no time.
            if (!s.phone)
                continue;
            s.stressed = stressed;
            s.length = s.phone->ms * 0.001f * (stressed ? 1.35f : 1.0f);
        }
        segments.push_back(s);
        t += s.length;
    }
    // Adds a 100 ms tail so the glides and filters can decay before the buffer ends.
    const float total = t + 0.1f;
    Mono out(samplesFor(total), 0.0f);

    Resonator r1, r2, r3;
    Biquad fricFilter;
    OnePole glottal;
    glottal.setLowpass(900.0f);
    Osc source;
    float f1 = 500, f2 = 1500, f3 = 2500;  // smoothed formants
    float voiceAmp = 0, noiseAmp = 0, aspAmp = 0, pitch = basePitchHz;
    // Per-sample one-pole coefficients giving time constants of about 18 ms for formants and 7 ms
    // for amplitudes.
    const float formantGlide = 1.0f - std::exp(-1.0f / (0.018f * kRate));
    const float ampGlide = 1.0f - std::exp(-1.0f / (0.007f * kRate));
    size_t seg = 0;

    for (size_t i = 0; i < out.size(); ++i)
    {
        const float now = static_cast<float>(i) / kRate;
        // now only increases, so seg only moves forward, to the latest segment whose start has
        // passed.
        while (seg + 1 < segments.size() && now >= segments[seg + 1].start)
            ++seg;
        const Segment* s = segments.empty() ? nullptr : &segments[seg];
        // Past the end of the last segment (the tail) there is no segment, and all amplitude
        // targets fall to zero.
        if (s && now > s->start + s->length)
            s = nullptr;

        // The defaults are the current smoothed formants, so silence and pauses leave the
        // resonators where they are.
        float tf1 = f1, tf2 = f2, tf3 = f3;
        float tVoice = 0, tNoise = 0, tAsp = 0, noiseHz = 3000, noiseBw = 2000;
        bool stressed = false;
        if (s && s->phone)
        {
            const Phone& p = *s->phone;
            const float x = (now - s->start) / s->length;
            stressed = s->stressed;
            tf1 = p.f1;
            tf2 = p.f2;
            tf3 = p.f3;
            if (p.kind == Diphthong)
            {
                // A diphthong holds its start targets for the first 25% of its length, then eases
                // to its end targets by 90%.
                const float k = smoothstep(0.25f, 0.9f, x);
                tf1 = p.f1 + (p.e1 - p.f1) * k;
                tf2 = p.f2 + (p.e2 - p.f2) * k;
                tf3 = p.f3 + (p.e3 - p.f3) * k;
            }
            noiseHz = p.noiseHz;
            noiseBw = p.noiseBw;
            switch (p.kind)
            {
            case Vowel:
            case Diphthong:
                tVoice = 1.0f;
                break;
            case Nasal:
                tVoice = 0.45f;
                break;
            case Liquid:
                tVoice = 0.75f;
                break;
            case Fricative:
                tNoise = p.noiseAmp;
                // Only HH adds aspiration. It is mixed into the resonator excitation rather than
                // the fricative bandpass.
                tAsp = p.kind == Fricative && std::strcmp(p.name, "HH") == 0 ? 0.6f : 0.0f;
                break;
            case VoicedFricative:
                tVoice = 0.35f;
                tNoise = p.noiseAmp;
                break;
            case Stop:
            // Over the phone's length: closure until 55%, burst from 55% to 70%, then aspiration
            // for an unvoiced stop. For P at 95 ms the burst spans about 52–66 ms. A voiced stop
            // keeps weak voicing (0.12) through closure and 0.5 after the burst.
            case VoicedStop:
                // Closure, then a short burst, then (unvoiced) aspiration.
                if (x > 0.55f && x < 0.7f)
                    tNoise = p.noiseAmp;
                else if (x >= 0.7f && p.kind == Stop)
                    tAsp = 0.35f;
                else if (p.kind == VoicedStop)
                    tVoice = x < 0.55f ? 0.12f : 0.5f;
                break;
            }
        }

        f1 += (tf1 - f1) * formantGlide;
        f2 += (tf2 - f2) * formantGlide;
        f3 += (tf3 - f3) * formantGlide;
        voiceAmp += (tVoice - voiceAmp) * ampGlide;
        noiseAmp += (tNoise - noiseAmp) * ampGlide;
        aspAmp += (tAsp - aspAmp) * ampGlide;

        // A slowly falling intonation with a lift on stressed syllables.
        const float declination = 1.06f - 0.16f * now / total;
        const float target = basePitchHz * declination * (stressed ? 1.12f : 1.0f);
        // pitch starts at basePitchHz and tracks the target very slowly, so the 12% stress lift
        // arrives gradually rather than as a step.
        pitch += (target - pitch) * 0.0008f;

        r1.set(f1, 70.0f);
        r2.set(f2, 100.0f);
        r3.set(f3, 160.0f);
        // Q is centre over bandwidth, floored at 0.7: S gives 6200/2600 ≈ 2.4, F gives 5000/6000 ≈
        // 0.83 and the default gives 1.5.
        fricFilter.setBandpass(noiseHz, std::max(0.7f, noiseHz / noiseBw));

        // A single white sample feeds both the aspiration excitation and the fricative bandpass.
        const float white = rng.bipolar();
        float excitation = glottal.lowpass(source.saw(pitch)) * voiceAmp + white * aspAmp * 0.5f;
        float v = r3.process(r2.process(r1.process(excitation)));
        v += fricFilter.process(white) * noiseAmp;
        out[i] = v;
    }

    // The announcer speaks over a radio: narrow band and a little drive.
    Biquad hp, lp;
    hp.setHighpass(280.0f, 0.8f);
    lp.setLowpass(3600.0f, 0.8f);
    // Normalises the peak to 1 before the tanh stage. The floor prevents a division by zero when
    // the buffer is silent.
    const float drive = 1.0f / std::max(1e-6f, peak(out));
    for (size_t i = 0; i < out.size(); ++i)
    {
        const float now = static_cast<float>(i) / kRate;
        float v = lp.process(hp.process(out[i] * drive));
        v = std::tanh(v * 2.2f);
        // A faint 60 Hz ring gives the voice its machine edge.
        v *= 0.88f + 0.12f * static_cast<float>(std::sin(kTwoPi * 60.0 * now));
        out[i] = v;
    }
    return out;
}
} // namespace sg
