#pragma once
// One named sound effect: its sample variants, one of which is picked for
// each play without repeating the last. Made and owned by the asset registry.
#include <vector>

struct Mix_Chunk;

class SoundData
{
public:
    SoundData() = default;
    ~SoundData();
    SoundData(const SoundData&) = delete;
    SoundData& operator=(const SoundData&) = delete;

    // Finds the file on the data path, decodes it and appends it as a variant
    // (a null variant when it could not be decoded). False when the file
    // could not be read at all.
    bool load(const char* file);
    // The variant to play next; never the same one twice in a row.
    Mix_Chunk* getChunk();

    int mLast = -1;
    std::vector<Mix_Chunk*> mChunks;
};
