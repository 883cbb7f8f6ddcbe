/*
 * Channels record starts, halts and loops. Music "decoding" accepts only streams whose content
 * starts with "MUSIC" and hands back one-byte heap blocks as handles. These are tracked in mLoaded
 * until freed so the destructor can report leaks and bad frees.
 */
#include "FakeMixer.h"

#include <SDL.h>
#include <gtest/gtest.h>

FakeMixer::~FakeMixer()
{
    EXPECT_TRUE(mLoaded.empty()) << mLoaded.size() << " decoded music(s) never freed";
    EXPECT_FALSE(mBadFree) << "music freed twice or never loaded";
    for (auto& entry : mLoaded)
        delete[] reinterpret_cast<char*>(entry.first);
}

bool FakeMixer::playChannel(int c, Mix_Chunk* chunk, int loops)
{
    // An out-of-range channel, a null chunk or mRefusePlay fails without touching the channel or
    // its counters.
    if (!valid(c) || !chunk || mRefusePlay)
        return false;
    FakeChannel& ch = mChannels[c];
    ch.playing = true;
    ch.paused = false;
    ch.chunk = chunk;
    ch.loops = loops;
    ++ch.starts;
    return true;
}

void FakeMixer::haltChannel(int c)
{
    if (!valid(c))
        return;
    // A halt counts only when something was playing, so halting an idle channel leaves halts
    // unchanged.
    if (mChannels[c].playing)
        ++mChannels[c].halts;
    mChannels[c].playing = false;
    mChannels[c].paused = false;
}

Mix_Music* FakeMixer::loadMusic(SDL_RWops* source)
{
    if (!source)
        return nullptr;
    const Sint64 size = SDL_RWsize(source);
    std::string content(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        SDL_RWread(source, &content[0], 1, static_cast<size_t>(size));
    SDL_RWseek(source, 0, RW_SEEK_SET);
    if (content.compare(0, 5, "MUSIC") != 0)
        return nullptr;
    ++mMusicLoads;
    // Each load makes a fresh allocation, so handles stay distinct even when two files have
    // identical content.
    Mix_Music* music = reinterpret_cast<Mix_Music*>(new char[1]);
    mLoaded[music] = content;
    return music;
}

bool FakeMixer::playMusic(Mix_Music* music, int)
{
    auto it = mLoaded.find(music);
    if (it == mLoaded.end())
        return false;
    mMusicPlaying = music;
    mMusicPlayed.push_back(it->second);
    return true;
}

void FakeMixer::freeMusic(Mix_Music* music)
{
    auto it = mLoaded.find(music);
    if (it == mLoaded.end())
    {
        // An unknown or already freed handle is only flagged and never deleted, for the destructor
        // to report.
        mBadFree = true;
        return;
    }
    if (mMusicPlaying == music)
        mMusicPlaying = nullptr;
    delete[] reinterpret_cast<char*>(music);
    mLoaded.erase(it);
    ++mMusicFrees;
}

int FakeMixer::playingCount() const
{
    int n = 0;
    for (const FakeChannel& ch : mChannels)
        n += ch.playing ? 1 : 0;
    return n;
}

int FakeMixer::totalStarts() const
{
    int n = 0;
    for (const FakeChannel& ch : mChannels)
        n += ch.starts;
    return n;
}

Mix_Chunk* fakeChunk(int i)
{
    // Indices wrap at 64, so fakeChunk(64) returns the same address as fakeChunk(0).
    static char cells[64];
    return reinterpret_cast<Mix_Chunk*>(&cells[i & 63]);
}
