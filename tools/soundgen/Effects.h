#pragma once
// The table of every sound effect the game plays: its name, how many sample
// variants it has, whether it loops and how each variant is synthesised.
#include <string>
#include <vector>

#include "Dsp.h"

namespace sg
{
enum class EffectKind
{
    OneShot,
    Loop,       // noise-like loop, equal-power seam
    ToneLoop,   // exactly repeating tone, linear seam
};

struct Effect
{
    const char* name;
    int variants;
    EffectKind kind;
    float loopSeconds;                 // loops only
    Mono (*mono)(Rng&, int variant);   // one of mono or stereo is set
    Stereo (*stereo)(Rng&, int variant);
};

const std::vector<Effect>& effectTable();
// File names of an effect's variants, relative to the data directory.
std::vector<std::string> effectFiles(const Effect& effect);
// Synthesises, finishes (seam or fades, level) and writes every variant.
bool writeEffect(const Effect& effect, const std::string& dataDir);
} // namespace sg
