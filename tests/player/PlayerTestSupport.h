#pragma once
// Helpers of the player tests: a registry without OpenGL, a sound manager
// on the fake mixer that tells which named sounds played in which order,
// and a fixed frame clock.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assets/Asset.h"
#include "audio/FakeMixer.h"
#include "audio/SoundData.h"
#include "audio/SoundManager.h"
#include "core/Globals.h"

// The registry the game has before loading; made once per test program.
inline void ensureAsset()
{
    if (!gAsset)
        gAsset = new Asset(Asset::NO_GL);
}

// Records the named sounds the code under test plays without position or
// with it: each name gets a fake sample of its own, and the fake mixer's
// channels, taken in order, give the order of the calls.
class SoundLog
{
public:
    SoundLog() : mMixer(new FakeMixer)
    {
        ensureAsset();
        mManager.reset(new SoundManager(std::unique_ptr<Mixer>(mMixer)));
        gSoundManager = mManager.get();
    }
    ~SoundLog()
    {
        if (gSoundManager == mManager.get())
            gSoundManager = nullptr;
    }
    SoundLog(const SoundLog&) = delete;
    SoundLog& operator=(const SoundLog&) = delete;

    // Makes these names known to the registry, each with its own sample.
    void know(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
        {
            if (mChunkName.size() >= 63)
                return;
            Mix_Chunk* chunk = fakeChunk(static_cast<int>(mChunkName.size()) + 1);
            SoundData*& data = gAsset->mSounds[name];
            if (!data)
                data = new SoundData;
            data->mChunks.assign(1, chunk);
            mChunkName[chunk] = name;
        }
    }

    // The names played so far, in order.
    std::vector<std::string> played() const
    {
        std::vector<std::string> names;
        for (const FakeChannel& c : mMixer->mChannels)
        {
            if (c.starts == 0)
                continue;
            auto it = mChunkName.find(c.chunk);
            names.push_back(it == mChunkName.end() ? std::string("?") : it->second);
        }
        return names;
    }

    // Stops every channel so that the next sounds are told apart.
    void clear()
    {
        for (FakeChannel& c : mMixer->mChannels)
            c = FakeChannel();
    }

    FakeMixer* mixer() const { return mMixer; }

private:
    FakeMixer* mMixer;
    std::unique_ptr<SoundManager> mManager;
    std::map<Mix_Chunk*, std::string> mChunkName;
};

inline void setFrameTime(float seconds)
{
    gFrameTime = seconds;
    gFrameTime_ms = static_cast<int>(seconds * 1000.0f + 0.5f);
}
