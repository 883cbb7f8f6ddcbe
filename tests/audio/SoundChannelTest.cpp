// Channel choice and stealing, linked sounds, fades, delays, pause and stop,
// on the fake mixer.
#include "AudioTestSupport.h"

#include "assets/Asset.h"
#include "core/Connection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
const osg::Vec3f kHere(0.0f, 0.0f, 0.0f);
const osg::Vec3f kStill(0.0f, 0.0f, 0.0f);

void playAt(FakeRig& rig, FakeSound& s, float volume)
{
    rig.sound->play(&s.data, volume, kHere, kStill, 175.0f, 1.0f, 0.0f);
}
} // namespace

TEST(SoundChannels, FreeChannelsAreTakenInOrderAndFinishedOnesReused)
{
    FakeRig rig;
    FakeSound s;
    ASSERT_EQ(rig.sound->getNumChannels(), 100);
    playAt(rig, s, 0.5f);
    rig.sound->playWithNoSpatialization(&s.data, 0.3f, 0.0f);
    playAt(rig, s, 0.5f);
    EXPECT_TRUE(rig.ch(0).playing && rig.ch(1).playing && rig.ch(2).playing);
    EXPECT_FALSE(rig.ch(3).playing);

    // Channel 1 ends by itself: it is free again and is the first one taken.
    rig.mixer->finish(1);
    playAt(rig, s, 0.1f);
    EXPECT_EQ(rig.ch(1).starts, 2);
    EXPECT_FALSE(rig.ch(3).playing);
}

TEST(SoundChannels, AllBusyStealsOnlyTheQuietestUnlinkedChannelBelowTheNewVolume)
{
    FakeRig rig;
    FakeSound s;
    Connection loopOwner;
    for (int c = 0; c < 100; ++c)
    {
        if (c == 5) // the quietest of all, but linked: never stolen
            rig.sound->playAndConnect(&loopOwner, &s.data, 0.1f, kHere, kStill, 175.0f, 1.0f, -1);
        else
            playAt(rig, s, (c == 37 || c == 62) ? 0.3f : 0.5f);
    }
    ASSERT_EQ(rig.mixer->playingCount(), 100);
    ASSERT_TRUE(rig.sound->mSounds[5].isLinkedTo(&loopOwner));

    // Equal volume does not steal.
    playAt(rig, s, 0.3f);
    EXPECT_EQ(rig.mixer->totalStarts(), 100);

    // Louder sounds take the quietest channels, lowest number first.
    playAt(rig, s, 0.6f);
    EXPECT_EQ(rig.ch(37).halts, 1);
    EXPECT_EQ(rig.ch(37).starts, 2);
    EXPECT_FLOAT_EQ(rig.sound->mSounds[37].mVolume, 0.6f);
    playAt(rig, s, 0.6f);
    EXPECT_EQ(rig.ch(62).starts, 2);

    // Now every unlinked channel holds 0.5 or 0.6: a 0.5 sound is dropped,
    // a 0.6 one takes channel 0.
    playAt(rig, s, 0.5f);
    EXPECT_EQ(rig.mixer->totalStarts(), 102);
    rig.sound->playWithNoSpatialization(&s.data, 0.6f, 0.0f);
    EXPECT_EQ(rig.ch(0).starts, 2);

    // Even a full-volume sound leaves the linked loop alone.
    for (int i = 0; i < 100; ++i)
        playAt(rig, s, 1.0f);
    EXPECT_EQ(rig.ch(5).starts, 1);
    EXPECT_TRUE(rig.sound->mSounds[5].isLinkedTo(&loopOwner));
    EXPECT_EQ(loopOwner.getFirstPeer(), &rig.sound->mSounds[5]);
}

