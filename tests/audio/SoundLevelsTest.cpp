// Positional loudness and stereo pan for one to four listeners, checked
// against values worked out by hand, and the integer settings the mixer gets.
#include "AudioTestSupport.h"

#include <gtest/gtest.h>

namespace
{
const osg::Vec3f kStill;

Sound& placed(Sound& s, osg::Vec3f position, float volume = 1.0f, float panFactor = 1.0f, float range = 175.0f)
{
    s.mPosition = position;
    s.mVolume = volume;
    s.mPanFactor = panFactor;
    s.mRange = range;
    return s;
}

SoundManager::Levels levelsFor(FakeRig& rig, const Sound& s)
{
    return SoundManager::computeLevels(s, rig.sound->mListeners, rig.sound->getNumListeners(), rig.sound->mSFXPan);
}
} // namespace

TEST(SoundLevels, OneListenerDistanceSetsTheLevel)
{
    FakeRig rig;
    Sound s;
    // Silent at the range and beyond; full within 30 % of it.
    EXPECT_FLOAT_EQ(levelsFor(rig, placed(s, osg::Vec3f(0, 0, 175))).level, 0.0f);
    EXPECT_FLOAT_EQ(levelsFor(rig, placed(s, osg::Vec3f(0, 0, -400))).level, 0.0f);
    EXPECT_FLOAT_EQ(levelsFor(rig, placed(s, osg::Vec3f(0, 0, 52.5f))).level, 1.0f);
    // (175 - 100) / (0.7 * 175) = 0.6122449
    EXPECT_NEAR(levelsFor(rig, placed(s, osg::Vec3f(0, 0, 100))).level, 0.6122449f, 1e-6);
    // Volume scales it: (175 - 100) / 122.5 * 0.5
    EXPECT_NEAR(levelsFor(rig, placed(s, osg::Vec3f(0, 0, 100), 0.5f)).level, 0.3061224f, 1e-6);
    // A distance along all three axes: |(30, -40, 120)| = 130, (300 - 130) / 210
    EXPECT_NEAR(levelsFor(rig, placed(s, osg::Vec3f(30, -40, 120), 1.0f, 1.0f, 300.0f)).level, 0.8095238f, 1e-6);
    // No range, no sound (and no division by zero).
    const SoundManager::Levels none = levelsFor(rig, placed(s, osg::Vec3f(), 1.0f, 1.0f, 0.0f));
    EXPECT_EQ(none.level, 0.0f);
    EXPECT_EQ(none.left, 0.0f);
}

