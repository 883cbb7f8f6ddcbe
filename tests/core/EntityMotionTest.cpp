#include "core/Entity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "world/WorldTestSupport.h"

namespace
{
// A movable body of a chosen mass; not rolling unless asked.
class Body : public TestEntity
{
public:
    explicit Body(float mass = 1.0f, bool rolling = false) : mMass(mass)
    {
        mFlags = ENTITY_MOVABLE | (rolling ? ENTITY_ROLLING : 0u);
    }
    float getMass() override { return mMass; }
    float mMass;
};

const float kRates[] = {60.0f, 10.0f};
} // namespace

TEST(EntityMotion, DragPullsTowardTheReferenceVelocity)
{
    for (float fps : kRates)
    {
        setFrameRate(fps);
        osg::ref_ptr<Body> e = new Body;
        e->mVel.set(13, 0, 0);
        e->mRefVel.set(3, 0, 0);
        EXPECT_FLOAT_EQ(e->drag(0.0f), 10.0f);
        EXPECT_EQ(e->mVel, osg::Vec3f(13, 0, 0));
        // s = 10: it loses s^2 * k * dt = 100 * 0.01 * dt.
        const float s = e->drag(0.01f);
        EXPECT_NEAR(s, 10.0f - 1.0f / fps, 1e-4f);
        EXPECT_NEAR(e->mVel.x(), 3.0f + s, 1e-4f);
        // Never past the reference velocity, however strong the drag.
        EXPECT_FLOAT_EQ(e->drag(1000.0f), 0.0f);
        EXPECT_EQ(e->mVel, e->mRefVel);
    }
}

TEST(EntityMotion, SpeedLimits)
{
    osg::ref_ptr<Body> e = new Body;
    e->mVel.set(30, 0, 40);
    EXPECT_FLOAT_EQ(e->capSpeed(100.0f), 50.0f);
    EXPECT_FLOAT_EQ(e->capSpeed(10.0f), 10.0f);
    EXPECT_NEAR(e->mVel.x(), 6.0f, 1e-5f);
    EXPECT_NEAR(e->mVel.z(), 8.0f, 1e-5f);
    EXPECT_FLOAT_EQ(e->changeVelocityWithSpeedLimit(osg::Vec3f(-6, 0, 0), 500.0f), 8.0f);
    EXPECT_FLOAT_EQ(e->changeVelocityWithSpeedLimit(osg::Vec3f(0, 0, 1000), 500.0f), 500.0f);
    EXPECT_NEAR(e->mVel.length(), 500.0f, 1e-3f);
}