TEST(SoundChannels, AStolenOrReusedChannelDropsTheLinkOfItsFormerOwner)
{
    FakeRig rig;
    FakeSound s;
    Connection screamer;
    // A linked one-shot that has finished keeps its owner's link ...
    rig.sound->playAndConnect(&screamer, &s.data, 1.0f, kHere, kStill, 175.0f, 1.0f, 0);
    ASSERT_TRUE(rig.ch(0).playing);
    rig.mixer->finish(0);
    rig.frames(3);
    EXPECT_TRUE(screamer.isLinkedTo(&rig.sound->mSounds[0]));

    // ... until another sound takes the channel, so the owner cannot steer it.
    playAt(rig, s, 0.2f);
    EXPECT_EQ(rig.ch(0).starts, 2);
    EXPECT_EQ(screamer.getFirstPeer(), nullptr);
    EXPECT_TRUE(rig.sound->mSounds[0].getPeers().empty());
}

TEST(SoundChannels, PlayAndConnectNeverStealsAndLinksOnlyWhatPlays)
{
    FakeRig rig;
    FakeSound s;
    Connection a, b, c;

    // A free channel whose Sound still holds a finished owner is skipped.
    rig.sound->playAndConnect(&a, &s.data, 0.5f, kHere, kStill, 175.0f, 1.0f, 0);
    rig.mixer->finish(0);
    rig.sound->playAndConnect(&b, &s.data, 0.5f, kHere, kStill, 175.0f, 1.0f, -1);
    EXPECT_EQ(b.getFirstPeer(), &rig.sound->mSounds[1]);
    EXPECT_EQ(rig.ch(1).loops, -1);
    // An owner whose connection refuses more links gets nothing.
    c.setMaxConnections(0);
    rig.sound->playAndConnect(&c, &s.data, 0.5f, kHere, kStill, 175.0f, 1.0f, -1);
    EXPECT_FALSE(rig.ch(2).playing);
    c.setMaxConnections(-1);

    // A sound without variants, or one the mixer refuses, links nothing.
    FakeSound empty(0);
    rig.sound->playAndConnect(&c, &empty.data, 0.5f, kHere, kStill, 175.0f, 1.0f, -1);
    rig.mixer->mRefusePlay = true;
    rig.sound->playAndConnect(&c, &s.data, 0.5f, kHere, kStill, 175.0f, 1.0f, -1);
    EXPECT_EQ(c.getFirstPeer(), nullptr);
    EXPECT_TRUE(rig.sound->mSounds[2].getPeers().empty());
    rig.mixer->mRefusePlay = false;

    // All busy: nothing is taken, however loud, and no link is made.
    for (int i = 0; i < 100; ++i)
        playAt(rig, s, 0.01f);
    ASSERT_EQ(rig.mixer->playingCount(), 100);
    const int starts = rig.mixer->totalStarts();
    rig.sound->playAndConnect(&c, &s.data, 1.0f, kHere, kStill, 175.0f, 1.0f, -1);
    EXPECT_EQ(rig.mixer->totalStarts(), starts);
    EXPECT_EQ(c.getFirstPeer(), nullptr);
}

TEST(SoundChannels, EmptyOrMissingSoundsPlayNothingAndStealNothing)
{
    FakeRig rig;
    FakeSound s, empty(0);
    for (int i = 0; i < 100; ++i)
        playAt(rig, s, 0.1f);
    rig.sound->play(&empty.data, 1.0f, kHere, kStill, 175.0f, 1.0f, 0.0f);
    rig.sound->playWithNoSpatialization(&empty.data, 1.0f, 0.0f);
    rig.sound->play(static_cast<SoundData*>(nullptr), 1.0f, kHere, kStill, 175.0f, 1.0f, 0.0f);
    EXPECT_EQ(rig.ch(0).halts, 0);
    EXPECT_EQ(rig.mixer->totalStarts(), 100);

    // The name forms look the sound up in the registry; unknown names are silent.
    FakeRig named;
    Asset* saved = gAsset;
    gAsset = new Asset;
    gAsset->mSounds["known"] = &s.data;
    Connection owner;
    named.sound->play("unknown", 1.0f, kHere, kStill, 175.0f, 1.0f, 0.0f);
    named.sound->playWithNoSpatialization("unknown", 1.0f, 0.0f);
    named.sound->playAndConnect(&owner, "unknown", 1.0f, kHere, kStill, 175.0f, 1.0f, -1);
    EXPECT_EQ(named.mixer->totalStarts(), 0);
    named.sound->play("known", 1.0f, kHere, kStill, 175.0f, 1.0f, 0.0f);
    named.sound->playWithNoSpatialization("known", 1.0f, 0.0f);
    named.sound->playAndConnect(&owner, "known", 1.0f, kHere, kStill, 175.0f, 1.0f, -1);
    EXPECT_EQ(named.mixer->totalStarts(), 3);
    EXPECT_EQ(owner.getFirstPeer(), &named.sound->mSounds[2]);
    gAsset->mSounds.clear();
    delete gAsset;
    gAsset = saved;
}

