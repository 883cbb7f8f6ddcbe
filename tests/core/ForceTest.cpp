#include "core/Force.h"

#include <gtest/gtest.h>

#include "core/ForceManager.h"
#include "world/WorldTestSupport.h"

namespace
{
// Runs a force for `seconds` at the current frame rate; returns the largest
// gain seen relative to its full strength per frame.
float run(Force& f, float seconds)
{
    float best = 0.0f;
    const int frames = static_cast<int>(seconds / gFrameTime + 0.5f);
    for (int i = 0; i < frames; ++i)
    {
        f.update();
        best = std::max(best, f.mGain / (f.mStrength * gFrameTime));
    }
    return best;
}
} // namespace

TEST(Force, NewForcesStartExpiredAndFree)
{
    Force f;
    EXPECT_TRUE(f.isExpired());
    EXPECT_TRUE(f.isFree());
    EXPECT_EQ(f.mPhase, 1);
    EXPECT_EQ(f.mGain, 0.0f);
}

TEST(Force, RampsUpFallsOffAndExpires)
{
    for (float fps : {60.0f, 10.0f})
    {
        setFrameRate(fps);
        Force f;
        f.initSpin(osg::Vec3f(), osg::Vec3f(0, 0, 2), osg::Vec3f(), 10.0f, 30.0f, 0.5f, 1.0f);
        EXPECT_EQ(f.mAxis, osg::Vec3f(0, 0, 1));
        EXPECT_FALSE(f.isExpired());
        // Three fifths up the ramp, three fifths of the strength.
        run(f, 0.3f);
        EXPECT_NEAR(f.mGain, 0.6f * 30.0f * gFrameTime, 1e-4f);
        EXPECT_NEAR(run(f, 0.2f + 1.0f / fps), 1.0f, 1e-4f);
        EXPECT_EQ(f.mPhase, 1);
        run(f, 0.5f);
        EXPECT_NEAR(f.mGain / (30.0f * gFrameTime), 0.5f, 1.0f / fps + 1e-3f);
        EXPECT_FALSE(f.isExpired());
        run(f, 0.5f + 1.5f / fps);
        EXPECT_TRUE(f.isExpired()) << fps;
    }
}

TEST(Force, WithoutFallTimeItStaysAtFullStrength)
{
    setFrameRate(60.0f);
    for (float duration : {0.0f, -2.0f})
    {
        Force f;
        f.initPlane(osg::Vec3f(), osg::Vec3f(0, 0, 1), osg::Vec3f(), 10.0f, 30.0f, 0.1f, duration);
        run(f, 5.0f);
        EXPECT_FALSE(f.isExpired()) << duration;
        EXPECT_NEAR(f.mGain, 30.0f * gFrameTime, 1e-5f);
    }
}

TEST(Force, SpinDriftsWithItsCubeAndCubeGatesEveryKind)
{
    setFrameRate(10.0f);
    Force spin;
    spin.initSpin(osg::Vec3f(0, 0, 0), osg::Vec3f(0, 1, 0), osg::Vec3f(10, 0, 0), 5.0f, 1.0f, 0.0f, 10.0f);
    for (int i = 0; i < 10; ++i)
        spin.update();
    EXPECT_NEAR(spin.mCentre.x(), 10.0f, 1e-4f);
    EXPECT_NEAR(spin.getCube()[0], 5.0f, 1e-4f);
    EXPECT_NEAR(spin.getCube()[3], 15.0f, 1e-4f);

    Force plane;
    plane.initPlane(osg::Vec3f(0, 0, 0), osg::Vec3f(0, 0, 1), osg::Vec3f(), 10.0f, 50.0f, 0.0f, 0.0f);
    plane.update();
    osg::Vec3f pos(10.01f, 0, 2), vel(0, 0, -3);
    float particleSpin = 0.0f;
    plane.apply(pos, vel, particleSpin, 1.0f);
    EXPECT_EQ(vel, osg::Vec3f(0, 0, -3));  // outside the cube
}

