#pragma once
// Helpers of the level-object tests: a registry without OpenGL, a sound
// manager whose mixer records which sounds start, level events that count
// what they do, and a fresh empty level per test.
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "assets/Asset.h"
#include "audio/Mixer.h"
#include "audio/SoundData.h"
#include "audio/SoundManager.h"
#include "core/EventManager.h"
#include "core/Supplier.h"
#include "world/WorldTestSupport.h"

// One sound the manager started: its name and mixer channel.
struct StartedSound
{
    std::string name;
    int channel;
};

// A mixer that plays nothing and records which sounds start, by name. A
// started channel stays busy until halted, so linked sounds keep theirs.
class NameRecordingMixer : public Mixer
{
public:
    std::vector<std::string> names;  // by fake chunk number
    std::vector<StartedSound> started;
    std::vector<bool> busy;

    bool openAudio() override { return true; }
    void closeAudio() override {}
    int allocateChannels(int count) override
    {
        busy.assign(count, false);
        return count;
    }
    bool isPlaying(int c) override { return c >= 0 && c < static_cast<int>(busy.size()) && busy[c]; }
    bool isPaused(int) override { return false; }
    bool playChannel(int c, Mix_Chunk* chunk, int) override;
    void haltChannel(int c) override
    {
        if (isPlaying(c))
            busy[c] = false;
    }
    void pauseChannel(int) override {}
    void resumeChannel(int) override {}
    void setVolume(int, int) override {}
    void setPanning(int, int, int) override {}
    void setMusicVolume(int) override {}
    bool isMusicPlaying() override { return false; }
    void fadeOutMusic(int) override {}
    Mix_Music* loadMusic(SDL_RWops*) override { return nullptr; }
    bool playMusic(Mix_Music*, int) override { return false; }
    void freeMusic(Mix_Music*) override {}
    const char* getError() override { return "name recording mixer"; }
};

// An entity that counts what level actions do to it.
class CountingEntity : public TestEntity
{
public:
    CountingEntity() : TestEntity(Asset::NONE) {}
    void on() override { ++mOn; }
    void off() override { ++mOff; }
    int mOn = 0, mOff = 0;
};

class ObjectsTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Names of the sounds started since the last call, in order.
    std::vector<std::string> takeSounds();
    // The record of the last sound of that name started since the last
    // takeSounds (its volume, position and loop count); null when none.
    Sound* lastSound(const std::string& name);
    // A sound the registry knows, to hand to scripts.
    SoundData* sound(const std::string& name) { return gAsset->mSounds[name]; }
    // Reads one level-event line; the test fails when it is rejected.
    void addEvent(const std::string& line);
    // A counting entity in play under that name.
    osg::ref_ptr<CountingEntity> addCounter(const std::string& name);
    // A pooled entity of that kind.
    template <class T>
    T* get(Asset::Id id)
    {
        return static_cast<T*>(Supplier::instance()->get(id));
    }
    // n frames of the game (entity updates, events) at the current rate.
    void frames(int n);

    NameRecordingMixer* mMixer = nullptr;
    std::unique_ptr<SoundManager> mSound;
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