TEST(SoundChannels, AnUnrefreshedLoopFadesOutAndIsFreed)
{
    FakeRig rig;
    FakeSound s;
    Connection owner;
    rig.sound->playAndConnect(&owner, &s.data, 0.8f, kHere, kStill, 175.0f, 1.0f, -1);
    Sound* linked = static_cast<Sound*>(owner.getFirstPeer());
    ASSERT_NE(linked, nullptr);

    // Refreshed every frame, the loop holds its level.
    for (int i = 0; i < 120; ++i)
    {
        linked->mVolume = 0.8f;
        rig.sound->update();
        EXPECT_EQ(rig.ch(0).volume, 127); // at the listener: full level
    }
    EXPECT_TRUE(rig.ch(0).playing);

    // Left alone at 0.8 it loses 0.5 a second: halted and unlinked 1.6 s later.
    linked->mVolume = 0.8f;
    int frames = 0;
    while (rig.ch(0).playing && frames < 1000)
    {
        rig.sound->update();
        ++frames;
    }
    EXPECT_GE(frames, 96);
    EXPECT_LE(frames, 98);
    EXPECT_EQ(owner.getFirstPeer(), nullptr);
    EXPECT_TRUE(rig.sound->mSounds[0].getPeers().empty());

    // An owner that writes 0 ends its loop at the next update.
    Connection quick;
    rig.sound->playAndConnect(&quick, &s.data, 0.5f, kHere, kStill, 175.0f, 1.0f, -1);
    ASSERT_NE(quick.getFirstPeer(), nullptr);
    static_cast<Sound*>(quick.getFirstPeer())->mVolume = 0.0f;
    rig.sound->update();
    EXPECT_FALSE(rig.ch(0).playing);
    EXPECT_EQ(quick.getFirstPeer(), nullptr);

    // So does a volume that is not a number, which could never fade out.
    rig.sound->playAndConnect(&quick, &s.data, 0.5f, kHere, kStill, 175.0f, 1.0f, -1);
    ASSERT_NE(quick.getFirstPeer(), nullptr);
    static_cast<Sound*>(quick.getFirstPeer())->mVolume = std::numeric_limits<float>::quiet_NaN();
    rig.sound->update();
    EXPECT_FALSE(rig.ch(0).playing);
    EXPECT_EQ(quick.getFirstPeer(), nullptr);
}

TEST(SoundChannels, SoundsMoveWithTheirVelocityOncePerUpdate)
{
    FakeRig rig;
    FakeSound s;
    rig.sound->play(&s.data, 1.0f, osg::Vec3f(10.0f, 0.0f, 0.0f), osg::Vec3f(60.0f, 0.0f, -30.0f), 175.0f, 1.0f,
                    0.0f);
    rig.frames(30);
    const osg::Vec3f p = rig.sound->mSounds[0].mPosition;
    EXPECT_NEAR(p.x(), 40.0f, 1e-3);
    EXPECT_NEAR(p.z(), -15.0f, 1e-3);
    // A sound that has ended is no longer moved.
    rig.mixer->finish(0);
    rig.frames(30);
    EXPECT_NEAR(rig.sound->mSounds[0].mPosition.x(), 40.0f, 1e-3);
}

