#pragma once
// The few SDL_mixer operations the SoundManager needs, behind one interface
// so the channel and playlist rules can be driven by a recording fake in the
// tests. The game always uses SdlMixer.
struct Mix_Chunk;
struct _Mix_Music;
struct SDL_RWops;
typedef struct _Mix_Music Mix_Music;

class Mixer
{
public:
    virtual ~Mixer() = default;

    // 44.1 kHz, signed 16-bit little-endian, stereo, 1024-sample buffer.
    virtual bool openAudio() = 0;
    virtual void closeAudio() = 0;
    // Returns the number of channels now allocated.
    virtual int allocateChannels(int count) = 0;

    // --- effect channels
    // True while the channel plays, also while it is paused.
    virtual bool isPlaying(int channel) = 0;
    virtual bool isPaused(int channel) = 0;
    // False when the mixer refuses (for example a null chunk).
    virtual bool playChannel(int channel, Mix_Chunk* chunk, int loops) = 0;
    virtual void haltChannel(int channel) = 0;
    virtual void pauseChannel(int channel) = 0;
    virtual void resumeChannel(int channel) = 0;
    virtual void setVolume(int channel, int volume) = 0;          // 0..128
    virtual void setPanning(int channel, int left, int right) = 0; // 0..255 each

    // --- music
    virtual void setMusicVolume(int volume) = 0;                  // 0..128
    // True while music plays, also while it fades out.
    virtual bool isMusicPlaying() = 0;
    virtual void fadeOutMusic(int ms) = 0;
    // Decodes music from a memory stream that stays owned by the caller and
    // must outlive the music. Null when the data cannot be decoded.
    virtual Mix_Music* loadMusic(SDL_RWops* source) = 0;
    virtual bool playMusic(Mix_Music* music, int loops) = 0;
    virtual void freeMusic(Mix_Music* music) = 0;

    // The mixer's last error text, for log lines.
    virtual const char* getError() = 0;
};
