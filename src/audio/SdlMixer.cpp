/*
 * Forwards each Mixer call to the matching SDL_mixer function and turns SDL status codes into the
 * bools the interface promises. Mix_OpenAudio and Mix_PlayMusic succeed at 0, and Mix_Playing,
 * Mix_Paused and Mix_PlayingMusic report nonzero for true. Null music is turned away here before
 * it reaches SDL.
 */
#include "audio/SdlMixer.h"

#include <SDL_mixer.h>

bool SdlMixer::openAudio()
{
    return Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 1024) == 0;
}

void SdlMixer::closeAudio()
{
    Mix_CloseAudio();
}

int SdlMixer::allocateChannels(int count)
{
    return Mix_AllocateChannels(count);
}

bool SdlMixer::isPlaying(int channel)
{
    return Mix_Playing(channel) != 0;
}

bool SdlMixer::isPaused(int channel)
{
    return Mix_Paused(channel) != 0;
}

bool SdlMixer::playChannel(int channel, Mix_Chunk* chunk, int loops)
{
    // Loops as given with no time limit (-1). Success means SDL started on exactly the asked
    // channel, so an error return of -1 is false.
    return Mix_PlayChannelTimed(channel, chunk, loops, -1) == channel;
}

void SdlMixer::haltChannel(int channel)
{
    Mix_HaltChannel(channel);
}

void SdlMixer::pauseChannel(int channel)
{
    Mix_Pause(channel);
}

void SdlMixer::resumeChannel(int channel)
{
    Mix_Resume(channel);
}

void SdlMixer::setVolume(int channel, int volume)
{
    Mix_Volume(channel, volume);
}

void SdlMixer::setPanning(int channel, int left, int right)
{
    // The cast keeps only the low byte, so values outside 0..255 wrap; for example, 256 becomes 0.
    Mix_SetPanning(channel, static_cast<Uint8>(left), static_cast<Uint8>(right));
}

void SdlMixer::setMusicVolume(int volume)
{
    Mix_VolumeMusic(volume);
}

bool SdlMixer::isMusicPlaying()
{
    return Mix_PlayingMusic() != 0;
}

void SdlMixer::fadeOutMusic(int ms)
{
    Mix_FadeOutMusic(ms);
}

Mix_Music* SdlMixer::loadMusic(SDL_RWops* source)
{
    // freesrc 0: the caller keeps the stream, and with it the memory block
    // under it, until the music has been freed.
    return source ? Mix_LoadMUS_RW(source, 0) : nullptr;
}

bool SdlMixer::playMusic(Mix_Music* music, int loops)
{
    return music && Mix_PlayMusic(music, loops) == 0;
}

void SdlMixer::freeMusic(Mix_Music* music)
{
    if (music)
        Mix_FreeMusic(music);
}

const char* SdlMixer::getError()
{
    return Mix_GetError();
}
