#pragma once
// The small sequencer and instruments the tracks are written with.
#include <string>
#include <vector>

#include "Dsp.h"

namespace sg
{
using Chord = std::vector<int>;  // MIDI notes, lowest first; [0] is the root

// A song being rendered: a dry bus and a reverb send bus, addressed in beats.
class Song
{
public:
    Song(float bpm, int bars, float tailSeconds, uint64_t seed);

    float beatSeconds() const { return 60.0f / mBpm; }
    float seconds(float beats) const { return beats * beatSeconds(); }
    int bars() const { return mBars; }
    Rng& rng() { return mRng; }

    // Mixes a rendered note in at a beat; pan -1 (left) .. 1 (right).
    void add(const Mono& note, float beat, float gain, float pan = 0.0f, float reverb = 0.2f);
    // Reverb, bus compression above `threshold` (of the peak) and levels;
    // `fadeBeats` fades the end.
    Stereo finish(float roomSize, float damping, float reverbLevel, float fadeBeats, float threshold, float ratio);

private:
    float mBpm;
    int mBars;
    Rng mRng;
    Stereo mDry;
    Stereo mSend;
};

// --- instruments (each returns one note, starting at its attack)
Mono padNote(Rng& rng, int note, float seconds, float brightness, float attack, float release);
Mono bellNote(int note, float seconds, float ratio, float index);
Mono pluckNote(int note, float seconds, float brightness, float decay);
Mono bassNote(int note, float seconds, float cutoff, float resonance, float envAmount);
Mono subNote(int note, float seconds, float attack, float release);
Mono leadNote(int note, float seconds, float vibratoDepth);
Mono kick(float punch);
Mono snare(Rng& rng, float tone);
Mono clap(Rng& rng);
Mono hat(Rng& rng, bool open);
Mono shaker(Rng& rng);
Mono tom(int note);

// --- pattern helpers
// True when step `i` of a 16-step pattern string is a hit ('x' loud, 'o' soft).
float stepLevel(const std::string& pattern, int step);
// Notes of a scale (semitones from the root) spread over octaves.
int scaleNote(int root, const std::vector<int>& scale, int degree);
} // namespace sg
