// Obstacles: the key-frame script (keys, relative and absolute transforms,
// easing, times per difficulty, jumps, pauses, head starts, sounds and
// switched receivers) and the motion it drives.
#include "world/ObjectsTestSupport.h"
#include "world/Obstacle.h"

namespace
{
// An obstacle read from a level line: name, x, y, z, yaw, roll, then angle,
// scale, model and the braced script.
osg::ref_ptr<Obstacle> readObstacle(const std::string& line)
{
    osg::ref_ptr<Obstacle> o = static_cast<Obstacle*>(Supplier::instance()->get(Asset::OBSTACLE));
    std::stringstream in(line);
    EXPECT_TRUE(o->read(in)) << line;
    return o;
}

osg::ref_ptr<Obstacle> scripted(const std::string& script, const osg::Vec3f& pos = osg::Vec3f(), float yaw = 0.0f)
{
    std::ostringstream line;
    line << " {door} " << pos.x() << " " << pos.y() << " " << pos.z() << " " << yaw << " 0 0 1 1 1 block_01 {"
         << script << "}";
    return readObstacle(line.str());
}

// Frames of a whole number of milliseconds, straight to the obstacle.
void step(Obstacle* o, int ms, int n = 1)
{
    gFrameTime_ms = ms;
    gFrameTime = ms * 0.001f;
    for (int i = 0; i < n; ++i)
        o->update();
}

void expectNear(const osg::Vec3f& expected, const osg::Vec3f& actual)
{
    EXPECT_NEAR(expected.x(), actual.x(), 1e-3f);
    EXPECT_NEAR(expected.y(), actual.y(), 1e-3f);
    EXPECT_NEAR(expected.z(), actual.z(), 1e-3f);
}
} // namespace

TEST_F(ObjectsTest, ObstacleMovesOutAlongItsOwnAxisAndBackInALoop)
{
    // Turned 90 degrees about y, the obstacle's own z axis points along +x.
    osg::ref_ptr<Obstacle> o = scripted("tim 1000 tra {0 0 10} tim 1000 tra {0 0 -10}", osg::Vec3f(5, 0, 20), 90);
    ASSERT_EQ(3u, o->getNumKeys());
    expectNear(osg::Vec3f(5, 0, 20), o->mKeys[0].translation);
    expectNear(osg::Vec3f(15, 0, 20), o->mKeys[1].translation);
    expectNear(osg::Vec3f(5, 0, 20), o->mKeys[2].translation);
    EXPECT_EQ(1000, o->mKeys[1].time);

    step(o.get(), 250, 2);
    expectNear(osg::Vec3f(10, 0, 20), o->mPos);
    EXPECT_TRUE(o->hasMoved());
    step(o.get(), 250, 2);
    expectNear(osg::Vec3f(15, 0, 20), o->mPos);
    step(o.get(), 250, 4);
    expectNear(osg::Vec3f(5, 0, 20), o->mPos);
    step(o.get(), 250, 2);  // key 1 again, not key 0
    expectNear(osg::Vec3f(10, 0, 20), o->mPos);
    EXPECT_EQ(1u, o->mIndex);
    // The matrix carries the level turn with the translation.
    expectNear(osg::Vec3f(10, 0, 20), osg::Vec3f(o->getMatrix().getTrans()));
    expectNear(osg::Vec3f(1, 0, 0), osg::Vec3f(osg::Vec3f(0, 0, 1) * osg::Matrixf(o->getMatrix())) - o->mPos);
}

