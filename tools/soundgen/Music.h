#pragma once
// The game's music: a handful of original tracks composed by code (chords,
// bass lines, arpeggios, melodies and drums from seeded patterns), rendered
// and encoded as OGG Vorbis.
#include <string>
#include <vector>

#include "Dsp.h"

namespace sg
{
struct Track
{
    const char* file;     // relative to the data directory
    Stereo (*render)();
};

const std::vector<Track>& trackTable();
bool writeTrack(const Track& track, const std::string& dataDir);
} // namespace sg
