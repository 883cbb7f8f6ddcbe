#include "audio/SoundManager.h"

#include <SDL_mixer.h>

#include <cmath>
#include <iostream>

SoundManager* gSoundManager = nullptr;

SoundManager::SoundManager()
{
    if (Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 1024) == 0)
    {
        mAudioOpen = true;
        std::cout << "SoundManager() - audio opened" << std::endl;
    }
    else
    {
        std::cout << "SoundManager() - audio failed to opened" << std::endl;
    }
    const int channels = Mix_AllocateChannels(100);
    mSounds = std::vector<Sound>(channels > 0 ? channels : 0);
    Mix_VolumeMusic(60);
}

void SoundManager::update()
{
}

void SoundManager::close()
{
    if (mAudioOpen)
    {
        Mix_CloseAudio();
        mAudioOpen = false;
    }
}

void SoundManager::setNumListeners(int n)
{
    mNumListeners = n < 1 ? 1 : (n > 4 ? 4 : n);
}

void SoundManager::setListenerAttributes(const int& index, const osg::Vec3f& position, const osg::Vec3f& velocity,
                                         const float& headingDegrees)
{
    if (!mAudioOpen || index < 0 || index >= mNumListeners)
        return;
    Listener& l = mListeners[index];
    l.position = position;
    l.velocity = velocity;
    l.heading = headingDegrees;
    const float radians = headingDegrees * static_cast<float>(M_PI) / 180.0f;
    l.cosHeading = std::cos(radians);
    l.sinHeading = std::sin(radians);
}

void SoundManager::stopSounds()
{
    if (mAudioOpen)
        Mix_HaltChannel(-1);
}

void SoundManager::pause(bool paused)
{
    if (!mAudioOpen)
        return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}