TEST_F(ObjectsTest, ObstacleTransformsAreRelativeToThePoseAtTheLastKey)
{
    // "abs" makes only the next translation absolute.
    osg::ref_ptr<Obstacle> o = scripted("tim 100 abs tra {1 2 3} tim 100 tra {1 0 0}", osg::Vec3f(10, 0, 0));
    expectNear(osg::Vec3f(1, 2, 3), o->mKeys[1].translation);
    expectNear(osg::Vec3f(2, 2, 3), o->mKeys[2].translation);

    // A turn and a move in one key: the move uses the frame of the last key.
    o = scripted("tim 100 rot {0 90 0} tra {0 0 10} tim 100 tra {0 0 10}");
    expectNear(osg::Vec3f(0, 0, 90), o->mKeys[1].rotation);  // stored as x, z, y
    expectNear(osg::Vec3f(0, 0, 10), o->mKeys[1].translation);
    expectNear(osg::Vec3f(10, 0, 10), o->mKeys[2].translation);

    // Scales add up; an absolute scale replaces.
    o = scripted("tim 100 sca {1 0 0} tim 100 sca {1 0 0} tim 100 abs sca {2 2 2}");
    expectNear(osg::Vec3f(2, 1, 1), o->mKeys[1].scale);
    expectNear(osg::Vec3f(3, 1, 1), o->mKeys[2].scale);
    expectNear(osg::Vec3f(2, 2, 2), o->mKeys[3].scale);
}

TEST_F(ObjectsTest, ObstacleOriginGroupsRestoreTheLevelPose)
{
    osg::ref_ptr<Obstacle> o =
        readObstacle(" {door} 4 0 6 30 10 20 1 1 1 block_01 {tim 100 rot {0 45 0} tra {5 0 0} tim 100 rot {ori}}");
    expectNear(osg::Vec3f(20, 10, 75), o->mKeys[1].rotation);
    expectNear(osg::Vec3f(20, 10, 30), o->mKeys[2].rotation);
    // "ori" alone puts the whole running pose back.
    o = readObstacle(" {door} 4 0 6 30 10 20 2 2 2 block_01 {tim 100 sca {1 1 1} tra {5 0 0} tim 100 ori}");
    expectNear(osg::Vec3f(2, 2, 2), o->mKeys[2].scale);
    expectNear(osg::Vec3f(4, 0, 6), o->mKeys[2].translation);

    // With a base matrix the level pose is applied on top of the keys' poses.
    o = scripted("basematrix tim 100 tra {ori}", osg::Vec3f(10, 0, 0));
    EXPECT_TRUE(o->mBaseMatrixFlag);
    expectNear(osg::Vec3f(), o->mKeys[0].translation);
    expectNear(osg::Vec3f(10, 0, 0), o->mKeys[1].translation);
    step(o.get(), 100);
    expectNear(osg::Vec3f(20, 0, 0), o->mPos);
}

TEST_F(ObjectsTest, ObstacleEasesEachChannelByItsFlags)
{
    const struct
    {
        const char* word;
        int flags;
        float at250;  // position after 250 of 1000 ms over 10 units
    } cases[] = {
        {"", 0, 2.5f},
        {"smooth", 63, 1.5625f},
        {"smoothstart", 21, 0.625f},
        {"smoothend", 42, 4.375f},
        {"smoothstart smoothend", 63, 1.5625f},
    };
    for (const auto& c : cases)
    {
        osg::ref_ptr<Obstacle> o = scripted(std::string("tim 1000 ") + c.word + " tra {10 0 0}");
        EXPECT_EQ(c.flags, o->mKeys[1].flags) << c.word;
        step(o.get(), 250);
        EXPECT_NEAR(c.at250, o->mPos.x(), 1e-4f) << c.word;
    }
    // A word of its own: "smoothly" is not "smooth".
    EXPECT_EQ(0, scripted("tim 1000 smoothly tra {10 0 0}")->mKeys[1].flags);
}