TEST(Force, EachKindPushesAParticleItsOwnWay)
{
    setFrameRate(10.0f);
    float particleSpin = 0.0f;

    // Plane: only particles moving toward it and within 5 of it.
    Force plane;
    plane.initPlane(osg::Vec3f(0, 0, 0), osg::Vec3f(0, 0, 1), osg::Vec3f(), 10.0f, 50.0f, 0.0f, 0.0f);
    plane.update();
    osg::Vec3f pos(3, 0, 2), vel(0, 0, -3);
    plane.apply(pos, vel, particleSpin, 1.0f);
    // p = (1, 0, 0); 80 * gain / R = 80 * 5 / 10 = 40; the normal part 3 * 3 * 5 * 0.1.
    EXPECT_NEAR(vel.x(), 40.0f, 1e-3f);
    EXPECT_NEAR(vel.z(), -3.0f + 4.5f, 1e-3f);
    EXPECT_EQ(pos, osg::Vec3f(3, 0, 2));
    osg::Vec3f away(0, 0, 3), far(0, 0, -3);
    osg::Vec3f p2(3, 0, 2), p3(3, 0, 6);
    plane.apply(p2, away, particleSpin, 1.0f);
    plane.apply(p3, far, particleSpin, 1.0f);
    EXPECT_EQ(away, osg::Vec3f(0, 0, 3));
    EXPECT_EQ(far, osg::Vec3f(0, 0, -3));

    // Shockwave: along the radius, never the velocity.
    Force wave;
    wave.initShockwave(osg::Vec3f(), 20.0f, 10.0f, 0.0f, 1.0f);
    wave.update();
    pos.set(5, 0, 0);
    vel.set(1, 2, 3);
    wave.apply(pos, vel, particleSpin, 1.0f);
    EXPECT_EQ(vel, osg::Vec3f(1, 2, 3));
    EXPECT_FLOAT_EQ(pos.y(), 0.0f);
    EXPECT_FLOAT_EQ(pos.z(), 0.0f);
    EXPECT_NE(pos.x(), 5.0f);

    // Spin about +y: a swirl across the axis with a pull toward it.
    Force spin;
    spin.initSpin(osg::Vec3f(), osg::Vec3f(0, 1, 0), osg::Vec3f(), 10.0f, 10.0f, 0.0f, 1.0f);
    spin.update();
    pos.set(5, 0, 0);
    particleSpin = 0.0f;
    spin.apply(pos, vel, particleSpin, 1.0f);
    // a x d = (0, 1, 0) x (5, 0, 0) = (0, 0, -5); w = 1 * (0.75)^4; gain 1.
    const float w = 0.75f * 0.75f * 0.75f * 0.75f;
    EXPECT_NEAR(pos.x(), 5.0f - 0.75f * w, 1e-4f);
    EXPECT_NEAR(pos.z(), -5.0f * w, 1e-4f);
    EXPECT_NEAR(particleSpin, -w, 1e-4f);

    // Spin ring: moves the particle, changes no velocity.
    Force ring;
    ring.initSpinRing(osg::Vec3f(), osg::Vec3f(0, 0, 1), osg::Vec3f(), 20.0f, 10.0f, 0.0f, 1.0f);
    ring.update();
    pos.set(8, 0, 3);
    vel.set(0, 0, 0);
    ring.apply(pos, vel, particleSpin, 1.0f);
    EXPECT_EQ(vel, osg::Vec3f());
    EXPECT_NE(pos, osg::Vec3f(8, 0, 3));
}

TEST(ForceManager, LendsOnlyExpiredUnlinkedForcesAndFreesThemAgain)
{
    setFrameRate(10.0f);
    ForceManager* fm = ForceManager::instance();
    fm->reset();
    ASSERT_EQ(fm->getForces().size(), 6u);
    Connection owners[7];
    for (int i = 0; i < 6; ++i)
    {
        ASSERT_TRUE(fm->getForce(&owners[i]));
        ASSERT_EQ(owners[i].getPeers().size(), 1u);
        // The owner starts its force.
        static_cast<Force*>(owners[i].getFirstPeer())->initShockwave(osg::Vec3f(), 5.0f, 1.0f, 0.0f, 0.5f);
    }
    EXPECT_FALSE(fm->getForce(&owners[6]));
    EXPECT_TRUE(owners[6].getPeers().empty());
    EXPECT_EQ(fm->getForce(), nullptr);

    // An expired force that is still linked stays reserved until the update unlinks it.
    Force* first = static_cast<Force*>(owners[0].getFirstPeer());
    first->setGain(1, -1.0f);
    EXPECT_FALSE(first->isFree());
    for (int i = 0; i < 10; ++i)
        fm->update();
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(owners[i].getPeers().empty());
    EXPECT_NE(fm->getForce(), nullptr);

    // A level clear frees every force at once.
    ASSERT_TRUE(fm->getForce(&owners[0]));
    static_cast<Force*>(owners[0].getFirstPeer())->initPlane(osg::Vec3f(), osg::Vec3f(0, 0, 1), osg::Vec3f(), 5, 1, 0, 0);
    Game* game = freshGame(1);
    (void)game;
    EXPECT_TRUE(owners[0].getPeers().empty());
    for (Force* f : fm->getForces())
        EXPECT_TRUE(f->isFree());
}