TEST(EntityMotion, AnglesWrapWithoutLooping)
{
    osg::ref_ptr<Body> e = new Body;
    setFrameRate(5.0f);
    float a = 170.0f;
    e->updateAngle(a, 100.0f);
    EXPECT_FLOAT_EQ(a, -170.0f);
    setFrameRate(60.0f);
    a = 170.0f;
    e->updateAngle(a, 100.0f);
    EXPECT_NEAR(a, 171.6667f, 1e-3f);
    a = -190.0f;
    e->updateAngle(a, 0.0f);
    EXPECT_FLOAT_EQ(a, 170.0f);
    a = 1e30f;
    e->updateAngle(a, 0.0f);
    EXPECT_GE(a, -180.0f);
    EXPECT_LE(a, 180.0f);
    a = std::numeric_limits<float>::infinity();
    e->updateAngle(a, 0.0f);
    EXPECT_EQ(a, 0.0f);
    a = 10.0f;
    e->updateAngle(a, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(a, 0.0f);
}

TEST(EntityMotion, RateLimitedTurnNeverStepsPastTheTargetInOneFrame)
{
    osg::ref_ptr<Body> e = new Body;
    for (float fps : kRates)
    {
        setFrameRate(fps);
        const float dt = gFrameTime;
        const float maxRate = 180.0f, maxAccel = 360.0f;
        // The braking margin: a step that would pass the target lands this close to it.
        const float b = 0.125f * maxAccel * dt * dt;
        for (float target : {90.0f, -135.0f, 179.0f})
        {
            float angle = -170.0f, rate = 0.0f;
            float error = std::remainder(target - angle, 360.0f);
            for (int i = 0; i < 200; ++i)
            {
                e->updateAngleVelocityWithLimits(angle, rate, target, maxRate, maxAccel);
                EXPECT_LE(std::fabs(rate), maxRate + 1e-3f);
                e->updateAngle(angle, rate);
                const float next = std::remainder(target - angle, 360.0f);
                // The way round is the short one, and no frame jumps over the target.
                if (next * error < 0.0f)
                {
                    EXPECT_LE(std::fabs(next), b + 1e-3f) << fps << " " << target << " frame " << i;
                }
                error = next;
            }
            EXPECT_LE(std::fabs(error), 2.0f * b + 1e-3f) << fps << " " << target;
        }
    }
    // No frame time: nothing to step, no division by zero.
    gFrameTime = 0.0f;
    float rate = 5.0f;
    e->updateAngleVelocityWithLimits(0.0f, rate, 90.0f, 180.0f, 360.0f);
    EXPECT_EQ(rate, 5.0f);
}

TEST(EntityMotion, DifficultyScalesEnemyIntervals)
{
    Game* game = freshGame(1);
    osg::ref_ptr<Body> e = new Body;
    game->mDifficulty = 3;
    EXPECT_FLOAT_EQ(e->getStandardTimeBetweenSeekers(), 3.0f);
    EXPECT_FLOAT_EQ(e->getXenoblastSpeed(), 32.0f);
    game->mDifficulty = 0;
    EXPECT_FLOAT_EQ(e->getStandardTimeBetweenSeekers(), 7.5f);
    EXPECT_FLOAT_EQ(e->getXenoblastSpeed(), 20.0f);
    for (int i = 0; i < 100; ++i)
    {
        const float t = e->getStandardTimeBetweenXenoblasts();
        EXPECT_GE(t, 2.5f);
        EXPECT_LT(t, 5.0f);
        const float v = e->getStandardTimeBetweenVacuBursts();
        EXPECT_GE(v, 6.0f);
        EXPECT_LT(v, 12.0f);
    }
    EXPECT_FLOAT_EQ(e->computeAccel(10.0f, 0.0f, 2.0f), 5.0f);
    game->mDifficulty = 1;
}

TEST(EntityMotion, ForcesAndImpulses)
{
    for (float fps : kRates)
    {
        setFrameRate(fps);
        const float dt = gFrameTime;
        osg::ref_ptr<Body> light = new Body(1.0f), heavy = new Body(3.0f);
        osg::ref_ptr<TestEntity> wall = new TestEntity;

        light->applyImpulse(osg::Vec3f(2, 0, 0));
        EXPECT_FLOAT_EQ(light->mVel.x(), 2.0f);
        wall->applyImpulse(osg::Vec3f(2, 0, 0));
        wall->applyForce(osg::Vec3f(2, 0, 0));
        EXPECT_EQ(wall->mVel, osg::Vec3f());

        // Action and reaction, split by mass.
        light->mVel.set(0, 0, 0);
        light->applyForce(osg::Vec3f(8, 0, 0), heavy.get());
        EXPECT_NEAR(light->mVel.x(), 6.0f * dt, 1e-5f);
        EXPECT_NEAR(heavy->mVel.x(), -2.0f * dt / 3.0f, 1e-5f);
        // Against something that cannot move, the mover takes it all...
        light->mVel.set(0, 0, 0);
        light->applyForce(osg::Vec3f(8, 0, 0), wall.get());
        EXPECT_NEAR(light->mVel.x(), 8.0f * dt, 1e-5f);
        // ...and a fixed entity pushes the other side only.
        heavy->mVel.set(0, 0, 0);
        wall->applyForce(osg::Vec3f(9, 0, 0), heavy.get());
        EXPECT_NEAR(heavy->mVel.x(), -3.0f * dt, 1e-5f);

        // Off centre, a force turns the body about y.
        light->mVel.set(0, 0, 0);
        light->mYawVel = 0.0f;
        light->applyForce(osg::Vec3f(0, 0, 10), osg::Vec3f(2, 0, 0));
        // d = (1, 0, 0): t = 0.6 * (0 - 10 * 1) = -6; linear (0,0,10) - t * (0, 0, -1) = (0, 0, 4).
        EXPECT_NEAR(light->mVel.z(), 4.0f * dt, 1e-5f);
        EXPECT_NEAR(light->mYawVel, 57.29578f * -6.0f * dt / 2.0f, 1e-3f);

        // The point-and-other form leaves the pair's momentum unchanged.
        light->mVel.set(1, 0, 2);
        heavy->mVel.set(-1, 0, 0);
        const osg::Vec3f before = light->mVel * 1.0f + heavy->mVel * 3.0f;
        light->applyForce(osg::Vec3f(5, 0, 7), osg::Vec3f(0, 0, 3), heavy.get());
        const osg::Vec3f after = light->mVel * 1.0f + heavy->mVel * 3.0f;
        EXPECT_NEAR((after - before).length(), 0.0f, 1e-5f);
        EXPECT_NE(light->mVel, osg::Vec3f(1, 0, 2));
    }
}

TEST(EntityMotion, TerrainBounceReflectsTheNormalPartByElasticity)
{
    for (float fps : kRates)
    {
        setFrameRate(fps);
        osg::ref_ptr<Body> e = new Body;
        e->mVel.set(-10, 0, 5);
        e->mRollVel = 100.0f;
        // The normal loses its y part and is normalised in the plane.
        EXPECT_TRUE(e->bounce(osg::Vec3f(2, 1, 0), osg::Vec3f(-1, 0, 0), nullptr));
        // dv = (20, 0, -10): normal part 20 * 0.8; tangential part cut to 8 dt.
        EXPECT_NEAR(e->mVel.x(), 6.0f, 1e-4f);
        EXPECT_NEAR(e->mVel.z(), 5.0f - 8.0f / fps, 1e-4f);
        EXPECT_NEAR(e->mRollVel, 100.0f * (1.0f - 3.0f / fps), 1e-3f);
        // Moving away from the surface: no bounce.
        const osg::Vec3f away = e->mVel;
        EXPECT_FALSE(e->bounce(osg::Vec3f(1, 0, 0), osg::Vec3f(-1, 0, 0), nullptr));
        EXPECT_EQ(e->mVel, away);
    }
}

TEST(EntityMotion, RollingBounceTurnsPartOfTheImpulseIntoSpin)
{
    setFrameRate(10.0f);
    osg::ref_ptr<Body> e = new Body(1.0f, true);
    e->mVel.set(0, 0, -10);
    // Contact on the right side, surface facing up: c = |u . n| = 0.
    EXPECT_TRUE(e->bounce(osg::Vec3f(0, 0, 1), osg::Vec3f(1, 0, 0), nullptr));
    // w = 20 * 0.8 along z; the body keeps 0.4 of it and 0.6 becomes spin.
    EXPECT_NEAR(e->mVel.z(), -10.0f + 0.4f * 16.0f, 1e-4f);
    // u.z * q.x - u.x * q.z = -9.6 < 0: the yaw rate falls.
    EXPECT_NEAR(e->mYawVel, -57.29578f * 9.6f, 1e-2f);

    // Straight below the centre the whole impulse stays linear.
    osg::ref_ptr<Body> f = new Body(1.0f, true);
    f->mVel.set(0, 0, -10);
    EXPECT_TRUE(f->bounce(osg::Vec3f(0, 0, 1), osg::Vec3f(0, 0, -1), nullptr));
    EXPECT_NEAR(f->mVel.z(), 6.0f, 1e-4f);
    EXPECT_FLOAT_EQ(f->mYawVel, 0.0f);
}

TEST(EntityMotion, BodiesExchangeMomentumAndPlatformsCarry)
{
    setFrameRate(60.0f);
    osg::ref_ptr<Body> a = new Body, b = new Body;
    a->mVel.set(10, 0, 0);
    // b's surface faces back at a.
    EXPECT_TRUE(a->bounce(osg::Vec3f(-1, 0, 0), osg::Vec3f(1, 0, 0), b.get()));
    // Elasticity 0.8 on both: a keeps 10 - 0.8 * 10, b gets 0.8 * 10.
    EXPECT_NEAR(a->mVel.x(), 2.0f, 1e-4f);
    EXPECT_NEAR(b->mVel.x(), 8.0f, 1e-4f);
    EXPECT_FALSE(a->bounce(osg::Vec3f(-1, 0, 0), osg::Vec3f(1, 0, 0), b.get()));

    // A fixed platform that rose one unit this frame lifts what rests on it.
    osg::ref_ptr<TestEntity> lift = new TestEntity;
    lift->mPrevMatrix = osg::Matrixf::translate(0, 0, 0);
    lift->setMatrix(osg::Matrix::translate(0, 0, 1));
    lift->mMotionState = 2;
    osg::ref_ptr<Body> rider = new Body;
    EXPECT_TRUE(rider->bounce(osg::Vec3f(0, 0, 1), osg::Vec3f(0, 0, 0), lift.get()));
    EXPECT_NEAR(rider->mVel.z(), 2.0f * 60.0f * 0.8f, 1e-2f);
}

TEST(EntityMotion, MotionMatrixIsComputedOnceAFrame)
{
    setFrameRate(10.0f);
    osg::ref_ptr<TestEntity> e = new TestEntity;
    e->setMatrix(osg::Matrix::translate(5, 0, 0));
    EXPECT_EQ(e->mMotionState, 1);
    EXPECT_TRUE(e->getDiffMatrix().isIdentity());

    e->mPrevMatrix = osg::Matrixf::translate(5, 0, 0);
    e->setMatrix(osg::Matrix::rotate(osg::PI_2, osg::Y_AXIS) * osg::Matrix::translate(6, 0, 0));
    e->mMotionState = 2;
    const osg::Matrixf diff = e->getDiffMatrix();
    EXPECT_EQ(e->mMotionState, 3);
    // A point on the body at world (5, 0, 1) now sits at (7, 0, 0).
    EXPECT_NEAR((e->getPointDiff(osg::Vec3f(5, 0, 1)) - osg::Vec3f(2, 0, -1)).length(), 0.0f, 1e-5f);
    EXPECT_NEAR((e->getPointVelocity(osg::Vec3f(5, 0, 1)) - osg::Vec3f(20, 0, -10)).length(), 0.0f, 1e-3f);
    // Cached: a later move in the same frame is not seen.
    e->setMatrix(osg::Matrix::translate(100, 0, 0));
    EXPECT_EQ(e->getDiffMatrix(), diff);

    e->mMotionState = 0;
    EXPECT_EQ(e->getPointVelocity(osg::Vec3f(1, 2, 3)), osg::Vec3f());
}