TEST_F(ObjectsTest, ObstacleTimesReadPerDifficultyAndFallBackTo100)
{
    gGame->mDifficulty = 2;
    CaptureLog log;
    EXPECT_EQ(300, scripted("tim {100 200 300 400}")->mKeys[1].time);
    EXPECT_EQ(0, log.count("Obstacle::"));

    osg::ref_ptr<Obstacle> o = scripted("tim {100 200}");
    EXPECT_EQ(100, o->mKeys[1].time);
    EXPECT_EQ(1, log.count("Obstacle::parseScript - tim readBetween data is bad.  It has only 2 values.\n"));
    EXPECT_EQ(250, scripted("tim {250 1 2}")->mKeys[1].time);
    EXPECT_EQ(1, log.count("It has only 3 values.\n"));
    EXPECT_EQ(100, scripted("tim -5")->mKeys[1].time);

    o = static_cast<Obstacle*>(Supplier::instance()->get(Asset::OBSTACLE));
    o->mScript = "tim {x} tra {1 0 0}";
    EXPECT_FALSE(o->parseScript());
    EXPECT_EQ(100, o->mKeys[1].time);
    EXPECT_NEAR(1.0f, o->mKeys[1].translation.x(), 1e-5f);  // parsing goes on
    EXPECT_EQ(1, log.count("Obstacle::parseScript - tim readBetween data is bad.\n"));
    o->mScript = "tim";
    EXPECT_FALSE(o->parseScript());
    EXPECT_EQ(100, o->mKeys[1].time);
    EXPECT_EQ(1, log.count("Obstacle::parseScript - tim read failure.\n"));
}

TEST_F(ObjectsTest, ObstacleScriptErrorsAreLoggedAndKeepTheDefaults)
{
    CaptureLog log;
    osg::ref_ptr<Obstacle> o = static_cast<Obstacle*>(Supplier::instance()->get(Asset::OBSTACLE));
    o->mPos.set(1, 0, 0);
    o->mScript = "tim 100 tra {1 x 0} tim 100 wiggle rot {0 0 9} tim 100 sca";
    EXPECT_FALSE(o->parseScript());
    ASSERT_EQ(4u, o->getNumKeys());
    expectNear(osg::Vec3f(1, 0, 0), o->mKeys[1].translation);  // bad triple: pose unchanged
    EXPECT_EQ(1, log.count("Obstacle::parseScript - translate data is bad.\n"));
    expectNear(osg::Vec3f(0, 9, 0), o->mKeys[2].rotation);  // the unknown word is skipped quietly
    EXPECT_EQ(1, log.count("Obstacle::parseScript - scale readBetween failure.\n"));
    EXPECT_EQ(2, log.count("Obstacle::"));

    // Sound groups: empty, unknown name, missing; none fails the script.
    o->mScript = "tim 100 snd {} tim 100 endsound {no_such_sound 0.5} tim 100 startsound";
    EXPECT_TRUE(o->parseScript());
    EXPECT_EQ(1, log.count("Obstacle::readSound - sound readBetween data is bad.\n"));
    EXPECT_EQ(nullptr, o->mKeys[2].endSound);
    EXPECT_EQ(1, log.count("Obstacle::readSound - sound readBetween failure\n"));

    // A bad advance or jump ends the reading.
    o->mScript = "tim 100 adv x tim 100";
    EXPECT_FALSE(o->parseScript());
    EXPECT_EQ(1, log.count("Obstacle::parseScript - advance data is bad.\n"));
    EXPECT_EQ(2u, o->getNumKeys());
    o->mScript = "tim 100 key x tim 100";
    o->parseScript();
    EXPECT_EQ(3u, o->getNumKeys());
}

TEST_F(ObjectsTest, ObstacleJumpKeysLoopBackOrSnapToTheStart)
{
    const char* three = "tim 50 tra {1 0 0} tim 50 tra {1 0 0} tim 50 tra {1 0 0} ";
    osg::ref_ptr<Obstacle> o = scripted(std::string(three) + "key 2");
    ASSERT_EQ(5u, o->getNumKeys());
    EXPECT_EQ(2, o->mKeys[4].jump);
    std::vector<float> xs;
    for (int i = 0; i < 7; ++i)
    {
        step(o.get(), 50);
        xs.push_back(o->mPos.x());
    }
    EXPECT_EQ((std::vector<float>{1, 2, 3, 2, 3, 2, 3}), xs);

    // A negative jump goes to key 0: the start pose at once, then key 1.
    o = scripted(std::string(three) + "key -2");
    EXPECT_EQ(0, o->mKeys[4].jump);
    xs.clear();
    for (int i = 0; i < 7; ++i)
    {
        step(o.get(), 25);
        xs.push_back(o->mPos.x());
    }
    EXPECT_EQ((std::vector<float>{0.5f, 1, 1.5f, 2, 2.5f, 0, 0.5f}), xs);
}

