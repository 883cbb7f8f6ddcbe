#pragma once
// Writers for the generated data: 16-bit PCM WAV for effects, OGG Vorbis
// (through libvorbisenc) for music.
#include <string>

#include "Dsp.h"

namespace sg
{
bool writeWav(const std::string& path, const Mono& samples);
bool writeWav(const std::string& path, const Stereo& samples);
// quality: libvorbis's VBR quality, -0.1..1 (0.3 is about "q3").
bool writeOgg(const std::string& path, const Stereo& samples, float quality, int serial);
} // namespace sg
