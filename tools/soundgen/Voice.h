#pragma once
// A small formant speech synthesiser for the announcer's weapon names: a
// buzz source through three cascaded formant resonators, with fricative and
// burst noise, then a radio-like band limit. Words are written as phoneme
// strings ("AY1 AH N | B OW1 L T"; a digit marks stress, '|' a short pause).
#include <string>

#include "Dsp.h"

namespace sg
{
Mono speak(const std::string& phonemes, float basePitchHz, uint64_t seed);
} // namespace sg
