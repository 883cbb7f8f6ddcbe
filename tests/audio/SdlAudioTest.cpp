// The SoundManager on the real SDL_mixer: SDL's dummy driver for the
// channel calls, a driver that does not exist for the failure path, and the
// disk driver to check that real, non-silent audio comes out.
#include "AudioTestSupport.h"

#include "audio/SoundData.h"
#include "audio/SoundManager.h"
#include "core/Connection.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace
{
// A mono 16-bit WAV of a sine tone.
std::string sineWav(float seconds, float hz)
{
    const uint32_t frames = static_cast<uint32_t>(seconds * 44100.0f);
    std::string out = "RIFF";
    auto put = [&out](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    put(36 + frames * 2, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(44100, 4);
    put(88200, 4);
    put(2, 2);
    put(16, 2);
    out += "data";
    put(frames * 2, 4);
    for (uint32_t i = 0; i < frames; ++i)
        put(static_cast<uint16_t>(static_cast<int16_t>(12000.0 * std::sin(2.0 * M_PI * hz * i / 44100.0))), 2);
    return out;
}

// Each test starts SDL's audio afresh with its own driver.
class RealMixer : public ::testing::Test
{
protected:
    void useDriver(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }
    void TearDown() override
    {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_Quit();
    }
    // Runs the manager's frames at the real pace until done() holds; false
    // after a minute. The disk device writes as fast as the machine lets it
    // play, so a test waits for the sound it needs, not for a time.
    template <class Pred> bool runFramesUntil(SoundManager& sound, Pred done)
    {
        gFrameTime = 1.0f / 60.0f;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            sound.update();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        return true;
    }
};

// Bytes of the disk device's 44.1 kHz 16-bit stereo stream so far.
size_t received(const std::string& path)
{
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<size_t>(size);
}
constexpr size_t kBytesPerSecond = 44100 * 4;

// Root mean square of a raw signed 16-bit file, skipping `skipBytes`.
double rawRms(const std::string& path, size_t skipBytes = 0)
{
    std::ifstream f(path, std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (s.size() <= skipBytes + 2)
        return 0.0;
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = skipBytes; i + 1 < s.size(); i += 2)
    {
        const int16_t v = static_cast<int16_t>(static_cast<unsigned char>(s[i]) | (static_cast<unsigned char>(s[i + 1]) << 8));
        sum += static_cast<double>(v) * v;
        ++n;
    }
    return std::sqrt(sum / static_cast<double>(n));
}
} // namespace

TEST_F(RealMixer, ChannelsPlayPauseAndStopOnTheDummyDevice)
{
    useDriver("dummy");
    TempDir dir;
    SoundManager sound;
    ASSERT_TRUE(sound.isAudioOpen());
    ASSERT_EQ(sound.getNumChannels(), 100);
    EXPECT_EQ(Mix_VolumeMusic(-1), 60);

    SoundData tone;
    ASSERT_TRUE(tone.load(dir.write("tone.wav", sineWav(2.0f, 440.0f)).c_str()));
    ASSERT_NE(tone.mChunks[0], nullptr);

    sound.play(&tone, 1.0f, osg::Vec3f(0, 0, 100), osg::Vec3f(), 175.0f, 1.0f, 0.0f);
    EXPECT_TRUE(Mix_Playing(0));
    EXPECT_EQ(Mix_Volume(0, -1), 78);  // (175 - 100) / 122.5 of full
    sound.play(&tone, 1.0f, osg::Vec3f(), osg::Vec3f(), 175.0f, 1.0f, 0.5f);
    EXPECT_TRUE(Mix_Paused(1));
    sound.playWithNoSpatialization(&tone, 0.3f, 0.0f);
    EXPECT_EQ(Mix_Volume(2, -1), 38);
    Connection owner;
    sound.playAndConnect(&owner, &tone, 0.5f, osg::Vec3f(), osg::Vec3f(), 175.0f, 0.0f, -1);
    EXPECT_TRUE(Mix_Playing(3));
    EXPECT_NE(owner.getFirstPeer(), nullptr);

    sound.pause(true);
    EXPECT_TRUE(Mix_Paused(0) && Mix_Paused(3));
    sound.pause(false);
    EXPECT_FALSE(Mix_Paused(0));
    EXPECT_TRUE(Mix_Paused(1));

    sound.stopSounds();
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(owner.getFirstPeer(), nullptr);
    sound.close();
    EXPECT_FALSE(sound.isAudioOpen());
}

TEST_F(RealMixer, UndecodableAndMissingSamplesAreReported)
{
    useDriver("dummy");
    TempDir dir;
    SoundManager sound;
    CaptureLog log;
    SoundData data;
    const std::string junk = dir.write("junk.wav", "this is no sound");
    EXPECT_TRUE(data.load(junk.c_str()));
    ASSERT_EQ(data.mChunks.size(), 1u);
    EXPECT_EQ(data.mChunks[0], nullptr);
    EXPECT_EQ(log.count("SoundData::load - could not decode \"" + junk + "\""), 1);
    EXPECT_FALSE(data.load(dir.file("missing.wav").c_str()));
    EXPECT_EQ(data.mChunks.size(), 1u);
    // A sound whose only variant is broken plays nothing and takes nothing.
    sound.play(&data, 1.0f, osg::Vec3f(), osg::Vec3f(), 175.0f, 1.0f, 0.0f);
    EXPECT_EQ(Mix_Playing(-1), 0);
    sound.close();
}

TEST_F(RealMixer, ADeviceThatFailsToOpenLeavesEverythingHarmless)
{
    useDriver("no_such_audio_driver");
    CaptureLog log;
    SoundManager sound;
    EXPECT_EQ(log.count("SoundManager() - audio failed to opened\n"), 1);
    EXPECT_FALSE(sound.isAudioOpen());
    EXPECT_EQ(sound.getNumChannels(), 100);
    SoundData empty;
    Connection owner;
    sound.play(&empty, 1.0f, osg::Vec3f(), osg::Vec3f(), 175.0f, 1.0f, 0.0f);
    sound.playAndConnect(&owner, &empty, 1.0f, osg::Vec3f(), osg::Vec3f(), 175.0f, 1.0f, -1);
    sound.setSFXVolume(0.4f);
    sound.update();
    sound.pause(true);
    sound.stopSounds();
    sound.close();
    EXPECT_FLOAT_EQ(sound.mSFXVolume, 0.4f);
}

TEST_F(RealMixer, TheDiskDeviceReceivesTheMenuMusicAndEffects)
{
    TempDir dir;
    const std::string out = dir.file("mixed.raw");
    useDriver("disk");
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    size_t musicFrom = 0;
    {
        CaptureLog log;
        SoundManager sound;
        ASSERT_TRUE(sound.isAudioOpen());
        const std::string menu = buildDataDir() + "/mus/menu.ogg";
        sound.startMusic({menu});
        ASSERT_TRUE(runFramesUntil(sound, [] { return Mix_PlayingMusic() != 0; }));
        musicFrom = received(out);
        ASSERT_TRUE(runFramesUntil(sound, [&] { return received(out) >= musicFrom + kBytesPerSecond * 3 / 2; }));
        EXPECT_EQ(log.count("SoundManager::update - Now playing:  " + menu + "\n"), 1);
        sound.close();
    }
    // Skip the first half second of the music: it fades in from silence.
    const double musicRms = rawRms(out, musicFrom + kBytesPerSecond / 2);
    EXPECT_GT(musicRms, 200.0);

    const std::string fxOut = dir.file("fx.raw");
    setenv("SDL_DISKAUDIOFILE", fxOut.c_str(), 1);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    {
        SoundManager sound;
        ASSERT_TRUE(sound.isAudioOpen());
        SoundData boom;
        ASSERT_TRUE(boom.load((buildDataDir() + "/snd/boom_1.wav").c_str()));
        sound.play(&boom, 1.0f, osg::Vec3f(20, 0, 0), osg::Vec3f(), 225.0f, 1.0f, 0.0f);
        ASSERT_TRUE(runFramesUntil(sound, [&] { return received(fxOut) >= kBytesPerSecond / 2; }));
        sound.close();
    }
    const double fxRms = rawRms(fxOut);
    EXPECT_GT(fxRms, 500.0);
    std::cout << "music RMS " << musicRms << ", effect RMS " << fxRms << std::endl;
}
