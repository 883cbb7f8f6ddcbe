/*
 * Collects decoded sample variants in mChunks, frees each non-null one on destruction, and hands
 * them out in an order that avoids an immediate repeat.
 */
#include "audio/SoundData.h"

#include "assets/Asset.h"

#include <SDL_mixer.h>
#include <osgDB/FileUtils>

#include <cstdlib>
#include <iostream>

SoundData::~SoundData()
{
    for (Mix_Chunk* chunk : mChunks)
        if (chunk)
            Mix_FreeChunk(chunk);
}

bool SoundData::load(const char* file)
{
    const std::string path = osgDB::findDataFile(file ? file : "");
    SDL_RWops* rw = Asset::loadFileIntoRWops(path);
    if (!rw)
        return false;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 0);
    // The variant is kept even when null (it then never plays), but say why.
    if (!chunk)
        std::cout << "SoundData::load - could not decode \"" << path << "\": " << Mix_GetError() << std::endl;
    mChunks.push_back(chunk);
    Asset::destroyRWops(rw);
    return true;
}

Mix_Chunk* SoundData::getChunk()
{
    const int n = static_cast<int>(mChunks.size());
    if (n == 0)
        return nullptr;
    if (n == 1)
        return mChunks[0];
    // Draws among the first n-1 variants and replaces a repeat of mLast with the last one: with
    // n=3 and mLast=1, a draw of r=1 gives 2.
    int r = rand() % (n - 1);
    if (r == mLast)
        r = n - 1;
    mLast = r;
    return mChunks[r];
}