TEST(SoundChannels, DelayedSoundsWaitTheirDelayAndNotDuringAPause)
{
    FakeRig rig;
    FakeSound s;
    rig.sound->play(&s.data, 1.0f, kHere, kStill, 175.0f, 1.0f, 0.5f);
    rig.sound->playWithNoSpatialization(&s.data, 0.4f, 0.5f);
    ASSERT_TRUE(rig.ch(0).playing && rig.ch(1).playing);
    EXPECT_TRUE(rig.ch(0).paused && rig.ch(1).paused);
    rig.frames(29);
    EXPECT_TRUE(rig.ch(0).paused && rig.ch(1).paused);
    rig.frames(2);
    EXPECT_FALSE(rig.ch(0).paused || rig.ch(1).paused);

    // A pause freezes a waiting sound; resuming the game does not start it early.
    FakeRig paused;
    paused.sound->play(&s.data, 1.0f, kHere, kStill, 175.0f, 1.0f, 0.5f);
    paused.sound->play(&s.data, 1.0f, kHere, kStill, 175.0f, 1.0f, 0.0f);
    paused.frames(15);
    paused.sound->pause(true);
    EXPECT_TRUE(paused.ch(1).paused);
    paused.frames(120);
    EXPECT_TRUE(paused.ch(0).paused);
    EXPECT_NEAR(paused.sound->mSounds[0].mDelay, 0.25f, 1e-3);
    paused.sound->pause(false);
    EXPECT_TRUE(paused.ch(0).paused);
    EXPECT_FALSE(paused.ch(1).paused);
    paused.frames(14);
    EXPECT_TRUE(paused.ch(0).paused);
    paused.frames(2);
    EXPECT_FALSE(paused.ch(0).paused);
}

TEST(SoundChannels, StopSoundsHaltsEverythingAndCutsEveryLink)
{
    FakeRig rig;
    FakeSound s;
    Connection owner;
    rig.sound->playAndConnect(&owner, &s.data, 0.5f, kHere, kStill, 175.0f, 1.0f, -1);
    for (int i = 0; i < 10; ++i)
        playAt(rig, s, 0.5f);
    rig.sound->pause(true);
    rig.sound->stopSounds();
    EXPECT_EQ(rig.mixer->playingCount(), 0);
    EXPECT_EQ(owner.getFirstPeer(), nullptr);
    // The owner can start its sound again at once.
    rig.sound->playAndConnect(&owner, &s.data, 0.5f, kHere, kStill, 175.0f, 1.0f, -1);
    EXPECT_NE(owner.getFirstPeer(), nullptr);
}

TEST(SoundChannels, SettingsAreClamped)
{
    FakeRig rig;
    EXPECT_EQ(rig.mixer->mMusicVolume, 60);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    rig.sound->setSFXVolume(-0.5f);
    EXPECT_EQ(rig.sound->mSFXVolume, 0.0f);
    rig.sound->setSFXVolume(1.5f);
    EXPECT_EQ(rig.sound->mSFXVolume, 1.0f);
    rig.sound->setSFXVolume(nan);
    EXPECT_EQ(rig.sound->mSFXVolume, 0.0f);
    rig.sound->setSFXPan(0.25f);
    EXPECT_EQ(rig.sound->mSFXPan, 0.25f);
    rig.sound->setSFXPan(7.0f);
    EXPECT_EQ(rig.sound->mSFXPan, 1.0f);

    rig.sound->setMusicVolume(0.5f);
    EXPECT_EQ(rig.mixer->mMusicVolume, 30);
    rig.sound->setMusicVolume(3.0f);
    EXPECT_EQ(rig.mixer->mMusicVolume, 60);
    EXPECT_EQ(rig.sound->mMusicVolume, 1.0f);
    rig.sound->setMusicVolume(-1.0f);
    EXPECT_EQ(rig.mixer->mMusicVolume, 0);
    rig.sound->setMusicVolume(nan);
    EXPECT_EQ(rig.mixer->mMusicVolume, 0);

    for (int n : {-3, 0, 1, 3, 4, 9})
    {
        rig.sound->setNumListeners(n);
        EXPECT_EQ(rig.sound->getNumListeners(), n < 1 ? 1 : (n > 4 ? 4 : n));
    }
}

