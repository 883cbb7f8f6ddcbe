/*
 * Declares only overrides of the Mixer interface and no fields, so each call goes straight to
 * SDL_mixer's process-wide audio state.
 */
#pragma once
// The Mixer of the game: straight calls into SDL2_mixer.
#include "audio/Mixer.h"

class SdlMixer : public Mixer
{
public:
    bool openAudio() override;
    void closeAudio() override;
    // The SoundManager sizes its channel table from the count this returns, not from the count it
    // asked for.
    int allocateChannels(int count) override;

    bool isPlaying(int channel) override;
    bool isPaused(int channel) override;
    bool playChannel(int channel, Mix_Chunk* chunk, int loops) override;
    void haltChannel(int channel) override;
    void pauseChannel(int channel) override;
    void resumeChannel(int channel) override;
    void setVolume(int channel, int volume) override;
    void setPanning(int channel, int left, int right) override;

    void setMusicVolume(int volume) override;
    bool isMusicPlaying() override;
    void fadeOutMusic(int ms) override;
    Mix_Music* loadMusic(SDL_RWops* source) override;
    bool playMusic(Mix_Music* music, int loops) override;
    void freeMusic(Mix_Music* music) override;

    const char* getError() override;
};
