#pragma once
// Plays every sound of the game: effects on 100 mixer channels with volume
// and pan from up to four listeners, looping sounds tied to their owners,
// and the music playlist.
#include <string>
#include <vector>

#include <osg/Vec3f>

#include "audio/Sound.h"

class SoundManager
{
public:
    struct Listener
    {
        osg::Vec3f position;
        osg::Vec3f velocity;
        float heading = 0.0f;
        float cosHeading = 1.0f;
        float sinHeading = 0.0f;
    };

    SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Once per frame in every mode: moves, fades and frees sounds.
    void update();
    // At shutdown: stops the music loader and closes the audio device.
    void close();

    void setNumListeners(int n);
    void setListenerAttributes(const int& index, const osg::Vec3f& position, const osg::Vec3f& velocity,
                               const float& headingDegrees);
    void stopSounds();
    void pause(bool paused);

    bool isAudioOpen() const { return mAudioOpen; }
    int getNumListeners() const { return mNumListeners; }

    Listener mListeners[4];
    int mNumListeners = 1;
    bool mAudioOpen = false;
    std::vector<Sound> mSounds;
    float mMusicVolume = 1.0f;
    float mSFXVolume = 1.0f;
    float mSFXPan = 1.0f;
};

extern SoundManager* gSoundManager;
