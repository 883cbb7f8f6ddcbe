#pragma once
// Plays every sound of the game: effects on 100 mixer channels with volume
// and pan from up to four listeners, looping sounds tied to their owners,
// and the music playlist with its loader thread. Owns the channel records,
// the mixer and the music being played.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <osg/Vec3f>

#include "audio/MusicLoaderThread.h"
#include "audio/Sound.h"

class Connection;
class Mixer;
class SoundData;
struct SDL_RWops;
typedef struct _Mix_Music Mix_Music;

class SoundManager
{
public:
    struct Listener
    {
        osg::Vec3f position;
        osg::Vec3f velocity;  // stored; nothing reads it
        float heading = 0.0f;
        float cosHeading = 1.0f;
        float sinHeading = 0.0f;
    };

    // Loudness and stereo levels of a spatial sound, each 0..1.
    struct Levels
    {
        float level = 0.0f;
        float left = 0.0f;
        float right = 0.0f;
    };

    // Opens the audio device through SDL_mixer.
    SoundManager();
    // The same on any mixer (the tests pass a fake).
    explicit SoundManager(std::unique_ptr<Mixer> mixer);
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Once per frame in every mode: the music step, then moves, pans, counts
    // down delays and fades or frees the playing sounds.
    void update();
    // At shutdown: stops the music loader and closes the audio device.
    void close();

    // --- settings (0..1, clamped)
    void setSFXVolume(float volume);
    void setSFXPan(float pan);
    void setMusicVolume(float volume);

    // --- listeners, one per player
    void setNumListeners(int n);
    void setListenerAttributes(const int& index, const osg::Vec3f& position, const osg::Vec3f& velocity,
                               const float& headingDegrees);

    // --- effects; a null sound, an unknown name or a closed device plays nothing
    void play(SoundData* data, float volume, osg::Vec3f position, osg::Vec3f velocity, float range,
              float panFactor, float delaySeconds);
    void play(const std::string& name, float volume, osg::Vec3f position, osg::Vec3f velocity, float range,
              float panFactor, float delaySeconds);
    // Centred at fixed loudness (menus, announcements, level events).
    void playWithNoSpatialization(SoundData* data, float volume, float delaySeconds);
    void playWithNoSpatialization(const std::string& name, float volume, float delaySeconds);
    // Ties the sound to owner, which then refreshes volume, position and
    // velocity through its first link. Never takes a busy channel: when
    // nothing is free the owner simply tries again on a later frame.
    void playAndConnect(Connection* owner, SoundData* data, float volume, osg::Vec3f position,
                        osg::Vec3f velocity, float range, float panFactor, int loops);
    void playAndConnect(Connection* owner, const std::string& name, float volume, osg::Vec3f position,
                        osg::Vec3f velocity, float range, float panFactor, int loops);

    // Pauses every playing channel, or resumes those whose delay is over.
    void pause(bool paused);
    // Halts every channel and cuts every link (a game is aborted).
    void stopSounds();
    void modify(int channel, float volume, osg::Vec3f position, osg::Vec3f velocity);
    // Applies loudness and pan (pan) or loudness only (attenuate) to a channel.
    void pan(int channel);
    void attenuate(int channel);
    // Loudness and stereo levels of a sound for the listeners in use.
    static Levels computeLevels(const Sound& sound, const Listener* listeners, int numListeners, float sfxPan);

    // --- music
    // Installs a playlist: items are file paths or "none" and "repeat".
    void startMusic(std::vector<std::string> items);
    void stopMusic();

    bool isAudioOpen() const { return mAudioOpen; }
    int getNumListeners() const { return mNumListeners; }
    int getNumChannels() const { return static_cast<int>(mSounds.size()); }
    Mixer* getMixer() const { return mMixer.get(); }

    Listener mListeners[4];
    int mNumListeners = 1;
    bool mAudioOpen = false;
    bool mPaused = false;   // delays do not run out while the game is paused
    std::vector<Sound> mSounds;
    float mMusicVolume = 1.0f;
    float mSFXVolume = 1.0f;
    float mSFXPan = 1.0f;

    std::vector<std::string> mTracks;
    int mTrackIndex = -1;
    std::string mCurrentTrack;
    SDL_RWops* mMusicSource = nullptr;
    Mix_Music* mMusic = nullptr;
    bool mLoading = false;
    MusicLoaderThread mLoader;
    // The playlist's random draws; rand() unless a test fixes the sequence.
    std::function<int()> mRandom;

private:
    void updateMusic();
    void chooseMusic();
    int randomBelow(int n);
    void freeMusic();
    // A channel for a one-shot of the given volume: a free one, else the
    // quietest unlinked one below it (set in stolen); -1 when there is none.
    int findChannel(float volume, bool& stolen);
    void setChannelVolume(int channel, float level);

    std::unique_ptr<Mixer> mMixer;
};

extern SoundManager* gSoundManager;