TEST(SoundLevels, SidewaysOffsetPansWithHeadingAndFactors)
{
    FakeRig rig;
    Sound s;
    SoundManager::Levels lv = levelsFor(rig, placed(s, osg::Vec3f(100, 0, 0)));
    EXPECT_FLOAT_EQ(lv.left, 0.0f);
    EXPECT_FLOAT_EQ(lv.right, 1.0f);
    lv = levelsFor(rig, placed(s, osg::Vec3f(-100, 0, 0)));
    EXPECT_FLOAT_EQ(lv.left, 1.0f);
    EXPECT_FLOAT_EQ(lv.right, 0.0f);
    // Half way: p = 0.75, left 1 - 0.5625, right 1 - 0.0625.
    lv = levelsFor(rig, placed(s, osg::Vec3f(50, 0, 30)));
    EXPECT_FLOAT_EQ(lv.left, 0.4375f);
    EXPECT_FLOAT_EQ(lv.right, 0.9375f);
    // Far to the left a factor-1 sound loses level on the left too:
    // lateral -2, p = -0.5, left 0.75, right below 0 and so 0.
    lv = levelsFor(rig, placed(s, osg::Vec3f(-200, 0, 0), 1.0f, 1.0f, 1000.0f));
    EXPECT_FLOAT_EQ(lv.left, 0.75f);
    EXPECT_FLOAT_EQ(lv.right, 0.0f);

    // Factor 3: fully right at a third of 100 units, silent in both at 100.
    lv = levelsFor(rig, placed(s, osg::Vec3f(100.0f / 3.0f, 0, 0), 1.0f, 3.0f));
    EXPECT_NEAR(lv.left, 0.0f, 1e-5);
    EXPECT_FLOAT_EQ(lv.right, 1.0f);
    lv = levelsFor(rig, placed(s, osg::Vec3f(100, 0, 0), 1.0f, 3.0f));
    EXPECT_FLOAT_EQ(lv.left, 0.0f);
    EXPECT_FLOAT_EQ(lv.right, 0.0f);

    // The pan setting narrows the spread: at 0 both sides sit at 0.75.
    rig.sound->setSFXPan(0.0f);
    lv = levelsFor(rig, placed(s, osg::Vec3f(100, 0, 0)));
    EXPECT_FLOAT_EQ(lv.left, 0.75f);
    EXPECT_FLOAT_EQ(lv.right, 0.75f);
    rig.sound->setSFXPan(1.0f);

    // A listener turned by 90 degrees hears "below" (-z) on its right.
    rig.sound->setListenerAttributes(0, osg::Vec3f(), kStill, 90.0f);
    EXPECT_NEAR(rig.sound->mListeners[0].cosHeading, 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(rig.sound->mListeners[0].sinHeading, 1.0f);
    lv = levelsFor(rig, placed(s, osg::Vec3f(0, 0, -100)));
    EXPECT_NEAR(lv.left, 0.0f, 1e-5);
    EXPECT_FLOAT_EQ(lv.right, 1.0f);
}

TEST(SoundLevels, SeveralListenersTakeTheLargestOfEachValue)
{
    FakeRig rig;
    rig.sound->setNumListeners(2);
    rig.sound->setListenerAttributes(0, osg::Vec3f(0, -1, 0), kStill, 0.0f);
    rig.sound->setListenerAttributes(1, osg::Vec3f(150, -1, 0), kStill, 0.0f);
    Sound s;
    // The game puts its listeners at y = -1; so do these sounds.
    // Listener 0: 120 units, level 55 / 122.5, hard right.
    // Listener 1: 30 units to the left, full level, p = 0.35:
    // left 1 - 0.1225, right 1 - 0.4225.
    placed(s, osg::Vec3f(120, -1, 0));
    SoundManager::Levels lv = levelsFor(rig, s);
    EXPECT_FLOAT_EQ(lv.level, 1.0f);
    EXPECT_NEAR(lv.left, 0.8775f, 1e-5);
    EXPECT_FLOAT_EQ(lv.right, 1.0f);
    // Quieter: listener 0 gives 55 / 122.5 * 0.3 = 0.1347, listener 1
    // 145 / 122.5 * 0.3 = 0.3551.
    EXPECT_NEAR(levelsFor(rig, placed(s, osg::Vec3f(120, -1, 0), 0.3f)).level, 0.3551020f, 1e-6);

    // A third and fourth listener count only once in use.
    rig.sound->setListenerAttributes(2, osg::Vec3f(-100, -1, 0), kStill, 0.0f);
    placed(s, osg::Vec3f(-100, -1, 0), 0.5f);
    EXPECT_NEAR(levelsFor(rig, s).level, 0.3061224f, 1e-6); // listener 0 only
    rig.sound->setNumListeners(3);
    rig.sound->setListenerAttributes(2, osg::Vec3f(-100, -1, 0), kStill, 0.0f);
    lv = levelsFor(rig, s);
    // Listener 2 is on it: 175 / 122.5 * 0.5, centred (0.75 each side);
    // listener 0 has it hard left (left 1).
    EXPECT_NEAR(lv.level, 0.7142857f, 1e-6);
    EXPECT_FLOAT_EQ(lv.left, 1.0f);
    EXPECT_FLOAT_EQ(lv.right, 0.75f);

    rig.sound->setNumListeners(4);
    rig.sound->setListenerAttributes(3, osg::Vec3f(300, -1, 0), kStill, 180.0f);
    // Heading 180 mirrors left and right: 50 units on the world's left of
    // listener 3 is on its right (p = 0.75, left 0.4375); the others hear it
    // hard right (left 0).
    lv = levelsFor(rig, placed(s, osg::Vec3f(250, -1, 0)));
    EXPECT_FLOAT_EQ(lv.level, 1.0f);
    EXPECT_NEAR(lv.left, 0.4375f, 1e-5);
    EXPECT_FLOAT_EQ(lv.right, 1.0f);
}

TEST(SoundLevels, ListenersOutsideTheCountAreIgnored)
{
    FakeRig rig;
    rig.sound->setNumListeners(2);
    const osg::Vec3f p(7, -1, 9);
    rig.sound->setListenerAttributes(2, p, kStill, 45.0f);
    rig.sound->setListenerAttributes(4, p, kStill, 45.0f);
    rig.sound->setListenerAttributes(-1, p, kStill, 45.0f);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(rig.sound->mListeners[i].position, osg::Vec3f());
        EXPECT_EQ(rig.sound->mListeners[i].heading, 0.0f);
        EXPECT_EQ(rig.sound->mListeners[i].cosHeading, 1.0f);
    }
    rig.sound->setListenerAttributes(1, p, osg::Vec3f(1, 2, 3), 45.0f);
    EXPECT_EQ(rig.sound->mListeners[1].position, p);
    EXPECT_EQ(rig.sound->mListeners[1].velocity, osg::Vec3f(1, 2, 3));
    EXPECT_NEAR(rig.sound->mListeners[1].sinHeading, 0.7071068f, 1e-6);
}

TEST(SoundLevels, TheMixerGetsTruncatedVolumeAndPanEveryFrame)
{
    FakeRig rig;
    FakeSound data;
    rig.sound->play(&data.data, 1.0f, osg::Vec3f(50, 0, 100), kStill, 175.0f, 1.0f, 0.0f);
    // dist = 111.8034: level (175 - 111.8034) / 122.5 = 0.5158905 -> int(66.03) = 66;
    // lateral 0.5: left int(255.99 * 0.4375) = 111, right int(255.99 * 0.9375) = 239.
    EXPECT_EQ(rig.ch(0).volume, 66);
    EXPECT_EQ(rig.ch(0).left, 111);
    EXPECT_EQ(rig.ch(0).right, 239);

    // The listener moves next to it: the next update follows.
    rig.sound->setListenerAttributes(0, osg::Vec3f(50, -1, 100), kStill, 0.0f);
    rig.sound->setSFXVolume(0.5f);
    rig.sound->update();
    EXPECT_EQ(rig.ch(0).volume, 63); // int(1 * 0.5 * 127.99)
    EXPECT_EQ(rig.ch(0).left, 191);  // centred: int(255.99 * 0.75)
    EXPECT_EQ(rig.ch(0).right, 191);
}
