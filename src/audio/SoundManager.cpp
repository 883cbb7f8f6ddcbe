#include "audio/SoundManager.h"

#include "assets/Asset.h"
#include "audio/SdlMixer.h"
#include "audio/SoundData.h"
#include "core/Globals.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

SoundManager* gSoundManager = nullptr;

namespace
{
const int kChannels = 100;
const int kMaxMusicVolume = 60;  // of the mixer's 128 steps
const int kMusicFadeMs = 1000;
const int kCentre = 255;         // Mix_SetPanning value of an unpanned side

// Also maps NaN to 0, so a bad slider value cannot reach an int conversion.
float clamp01(float v)
{
    if (!(v > 0.0f))
        return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

SoundData* findSound(const std::string& name)
{
    if (!gAsset)
        return nullptr;
    auto it = gAsset->mSounds.find(name);
    return it == gAsset->mSounds.end() ? nullptr : it->second;
}

bool isWord(const std::string& item)
{
    return item == "none" || item == "repeat";
}
} // namespace

SoundManager::SoundManager() : SoundManager(std::make_unique<SdlMixer>())
{
}

SoundManager::SoundManager(std::unique_ptr<Mixer> mixer) : mRandom(&rand), mMixer(std::move(mixer))
{
    if (mMixer->openAudio())
    {
        mAudioOpen = true;
        std::cout << "SoundManager() - audio opened" << std::endl;
    }
    else
    {
        std::cout << "SoundManager() - audio failed to opened" << std::endl;
    }
    const int channels = mMixer->allocateChannels(kChannels);
    mSounds = std::vector<Sound>(channels > 0 ? channels : 0);
    setMusicVolume(1.0f);
}

SoundManager::~SoundManager()
{
    mLoader.stop();
    freeMusic();
}

void SoundManager::close()
{
    mLoader.stop();
    mLoading = false;
    if (mAudioOpen)
    {
        mMixer->closeAudio();
        mAudioOpen = false;
    }
}

// --- settings and listeners

void SoundManager::setSFXVolume(float volume)
{
    mSFXVolume = clamp01(volume);
}

void SoundManager::setSFXPan(float pan)
{
    mSFXPan = clamp01(pan);
}

void SoundManager::setMusicVolume(float volume)
{
    mMusicVolume = clamp01(volume);
    mMixer->setMusicVolume(static_cast<int>(mMusicVolume * kMaxMusicVolume));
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

// --- loudness and pan

SoundManager::Levels SoundManager::computeLevels(const Sound& s, const Listener* listeners, int numListeners,
                                                 float sfxPan)
{
    Levels out;
    // A sound without a range cannot be heard (and must not divide by zero).
    if (!(s.mRange > 0.0f))
        return out;
    for (int i = 0; i < numListeners; ++i)
    {
        const Listener& l = listeners[i];
        const osg::Vec3f d = s.mPosition - l.position;
        const float dist = d.length();
        const float level = std::min(1.0f, (s.mRange - dist) / (0.7f * s.mRange) * s.mVolume);
        // No lower limit on purpose: far to one side, a sound with a large
        // pan factor fades out of both channels, which keeps it local.
        const float lateral = std::min(1.0f, (l.cosHeading * d.x() - l.sinHeading * d.z()) / 100.0f);
        const float p = (lateral * s.mPanFactor * sfxPan + 1.0f) * 0.5f;
        const float left = 1.0f - p * p;
        const float right = 1.0f - (1.0f - p) * (1.0f - p);
        out.level = std::max(out.level, level);
        out.left = std::max(out.left, left);
        out.right = std::max(out.right, right);
    }
    return out;
}

void SoundManager::setChannelVolume(int channel, float level)
{
    mMixer->setVolume(channel, static_cast<int>(level * mSFXVolume * 127.99f));
}

void SoundManager::pan(int channel)
{
    if (!mAudioOpen || channel < 0 || channel >= getNumChannels())
        return;
    const Levels lv = computeLevels(mSounds[channel], mListeners, mNumListeners, mSFXPan);
    setChannelVolume(channel, lv.level);
    mMixer->setPanning(channel, static_cast<int>(255.99f * lv.left) & 255,
                       static_cast<int>(255.99f * lv.right) & 255);
}

void SoundManager::attenuate(int channel)
{
    if (!mAudioOpen || channel < 0 || channel >= getNumChannels())
        return;
    setChannelVolume(channel, computeLevels(mSounds[channel], mListeners, mNumListeners, mSFXPan).level);
}

// --- playing

int SoundManager::findChannel(float volume, bool& stolen)
{
    stolen = false;
    int candidate = -1;
    float threshold = volume;
    for (int c = 0; c < getNumChannels(); ++c)
    {
        if (!mMixer->isPlaying(c))
            return c;
        const Sound& s = mSounds[c];
        if (s.getPeers().empty() && s.mVolume < threshold)
        {
            candidate = c;
            threshold = s.mVolume;
        }
    }
    stolen = candidate >= 0;
    return candidate;
}

void SoundManager::play(SoundData* data, float volume, osg::Vec3f position, osg::Vec3f velocity, float range,
                        float panFactor, float delaySeconds)
{
    if (!data || !mAudioOpen)
        return;
    bool stolen = false;
    const int c = findChannel(volume, stolen);
    if (c < 0)
        return;
    // A sound that has nothing to play must not cut another one short.
    Mix_Chunk* chunk = data->getChunk();
    if (!chunk)
        return;
    if (stolen)
        mMixer->haltChannel(c);
    // A finished linked one-shot keeps its link; its owner must not go on
    // steering the unrelated sound that reuses the channel.
    Sound& s = mSounds[c];
    s.disconnectAll();
    s.mPosition = position;
    s.mLoops = 0;
    s.mSpatial = true;
    s.mVolume = volume;
    s.mRange = range;
    s.mPanFactor = panFactor;
    s.mDelay = delaySeconds;
    s.mVelocity = velocity;
    if (!mMixer->playChannel(c, chunk, 0))
        return;
    if (panFactor > 0.0f)
    {
        pan(c);
    }
    else
    {
        mMixer->setPanning(c, kCentre, kCentre);
        attenuate(c);
    }
    if (delaySeconds > 0.0f)
        mMixer->pauseChannel(c);
}

void SoundManager::play(const std::string& name, float volume, osg::Vec3f position, osg::Vec3f velocity,
                        float range, float panFactor, float delaySeconds)
{
    play(findSound(name), volume, position, velocity, range, panFactor, delaySeconds);
}

void SoundManager::playWithNoSpatialization(SoundData* data, float volume, float delaySeconds)
{
    if (!data || !mAudioOpen)
        return;
    bool stolen = false;
    const int c = findChannel(volume, stolen);
    if (c < 0)
        return;
    Mix_Chunk* chunk = data->getChunk();
    if (!chunk)
        return;
    if (stolen)
        mMixer->haltChannel(c);
    Sound& s = mSounds[c];
    s.disconnectAll();
    s.mLoops = 0;
    s.mVolume = volume;
    s.mDelay = delaySeconds;
    s.mSpatial = false;
    if (!mMixer->playChannel(c, chunk, 0))
        return;
    setChannelVolume(c, volume);
    // The channel may still carry the pan of its last positional sound.
    mMixer->setPanning(c, kCentre, kCentre);
    if (delaySeconds > 0.0f)
        mMixer->pauseChannel(c);
}

void SoundManager::playWithNoSpatialization(const std::string& name, float volume, float delaySeconds)
{
    playWithNoSpatialization(findSound(name), volume, delaySeconds);
}

void SoundManager::playAndConnect(Connection* owner, SoundData* data, float volume, osg::Vec3f position,
                                  osg::Vec3f velocity, float range, float panFactor, int loops)
{
    if (!data || !owner || !mAudioOpen)
        return;
    // Link only what can play: a silent sound left linked would make its
    // owner believe it plays and never try again.
    Mix_Chunk* chunk = data->getChunk();
    if (!chunk)
        return;
    int c = -1;
    for (int i = 0; i < getNumChannels() && c < 0; ++i)
        if (!mMixer->isPlaying(i) && mSounds[i].connect(owner))
            c = i;
    if (c < 0)
        return;
    Sound& s = mSounds[c];
    s.mPosition = position;
    s.mVolume = volume;
    s.mRange = range;
    s.mPanFactor = panFactor;
    s.mDelay = 0.0f;
    s.mLoops = loops;
    s.mSpatial = true;
    s.mVelocity = velocity;
    if (!mMixer->playChannel(c, chunk, loops))
    {
        s.disconnectAll();
        return;
    }
    if (panFactor > 0.0f)
    {
        pan(c);
    }
    else
    {
        mMixer->setPanning(c, kCentre, kCentre);
        attenuate(c);
    }
}

void SoundManager::playAndConnect(Connection* owner, const std::string& name, float volume, osg::Vec3f position,
                                  osg::Vec3f velocity, float range, float panFactor, int loops)
{
    playAndConnect(owner, findSound(name), volume, position, velocity, range, panFactor, loops);
}

// --- channel control

void SoundManager::pause(bool paused)
{
    mPaused = paused;
    if (!mAudioOpen)
        return;
    for (int c = 0; c < getNumChannels(); ++c)
    {
        if (paused)
        {
            if (mMixer->isPlaying(c))
                mMixer->pauseChannel(c);
        }
        else if (mMixer->isPaused(c) && mSounds[c].mDelay <= 0.0f)
        {
            mMixer->resumeChannel(c);
        }
    }
}

void SoundManager::stopSounds()
{
    // Nothing is left to resume, so nothing is held paused either.
    mPaused = false;
    for (int c = 0; c < getNumChannels(); ++c)
    {
        if (mAudioOpen)
            mMixer->haltChannel(c);
        mSounds[c].disconnectAll();
    }
}

void SoundManager::modify(int channel, float volume, osg::Vec3f position, osg::Vec3f velocity)
{
    if (channel < 0 || channel >= getNumChannels())
        return;
    Sound& s = mSounds[channel];
    s.mVolume = volume;
    s.mPosition = position;
    s.mVelocity = velocity;
}

void SoundManager::update()
{
    updateMusic();
    if (!mAudioOpen)
        return;
    for (int c = 0; c < getNumChannels(); ++c)
    {
        if (!mMixer->isPlaying(c))
            continue;
        Sound& s = mSounds[c];
        s.mPosition += s.mVelocity * gFrameTime;
        // Also catches a NaN an owner may have written: such a loop could
        // never fade out.
        if (!(s.mVolume > 0.0f))
        {
            mMixer->haltChannel(c);
            s.disconnectAll();
            continue;
        }
        // While the game is paused a delayed sound keeps waiting.
        if (s.mDelay > 0.0f && !mPaused)
        {
            s.mDelay -= gFrameTime;
            if (s.mDelay <= 0.0f)
                mMixer->resumeChannel(c);
        }
        if (s.mSpatial)
        {
            if (s.mPanFactor > 0.0f)
                pan(c);
            else
                attenuate(c);
        }
        // An owner that refreshes its loop rewrites the volume every frame;
        // one that stopped lets it fade out by 0.5 per second.
        if (s.mLoops < 0)
            s.mVolume -= 0.5f * gFrameTime;
    }
}

// --- music

int SoundManager::randomBelow(int n)
{
    const int r = mRandom ? mRandom() : rand();
    const int m = r % n;
    return m < 0 ? m + n : m;
}

void SoundManager::chooseMusic()
{
    mTrackIndex = -1;
    const int n = static_cast<int>(mTracks.size());
    if (n < 1)
        return;
    const int r = n == 1 ? 0 : randomBelow(n);
    mTrackIndex = r;
    if (mTracks[r] != mCurrentTrack || n == 1)
        return;
    // Draw again among the other positions.
    const int m = n - 1;
    const int r2 = m == 1 ? 0 : randomBelow(m);
    mTrackIndex = r2 == r ? m : r2;
}

void SoundManager::startMusic(std::vector<std::string> items)
{
    mTracks = std::move(items);
    const std::string oldTrack = mCurrentTrack;
    chooseMusic();
    if (mTrackIndex < 0)
    {
        std::cout << "SoundManager::startMusic() - no tracks specified" << std::endl;
        return;
    }
    const std::string& chosen = mTracks[mTrackIndex];
    if (!isWord(chosen))
        mCurrentTrack = chosen;
    if (chosen != oldTrack && chosen != "repeat" && mAudioOpen && mMixer->isMusicPlaying())
        mMixer->fadeOutMusic(kMusicFadeMs);
}

void SoundManager::stopMusic()
{
    if (mAudioOpen && mMixer->isMusicPlaying())
        mMixer->fadeOutMusic(kMusicFadeMs);
}

void SoundManager::freeMusic()
{
    // The music reads from its stream until it is freed; only then may the
    // stream and its memory go.
    if (mMusic)
        mMixer->freeMusic(mMusic);
    mMusic = nullptr;
    Asset::destroyRWops(mMusicSource);
    mMusicSource = nullptr;
}

void SoundManager::updateMusic()
{
    if (mTracks.empty() || mTrackIndex < 0 || (mAudioOpen && mMixer->isMusicPlaying()))
        return;

    // A removed track can leave the index past the end: choose again then.
    const bool indexValid = mTrackIndex < static_cast<int>(mTracks.size());
    if (indexValid && mTracks[mTrackIndex] == "repeat" && mMusic)
    {
        mMixer->playMusic(mMusic, 0);
        return;
    }

    if (!mLoading)
    {
        freeMusic();
        chooseMusic();
        if (mTrackIndex < 0)
            return;
        const std::string& item = mTracks[mTrackIndex];
        // "none" is silence; "repeat" with nothing loaded has nothing to
        // replay. Either way the choice is made again next frame.
        if (item.empty() || isWord(item))
            return;
        mLoader.init(item);
        if (mLoader.startLoading())
            mLoading = true;
        else
            std::cout << "SoundManager::update - could not start the music loader for:  " << item << std::endl;
        return;
    }

    if (mLoader.isRunning())
        return;
    mLoading = false;
    const std::string path = mLoader.mFile;
    mMusicSource = mLoader.takeResult();
    mMusic = mAudioOpen ? mMixer->loadMusic(mMusicSource) : nullptr;
    if (mMusic && mMixer->playMusic(mMusic, 0))
    {
        std::cout << "SoundManager::update - Now playing:  " << path << std::endl;
        return;
    }
    std::cout << "SoundManager::update - Failed to play:  " << path << std::endl;
    freeMusic();
    // A bad file is not tried again while this list lasts.
    auto it = std::find(mTracks.begin(), mTracks.end(), path);
    if (it != mTracks.end())
        mTracks.erase(it);
}