TEST_F(ObjectsTest, ObstaclePauseKeysWaitForOnAndReplayTheirStartSound)
{
    osg::ref_ptr<Obstacle> o = scripted(
        "tim 100 tra {1 0 0} startsound {door_start} endsound {door_end 0.5} pau startsound {door_pause} "
        "tim 100 tra {1 0 0}");
    ASSERT_EQ(4u, o->getNumKeys());
    EXPECT_TRUE(o->mKeys[2].isPause());
    EXPECT_FLOAT_EQ(0.5f, o->mKeys[1].endVolume);

    step(o.get(), 100);
    EXPECT_EQ((std::vector<std::string>{"door_start", "door_end", "door_pause"}), takeSounds());
    EXPECT_TRUE(o->mPaused);
    step(o.get(), 100, 3);
    expectNear(osg::Vec3f(1, 0, 0), o->mPos);
    EXPECT_FALSE(o->hasMoved());
    EXPECT_TRUE(takeSounds().empty());

    o->on();
    step(o.get(), 50);
    // Resumed: the pause key ends at once, without its end sound.
    EXPECT_EQ((std::vector<std::string>{"door_pause"}), takeSounds());
    expectNear(osg::Vec3f(1.5f, 0, 0), o->mPos);
    EXPECT_FALSE(o->mResuming);
    step(o.get(), 50);
    // Key 3 ends and key 1 starts again.
    EXPECT_EQ((std::vector<std::string>{"door_start"}), takeSounds());
    expectNear(osg::Vec3f(2, 0, 0), o->mPos);

    // "off" stops anywhere and "toggle" resumes where it stood.
    step(o.get(), 50);
    o->off();
    const osg::Vec3f stood = o->mPos;
    step(o.get(), 50, 4);
    expectNear(stood, o->mPos);
    o->toggle();
    EXPECT_FALSE(o->mPaused);
    step(o.get(), 25);
    EXPECT_NE(stood.x(), o->mPos.x());
}

TEST_F(ObjectsTest, ObstacleSwitchesItsReceiversOffWhenAKeyEnds)
{
    osg::ref_ptr<CountingEntity> a = addCounter("lamp_a");
    osg::ref_ptr<CountingEntity> b = addCounter("lamp_b");
    osg::ref_ptr<Obstacle> o = scripted("tim 100 off {lamp_a lamp_b} tim 100");
    step(o.get(), 50);
    EXPECT_EQ(0, a->mOff);
    step(o.get(), 50);
    EXPECT_EQ(1, a->mOff);
    EXPECT_EQ(1, b->mOff);
    step(o.get(), 100);  // key 2 has none
    EXPECT_EQ(1, a->mOff);
}

TEST_F(ObjectsTest, ObstacleWithOneMovingKeyStaysButRepeatsItsSound)
{
    osg::ref_ptr<Obstacle> o = scripted("tim 100 tra {5 0 0} endsound {door_end}");
    step(o.get(), 50, 2);
    expectNear(osg::Vec3f(5, 0, 0), o->mPos);
    EXPECT_EQ((std::vector<std::string>{"door_end"}), takeSounds());
    step(o.get(), 50, 4);
    expectNear(osg::Vec3f(5, 0, 0), o->mPos);
    EXPECT_FALSE(o->hasMoved());
    EXPECT_EQ((std::vector<std::string>{"door_end", "door_end"}), takeSounds());

    // A single key never moves: the obstacle stays at its level pose.
    o = scripted("tra {5 0 0}");
    EXPECT_EQ(1u, o->getNumKeys());
    step(o.get(), 100, 3);
    expectNear(osg::Vec3f(0, 0, 0), o->mPos);
}

