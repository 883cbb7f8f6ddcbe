#pragma once
// A Mixer that records what the SoundManager asks of it: channel state,
// volumes and pans, and a music "device" whose tracks end when the test says.
// Music decodes from memory streams whose content starts with "MUSIC".
#include "audio/Mixer.h"

#include <map>
#include <string>
#include <vector>

struct FakeChannel
{
    bool playing = false;
    bool paused = false;
    Mix_Chunk* chunk = nullptr;
    int loops = 0;
    int volume = 128;
    int left = 255;
    int right = 255;
    int starts = 0;
    int halts = 0;
};

class FakeMixer : public Mixer
{
public:
    // Fails the running test when music was decoded and never freed.
    ~FakeMixer() override;

    bool openAudio() override { return mOpenSucceeds; }
    void closeAudio() override { ++mCloses; }
    int allocateChannels(int count) override
    {
        mChannels.resize(count);
        return count;
    }

    bool isPlaying(int c) override { return valid(c) && mChannels[c].playing; }
    bool isPaused(int c) override { return valid(c) && mChannels[c].playing && mChannels[c].paused; }
    bool playChannel(int c, Mix_Chunk* chunk, int loops) override;
    void haltChannel(int c) override;
    void pauseChannel(int c) override
    {
        if (isPlaying(c))
            mChannels[c].paused = true;
    }
    void resumeChannel(int c) override
    {
        if (valid(c))
            mChannels[c].paused = false;
    }
    void setVolume(int c, int volume) override
    {
        if (valid(c))
            mChannels[c].volume = volume;
    }
    void setPanning(int c, int left, int right) override
    {
        if (valid(c))
        {
            mChannels[c].left = left;
            mChannels[c].right = right;
        }
    }

    void setMusicVolume(int volume) override { mMusicVolume = volume; }
    bool isMusicPlaying() override { return mMusicPlaying != nullptr; }
    void fadeOutMusic(int ms) override
    {
        mFades.push_back(ms);
    }
    Mix_Music* loadMusic(SDL_RWops* source) override;
    bool playMusic(Mix_Music* music, int loops) override;
    void freeMusic(Mix_Music* music) override;
    const char* getError() override { return "fake mixer error"; }

    // A channel's sound ends by itself (a one-shot finished).
    void finish(int c) { mChannels[c].playing = false; }
    // The music ends (played out or faded).
    void finishMusic() { mMusicPlaying = nullptr; }
    int playingCount() const;
    int totalStarts() const;

    bool mOpenSucceeds = true;
    bool mRefusePlay = false;          // playChannel fails although the chunk is good
    std::vector<FakeChannel> mChannels;
    int mCloses = 0;

    int mMusicVolume = -1;
    std::vector<int> mFades;
    Mix_Music* mMusicPlaying = nullptr;
    std::vector<std::string> mMusicPlayed;     // content of each started music
    std::map<Mix_Music*, std::string> mLoaded; // decoded and not yet freed
    int mMusicLoads = 0;
    int mMusicFrees = 0;
    bool mBadFree = false;                     // freed something not loaded (or twice)

private:
    bool valid(int c) const { return c >= 0 && c < static_cast<int>(mChannels.size()); }
};

// Distinct fake chunk addresses; the fake mixer never dereferences them.
Mix_Chunk* fakeChunk(int i);