TEST(SoundChannels, EffectVolumeZeroSilencesNewSoundsButNotAPlayingFixedOne)
{
    FakeRig rig;
    FakeSound s;
    rig.sound->playWithNoSpatialization(&s.data, 0.3f, 0.0f);
    EXPECT_EQ(rig.ch(0).volume, 38); // int(0.3 * 127.99)
    rig.sound->setSFXVolume(0.0f);
    playAt(rig, s, 1.0f);
    rig.sound->playWithNoSpatialization(&s.data, 0.3f, 0.0f);
    rig.frames(5);
    EXPECT_EQ(rig.ch(0).volume, 38);
    EXPECT_EQ(rig.ch(1).volume, 0);
    EXPECT_EQ(rig.ch(2).volume, 0);
}

TEST(SoundChannels, FixedAndAttenuatedSoundsStartCentred)
{
    FakeRig rig;
    FakeSound s;
    // Leave channel 0 panned hard right, then let it end.
    rig.sound->play(&s.data, 1.0f, osg::Vec3f(100.0f, 0.0f, 0.0f), kStill, 175.0f, 1.0f, 0.0f);
    EXPECT_EQ(rig.ch(0).left, 0);
    EXPECT_EQ(rig.ch(0).right, 255);
    rig.mixer->finish(0);
    rig.sound->playWithNoSpatialization(&s.data, 1.0f, 0.0f);
    EXPECT_EQ(rig.ch(0).left, 255);
    EXPECT_EQ(rig.ch(0).right, 255);

    rig.sound->play(&s.data, 1.0f, osg::Vec3f(100.0f, 0.0f, 0.0f), kStill, 175.0f, 1.0f, 0.0f);
    rig.mixer->finish(1);
    rig.sound->play(&s.data, 1.0f, osg::Vec3f(100.0f, 0.0f, 0.0f), kStill, 175.0f, 0.0f, 0.0f);
    EXPECT_EQ(rig.ch(1).left, 255);
    EXPECT_EQ(rig.ch(1).right, 255);
    EXPECT_EQ(rig.ch(1).volume, 78); // attenuated: 75 / 122.5 of full
}

TEST(SoundChannels, AClosedDeviceStoresSettingsAndPlaysNothing)
{
    CaptureLog log;
    FakeRig rig(false);
    EXPECT_EQ(log.count("SoundManager() - audio failed to opened\n"), 1);
    EXPECT_FALSE(rig.sound->isAudioOpen());
    FakeSound s;
    Connection owner;
    playAt(rig, s, 1.0f);
    rig.sound->playWithNoSpatialization(&s.data, 1.0f, 0.0f);
    rig.sound->playAndConnect(&owner, &s.data, 1.0f, kHere, kStill, 175.0f, 1.0f, -1);
    rig.sound->setListenerAttributes(0, osg::Vec3f(5.0f, 0.0f, 0.0f), kStill, 30.0f);
    rig.sound->setSFXVolume(0.5f);
    rig.sound->pause(true);
    rig.sound->update();
    rig.sound->stopSounds();
    EXPECT_EQ(rig.mixer->totalStarts(), 0);
    EXPECT_EQ(owner.getFirstPeer(), nullptr);
    EXPECT_EQ(rig.sound->mListeners[0].position, osg::Vec3f());
    EXPECT_EQ(rig.sound->mSFXVolume, 0.5f);
    rig.sound->close();
    EXPECT_EQ(rig.mixer->mCloses, 0);

    CaptureLog openLog;
    FakeRig open;
    EXPECT_EQ(openLog.count("SoundManager() - audio opened\n"), 1);
    open.sound->close();
    EXPECT_EQ(open.mixer->mCloses, 1);
    EXPECT_FALSE(open.sound->isAudioOpen());
}