TEST_F(ObjectsTest, ObstacleHeadStartBeginsPartWayIntoTheSequence)
{
    osg::ref_ptr<Obstacle> o = scripted("tim 1000 tra {10 0 0} startsound {door_start} tim 1000 tra {10 0 0} adv 1500");
    EXPECT_EQ(2u, o->mIndex);
    EXPECT_EQ(500, o->mTime);
    step(o.get(), 0);
    // Half-way to key 2, coming from key 0's pose; no sound was played.
    expectNear(osg::Vec3f(10, 0, 0), o->mPos);
    EXPECT_TRUE(takeSounds().empty());
}

TEST_F(ObjectsTest, ObstacleCyclesOfZeroTimeKeysEndEachFrame)
{
    osg::ref_ptr<Obstacle> o = scripted("tim 0 tra {1 0 0} tim 0 tra {1 0 0} key 1");
    step(o.get(), 16, 3);
    EXPECT_LT(o->mIndex, o->getNumKeys());
    o = scripted("tim 0 tim 0 adv 5");
    EXPECT_LT(o->mIndex, o->getNumKeys());
    step(o.get(), 16);
}

TEST_F(ObjectsTest, ObstacleReportsTheMotionOfItsPointsAndGoesToKeys)
{
    osg::ref_ptr<Obstacle> o = scripted("tim 1000 tra {10 0 0} tim 1000 tra {-10 0 0}");
    step(o.get(), 100);
    step(o.get(), 100);
    const osg::Vec3f v = o->getPointVelocity(o->mPos + osg::Vec3f(0, 0, 3));
    EXPECT_NEAR(10.0f, v.x(), 1e-2f);
    EXPECT_NEAR(0.0f, v.z(), 1e-2f);

    // A level event's key: from where it stands now towards key 2.
    o->goToKey(2);
    EXPECT_EQ(2u, o->mIndex);
    expectNear(osg::Vec3f(2, 0, 0), o->mStart.translation);
    step(o.get(), 500);
    expectNear(osg::Vec3f(1, 0, 0), o->mPos);
    // Key 0 has no time: going there snaps to the start pose.
    o->goToKey(0);
    step(o.get(), 0);
    EXPECT_EQ(1u, o->mIndex);
    expectNear(osg::Vec3f(0, 0, 0), o->mPos);
}

TEST_F(ObjectsTest, ObstacleLevelLineRoundTrip)
{
    osg::ref_ptr<Obstacle> o = readObstacle(" {gate} 1 0 2 0 0 15 2 3 4 block_02 {tim 100 tra {1 0 0}}");
    EXPECT_EQ("block_02", o->mModelName);
    EXPECT_FLOAT_EQ(15.0f, o->mAngle);
    expectNear(osg::Vec3f(2, 3, 4), o->mScale);
    EXPECT_EQ("tim 100 tra {1 0 0}", o->mScript);
    // The level matrix: scaled, turned about x, then placed.
    expectNear(osg::Vec3f(1, 0, 2) + osg::Vec3f(2, 0, 0), osg::Vec3f(osg::Vec3f(1, 0, 0) * osg::Matrixf(o->getMatrix())));

    // A line whose own fields are missing keeps the defaults.
    osg::ref_ptr<Obstacle> bad = static_cast<Obstacle*>(Supplier::instance()->get(Asset::OBSTACLE));
    std::stringstream in(" {x} 0 0 0 0 0");
    EXPECT_TRUE(bad->read(in));
    EXPECT_EQ("block_01", bad->mModelName);
    EXPECT_EQ(0u, bad->getNumKeys());
    step(bad.get(), 100);
}
