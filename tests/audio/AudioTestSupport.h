#pragma once
// Shared pieces of the audio tests: a SoundManager on the fake mixer, sound
// records with fake variants, a log capture and a fixed frame clock.
#include "FakeMixer.h"

#include "audio/SoundData.h"
#include "audio/SoundManager.h"
#include "core/Globals.h"

#include <iostream>
#include <memory>
#include <sstream>
#include <string>

// A SoundData whose variants are fake chunks (never handed to SDL_mixer).
struct FakeSound
{
    SoundData data;
    explicit FakeSound(int variants = 1)
    {
        for (int i = 0; i < variants; ++i)
            data.mChunks.push_back(fakeChunk(i));
    }
    ~FakeSound() { data.mChunks.clear(); }
};

// A SoundManager driving a FakeMixer it owns.
struct FakeRig
{
    FakeMixer* mixer;
    std::unique_ptr<SoundManager> sound;
    explicit FakeRig(bool openSucceeds = true) : mixer(new FakeMixer)
    {
        mixer->mOpenSucceeds = openSucceeds;
        sound.reset(new SoundManager(std::unique_ptr<Mixer>(mixer)));
        gFrameTime = 1.0f / 60.0f;
    }
    FakeChannel& ch(int c) { return mixer->mChannels.at(c); }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            sound->update();
    }
};

// Captures what the code under test writes to std::cout.
struct CaptureLog
{
    std::ostringstream text;
    std::streambuf* old;
    CaptureLog() : old(std::cout.rdbuf(text.rdbuf())) {}
    ~CaptureLog() { std::cout.rdbuf(old); }
    int count(const std::string& what) const
    {
        int n = 0;
        const std::string s = text.str();
        for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1))
            ++n;
        return n;
    }
};
