// The walking machinery and the thumper: the support spring and walking
// force, ground probes and contacts, stepping feet, turning, shooting, the
// Extra trick, damage and death.
#include <gtest/gtest.h>

#include <cmath>

#include "player/Ownship.h"
#include "world/EnemyTestSupport.h"
#include "world/Thumper.h"
#include "world/ThumperFoot.h"
#include "world/Xenoblast.h"

namespace
{
const float kDt = 1.0f / 60.0f;

// Flat ground whose top lies at z = 0, from x = -200 to 400.
void addFlatGround()
{
    addTerrainBox(osg::Vec3f(100, 0, -5), osg::Vec3f(600, 60, 10));
}

// A thumper facing +x (roll and facing -90) at `pos`, in play and on screen.
Thumper* placeThumper(const osg::Vec3f& pos)
{
    Thumper* t = placeEnemy<Thumper>(Asset::THUMPER, pos);
    t->mFacing = -90.0f;
    t->mRoll = -90.0f;
    t->mTurnTimer = 100.0f;
    t->updateMatrix();
    return t;
}

// Sets all four contacts to lie `height` below the body on flat scenery.
void setFlatContacts(WalkEntity* w, float height, Entity* on = nullptr)
{
    for (WalkEntity::Contact& c : w->mContacts)
    {
        c.point = w->mPos - osg::Vec3f(0, 0, height);
        c.normal.set(0, 0, 1);
        c.velocity.set(0, 0, 0);
        c.entity = on;
        c.valid = true;
    }
}
} // namespace

TEST(ThumperFoot, HermiteCurveMeetsItsEndsAndLiftsTheStep)
{
    EXPECT_FLOAT_EQ(ThumperFoot::interpolate(2, 0, 5, 0, 0), 2.0f);
    EXPECT_FLOAT_EQ(ThumperFoot::interpolate(2, 0, 5, 0, 1), 5.0f);
    EXPECT_FLOAT_EQ(ThumperFoot::interpolate(2, 0, 5, 0, 0.5f), 3.5f);
    // A step on level ground peaks about 2.2 above it two thirds of the way.
    EXPECT_NEAR(ThumperFoot::interpolate(0, 0, 0, -15, 2.0f / 3.0f), 2.2222f, 1e-4f);
    // Slopes at the ends.
    const float h = 1e-3f;
    EXPECT_NEAR((ThumperFoot::interpolate(1, 3, 4, -2, h) - 1.0f) / h, 3.0f, 0.02f);
    EXPECT_NEAR((4.0f - ThumperFoot::interpolate(1, 3, 4, -2, 1 - h)) / h, -2.0f, 0.02f);
}

TEST(ThumperFoot, StepsToGroundAheadStaysPlantedAndStepsAgainWhenLeftBehind)
{
    enemyWorld();
    addFlatGround();
    osg::ref_ptr<TestEntity> body = new TestEntity(Asset::THUMPER);
    body->mPos.set(0, 0, 2.5f);
    body->mRoll = -90.0f;  // body-local y (forward) is world +x
    body->updateMatrix();
    osg::ref_ptr<ThumperFoot> foot =
        new ThumperFoot(body.get(), osg::Vec3f(1, 1, -1), osg::Vec3f(-4, 4, -2.5f), 1.5f, 8.0f, "");
    body->addChild(foot.get());
    EXPECT_EQ(foot->mState, ThumperFoot::RETURNING);
    EXPECT_EQ(foot->mPhase, ThumperFoot::PLANTED);
    EXPECT_GT(foot->mProgress, 0.5f);
    EXPECT_LE(foot->mProgress, 1.0f);
    EXPECT_GE(foot->mRateFactor, 0.5f);
    EXPECT_LT(foot->mRateFactor, 1.5f);
    EXPECT_EQ(foot->getMatrix().getTrans(), osg::Vec3d(1, 1, -1));
    EXPECT_EQ(foot->mStepSound, "thumper_step");
    EXPECT_FLOAT_EQ(foot->mMaxDistance2, 64.0f);

    osg::Matrixd m = body->getMatrix();
    osg::Matrixf inv;
    inv.invert(osg::Matrixf(m));
    const osg::Vec3f still;
    // The tuck-in finishes within half a second, then the step starts at once.
    int frames = 0;
    while (!foot->update(m, inv, still) && frames < 60)
        ++frames;
    EXPECT_LE(frames, 31);
    EXPECT_EQ(foot->mState, ThumperFoot::STEPPING);
    // Home (-4, 4, -2.5) lies at world (4, 4, 0): on the ground ahead.
    EXPECT_NEAR((foot->mTarget - osg::Vec3f(4, 4, 0)).length(), 0.0f, 1e-3f);
    EXPECT_NEAR((foot->mPosition - osg::Vec3f(1, 1, -1) * m).length(), 0.0f, 1e-3f);

    // The step takes 1 / (1.5 x rate factor) s and lands on the spot.
    frames = 0;
    float highest = -10.0f;
    while (foot->mState == ThumperFoot::STEPPING && frames < 200)
    {
        EXPECT_FALSE(foot->update(m, inv, still));
        highest = std::max(highest, static_cast<float>(foot->getMatrix().getTrans().z()));
        ++frames;
    }
    EXPECT_NEAR(frames, 60.0f / (1.5f * foot->mRateFactor), 1.5f);
    EXPECT_EQ(foot->mState, ThumperFoot::PLANTED);
    EXPECT_EQ(foot->mPhase, ThumperFoot::STEPPING);
    EXPECT_GT(highest, -1.0f);  // lifted above both ends on the way
    EXPECT_EQ(foot->mPosition, foot->mTarget);

    // Planted: it stays where it is in the world while the body moves on.
    body->mPos.set(5, 0, 2.5f);
    body->updateMatrix();
    m = body->getMatrix();
    inv.invert(osg::Matrixf(m));
    EXPECT_FALSE(foot->update(m, inv, still));
    EXPECT_NEAR((osg::Vec3f(foot->getMatrix().getTrans()) * m - osg::Vec3f(4, 4, 0)).length(), 0.0f, 1e-3f);
    // Farther than its reach of 8 from home: a new step, led by the body's motion.
    body->mPos.set(9.5f, 0, 2.5f);
    body->updateMatrix();
    m = body->getMatrix();
    inv.invert(osg::Matrixf(m));
    EXPECT_TRUE(foot->update(m, inv, osg::Vec3f(3, 0, 0)));
    const float lead = 3.0f / (1.5f * foot->mRateFactor);
    EXPECT_NEAR((foot->mTarget - osg::Vec3f(13.5f + lead, 4, 0)).length(), 0.0f, 1e-3f);
}

TEST(ThumperFoot, WithNowhereToLandItTucksInAndRetriesEveryFrame)
{
    enemyWorld();
    osg::ref_ptr<TestEntity> body = new TestEntity(Asset::THUMPER);
    body->mPos.set(0, 0, 500);
    body->updateMatrix();
    osg::ref_ptr<ThumperFoot> foot =
        new ThumperFoot(body.get(), osg::Vec3f(1, 1, -1), osg::Vec3f(-4, 4, -2.5f), 1.5f, 8.0f, "");
    foot->mState = ThumperFoot::PLANTED;
    foot->mPosition.set(0, 0, 0);  // far below: beyond reach
    foot->mSurfaceVelocity.set(0, 0, 0);
    osg::Matrixd m = body->getMatrix();
    osg::Matrixf inv;
    inv.invert(osg::Matrixf(m));
    EXPECT_FALSE(foot->update(m, inv, osg::Vec3f()));
    EXPECT_EQ(foot->mState, ThumperFoot::RETURNING);
    EXPECT_FLOAT_EQ(foot->mProgress, 0.0f);
    EXPECT_NEAR((foot->mPosition - osg::Vec3f(0, 0, -500)).length(), 0.0f, 1e-3f);  // now body-local
    for (int i = 0; i < 70; ++i)
        EXPECT_FALSE(foot->update(m, inv, osg::Vec3f()));
    EXPECT_EQ(foot->mState, ThumperFoot::RETURNING);
    EXPECT_EQ(foot->getMatrix().getTrans(), osg::Vec3d(1, 1, -1));
    // Ground appears: the next frame steps.
    addTerrainBox(osg::Vec3f(0, 0, 490), osg::Vec3f(40, 40, 10));
    EXPECT_TRUE(foot->update(m, inv, osg::Vec3f()));
}

TEST(ThumperFoot, APlantedFootRidesAlongWithItsSurface)
{
    enemyWorld();
    osg::ref_ptr<TestEntity> body = new TestEntity(Asset::THUMPER);
    body->updateMatrix();
    osg::ref_ptr<ThumperFoot> foot =
        new ThumperFoot(body.get(), osg::Vec3f(1, 1, -1), osg::Vec3f(0, 0, -2.5f), 1.5f, 8.0f, "");
    foot->mState = ThumperFoot::PLANTED;
    foot->mPosition.set(1, 0, -2);
    foot->mSurfaceVelocity.set(6, 0, 0);
    osg::Matrixd m = body->getMatrix();
    osg::Matrixf inv;
    inv.invert(osg::Matrixf(m));
    foot->update(m, inv, osg::Vec3f());
    EXPECT_NEAR((foot->mPosition - osg::Vec3f(1.1f, 0, -2)).length(), 0.0f, 1e-5f);
    // In flight, the landing spot follows its surface too.
    foot->mState = ThumperFoot::STEPPING;
    foot->mProgress = 0.0f;
    foot->mTarget.set(3, 0, -2);
    foot->update(m, inv, osg::Vec3f());
    EXPECT_NEAR((foot->mTarget - osg::Vec3f(3.1f, 0, -2)).length(), 0.0f, 1e-5f);
}

TEST(WalkEntity, SupportSpringHandValues)
{
    enemyWorld();
    Thumper* t = placeThumper(osg::Vec3f(0, 0, 10));
    EXPECT_FLOAT_EQ(t->getMass(), 0.8f);
    EXPECT_FLOAT_EQ(t->mRideHeight, 2.5f);

    // Exactly at the ride height: no spring, full damping. Falling at 3:
    // P = 40 x 3 = 120 up; walking force 60 along +x, of which the push
    // below the centre turns 36 into spin.
    setFlatContacts(t, 2.5f);
    t->mVel.set(0, 0, -3);
    t->walkOnTerrain(1.0f, 15.0f, -90.0f, 1500.0f);
    EXPECT_NEAR(t->mVel.z(), -3.0f + 120.0f * kDt / 0.8f, 1e-4f);
    EXPECT_NEAR(t->mVel.x(), 24.0f * kDt / 0.8f, 1e-4f);
    EXPECT_FLOAT_EQ(t->mSupport, 1.0f);

    // Half the ride height too high: full spring (r = 1), no damping.
    setFlatContacts(t, 3.75f);
    t->mVel.set(0, 0, 0);
    t->mYawVel = 0.0f;
    t->walkOnTerrain(1.0f, 15.0f, 90.0f, 1500.0f);
    EXPECT_NEAR(t->mVel.z(), -100.0f * kDt / 0.8f, 1e-4f);
    EXPECT_NEAR(t->mVel.x(), -24.0f * kDt / 0.8f, 1e-4f);  // facing +90 walks -x

    // A gap that this frame's motion closes: both forces are limited to 0.
    setFlatContacts(t, 2.55f);
    t->mVel.set(0, 0, 3);
    t->walkOnTerrain(1.0f, 15.0f, -90.0f, 1500.0f);
    EXPECT_NEAR((t->mVel - osg::Vec3f(0, 0, 3)).length(), 0.0f, 1e-4f);
}

TEST(WalkEntity, SupportComesFromFirmGroundAndWithoutContactsOnlyThePlanePulls)
{
    enemyWorld();
    Thumper* t = placeThumper(osg::Vec3f(0, 0, 10));
    osg::ref_ptr<TestEntity> crate = placeShipStandIn(osg::Vec3f(0, 0, 0), 0x10400000);
    crate->mFlags |= ENTITY_MOVABLE;
    setFlatContacts(t, 2.5f, crate.get());
    t->walkOnTerrain(1.0f, 15.0f, -90.0f, 1500.0f);
    EXPECT_FLOAT_EQ(t->mSupport, 1.0f);  // four movable contacts at 0.25
    t->mContacts[0].valid = t->mContacts[1].valid = false;
    t->walkOnTerrain(1.0f, 15.0f, -90.0f, 1500.0f);
    EXPECT_FLOAT_EQ(t->mSupport, 0.5f);
    t->mContacts[0].valid = true;
    t->mContacts[0].entity = nullptr;
    t->walkOnTerrain(1.0f, 15.0f, -90.0f, 1500.0f);
    EXPECT_FLOAT_EQ(t->mSupport, 1.0f);  // 0.5 + 0.25 + 0.25

    // All contacts lost: nothing but the pull back to the plane.
    t->walkReset();
    t->mVel.set(1, 2, 3);
    t->walkOnTerrain(1.0f, 15.0f, -90.0f, 1500.0f);
    EXPECT_EQ(t->mVel, osg::Vec3f(1, 2, 3));
    EXPECT_FLOAT_EQ(t->mSupport, 0.0f);
    t->mOnGamePlane = false;
    t->mPos.y() = 4.0f;
    t->walkOnTerrain(1.0f, 15.0f, -90.0f, 1500.0f);
    EXPECT_EQ(t->mVel, osg::Vec3f(1, -5, 3));
    t->mPos.y() = -4.0f;
    t->walkOnTerrain(1.0f, 15.0f, -90.0f, 1500.0f);
    EXPECT_EQ(t->mVel, osg::Vec3f(1, 5, 3));
    t->mVel.y() = 9.0f;
    t->walkOnTerrain(1.0f, 15.0f, -90.0f, 1500.0f);
    EXPECT_FLOAT_EQ(t->mVel.y(), 9.0f);
}

TEST(WalkEntity, ProbesFindOneContactAFrameUntilTheGroundIsKnown)
{
    enemyWorld();
    QV_ASSERT_COLLISIONS();
    addFlatGround();
    Thumper* t = placeThumper(osg::Vec3f(0, 0, 2.5f));
    t->walkReset();
    for (int frame = 1; frame <= 4; ++frame)
    {
        t->avoidIntersect(t->mFacing);
        int valid = 0;
        for (const WalkEntity::Contact& c : t->mContacts)
        {
            if (c.valid)
            {
                ++valid;
                EXPECT_NEAR(c.point.z(), 0.0f, 1e-3f);
                EXPECT_NEAR((c.normal - osg::Vec3f(0, 0, 1)).length(), 0.0f, 1e-4f);
                EXPECT_EQ(c.entity, nullptr);
            }
        }
        EXPECT_EQ(valid, frame);
        EXPECT_FLOAT_EQ(t->mProbeTimer, 0.1f);
    }
    // All known and one ahead: no probe until the timer runs out.
    t->avoidIntersect(t->mFacing);
    EXPECT_NEAR(t->mProbeTimer, 0.1f - kDt, 1e-6f);

    // A contact farther than three ride heights is lost.
    t->mPos.x() += 30.0f;
    t->avoidIntersect(t->mFacing);
    EXPECT_FLOAT_EQ(t->mProbeTimer, 0.1f);
    int valid = 0;
    for (const WalkEntity::Contact& c : t->mContacts)
        valid += c.valid ? 1 : 0;
    EXPECT_EQ(valid, 1);

    // Over a void every probe misses; the aim moves on by 5 pi / 8.
    t->mPos.set(0, 0, 800);
    t->walkReset();
    t->mProbeAngle = 1.0f;
    t->avoidIntersect(t->mFacing);
    EXPECT_NEAR(t->mProbeAngle, 1.0f + 2.0f * kDt + 5.0f * osg::PI / 8.0f, 1e-4f);
    for (const WalkEntity::Contact& c : t->mContacts)
        EXPECT_FALSE(c.valid);
}

TEST(Thumper, WalksOnFlatGroundAtRideHeightAndItsFeetStep)
{
    enemyWorld(osg::Vec3f(20, 0, 0));
    QV_ASSERT_COLLISIONS();
    addFlatGround();
    Thumper* t = placeThumper(osg::Vec3f(0, 0, 2.5f));
    t->mShotTimer = 1000.0f;
    int stepStarts = 0;
    int lastState[4];
    for (int k = 0; k < 4; ++k)
        lastState[k] = t->mFeet[k]->mState;
    for (int i = 0; i < 180; ++i)
    {
        stepEntity(t);
        gGame->mUberView[0]->mCameraTarget = t->mPos;
        for (int k = 0; k < 4; ++k)
        {
            if (t->mFeet[k]->mState == ThumperFoot::STEPPING && lastState[k] != ThumperFoot::STEPPING)
                ++stepStarts;
            lastState[k] = t->mFeet[k]->mState;
        }
    }
    EXPECT_NEAR(t->mPos.z(), 2.5f, 0.5f);
    EXPECT_NEAR(t->mVel.x(), 15.0f, 2.0f);
    EXPECT_NEAR(t->mVel.z(), 0.0f, 1.0f);
    EXPECT_GT(t->mPos.x(), 30.0f);
    EXPECT_NEAR(t->mRoll, -90.0f, 1.0f);
    EXPECT_NEAR(t->mYaw, 0.0f, 2.0f);
    EXPECT_FLOAT_EQ(t->mSupport, 1.0f);
    EXPECT_FLOAT_EQ(t->mPos.y(), 0.0f);
    // 45 units in steps that each reach about 8: every foot stepped several times.
    EXPECT_GE(stepStarts, 8);
    EXPECT_GT(t->mStepInterval, 0.0f);
    int planted = 0;
    for (const auto& foot : t->mFeet)
    {
        if (foot->mState == ThumperFoot::PLANTED)
        {
            ++planted;
            EXPECT_NEAR(foot->mPosition.z(), 0.0f, 1e-3f);
        }
        EXPECT_GE(foot->mRateFactor, 0.5f);
        EXPECT_LE(foot->mRateFactor, 1.5f);
    }
    EXPECT_GE(planted, 1);
}

TEST(Thumper, TurnsRoundOnlyWhenTheNearestShipIsBehind)
{
    Game* game = enemyWorld();
    Thumper* t = placeThumper(osg::Vec3f(0, 0, 2.5f));
    Ownship* ship = game->mOwnship[0].get();
    ship->reset();
    // No ship: it keeps its start direction.
    t->mTurnTimer = 0.0f;
    stepEntity(t);
    EXPECT_FLOAT_EQ(t->mFacing, -90.0f);
    EXPECT_GE(t->mTurnTimer, 2.0f - kDt);
    EXPECT_LT(t->mTurnTimer, 4.0f);

    ship->spawn();
    ship->mPos.set(50, 0, 2.5f);  // ahead
    t->mTurnTimer = 0.0f;
    stepEntity(t);
    EXPECT_FLOAT_EQ(t->mFacing, -90.0f);
    ship->mPos.set(-50, 0, 2.5f);  // behind
    t->mTurnTimer = 0.0f;
    const float roll = t->mRoll;
    stepEntity(t);
    EXPECT_FLOAT_EQ(t->mFacing, 90.0f);
    // Either straight on or the long way round through a full turn.
    const float swing = t->mRoll - roll;
    EXPECT_TRUE(std::fabs(swing) < 1.0f || std::fabs(swing - 360.0f) < 1.0f) << swing;

    // Off the plane it turns toward it, overriding the ship.
    t->mOnGamePlane = false;
    t->mPos.y() = 5.0f;
    t->mTurnTimer = 0.0f;
    stepEntity(t);
    EXPECT_FLOAT_EQ(t->mFacing, 180.0f);
    t->mPos.y() = -5.0f;
    t->mVel.y() = 0.0f;
    t->mTurnTimer = 0.0f;
    stepEntity(t);
    EXPECT_FLOAT_EQ(t->mFacing, 0.0f);
    ship->reset();
}

TEST(Thumper, ShootsStraightAtTheShipWithRecoilAndNotWhileOffThePlane)
{
    enemyWorld();
    Thumper* t = placeThumper(osg::Vec3f(0, 0, 50));
    t->shootXenoblast(osg::Vec3f(0, 0, 150));
    Xenoblast* x = newestInPlay<Xenoblast>(Asset::XENOBLAST);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->mPos, osg::Vec3f(0, 0, 50));
    EXPECT_NEAR((x->mVel - osg::Vec3f(0, 0, 24)).length(), 0.0f, 1e-4f);
    EXPECT_NEAR((t->mVel - osg::Vec3f(0, 0, -3)).length(), 0.0f, 1e-4f);  // 24 x 0.1 / 0.8
    gGame->removeEntity(x);

    // The aimed shot: no lead even at a moving ship.
    t->mVel.set(0, 0, 0);
    osg::ref_ptr<TestEntity> ship = placeShipStandIn(osg::Vec3f(100, 0, 50));
    ship->mVel.set(0, 0, 50);
    t->mShotTimer = 0.5f * kDt;
    const unsigned before = inUse(Asset::XENOBLAST);
    stepEntity(t);
    ASSERT_EQ(inUse(Asset::XENOBLAST), before + 1);
    x = newestInPlay<Xenoblast>(Asset::XENOBLAST);
    EXPECT_NEAR(x->mVel.z() / x->mVel.length(), (50.0f - x->mPos.z()) / 100.0f, 0.02f);
    EXPECT_GE(t->mShotTimer, 2.0f);

    // Off the plane the clock stops.
    t->mOnGamePlane = false;
    t->mPos.y() = 20.0f;
    t->mShotTimer = 1.0f;
    stepEntity(t);
    EXPECT_FLOAT_EQ(t->mShotTimer, 1.0f);
}

TEST(Thumper, ShootsAnExtraBehindItOnlyWithAShipInFront)
{
    enemyWorld();
    Thumper* t = placeThumper(osg::Vec3f(0, 0, 50));
    t->mShotTimer = 1000.0f;
    osg::ref_ptr<TestEntity> extra = placeShipStandIn(osg::Vec3f(-5, 0, 50), 0x10400000);
    // No ship: nothing, and the next look is 2 x (4 - difficulty) s away.
    t->mExtraCheckTimer = 0.0f;
    const unsigned before = inUse(Asset::XENOBLAST);
    stepEntity(t);
    EXPECT_EQ(inUse(Asset::XENOBLAST), before);
    EXPECT_FLOAT_EQ(t->mExtraCheckTimer, 6.0f);

    osg::ref_ptr<TestEntity> ship = placeShipStandIn(osg::Vec3f(60, 0, 50));
    t->mExtraCheckTimer = 0.0f;
    t->mVel.set(0, 0, 0);
    stepEntity(t);
    ASSERT_EQ(inUse(Asset::XENOBLAST), before + 1);
    Xenoblast* x = newestInPlay<Xenoblast>(Asset::XENOBLAST);
    EXPECT_LT(x->mVel.x(), -23.0f);  // at the Extra
    EXPECT_FLOAT_EQ(t->mWalkPause, 0.5f);
    EXPECT_GE(t->mShotTimer, 1.0f);
    EXPECT_LT(t->mShotTimer, 1.5f);
    // Only once per check interval.
    stepEntity(t);
    EXPECT_EQ(inUse(Asset::XENOBLAST), before + 1);

    // A ship to the side does not count.
    ship->mPos.set(0, 0, 110);
    gGame->regridEntity(ship.get());
    t->mExtraCheckTimer = 0.0f;
    stepEntity(t);
    EXPECT_EQ(inUse(Asset::XENOBLAST), before + 1);
}

TEST(Thumper, ResetAndTheSharedDamageRuleAtTen)
{
    enemyWorld();
    Thumper* t = placeThumper(osg::Vec3f(0, 0, 50));
    EXPECT_FLOAT_EQ(t->mHealth, 10.0f);
    EXPECT_EQ(t->mScoreValue, 100);
    EXPECT_EQ(t->getNodeMask(), 0x30004000u);
    EXPECT_TRUE(t->isMovable());
    EXPECT_FLOAT_EQ(t->mExtraCheckTimer, 5.0f);
    for (const auto& foot : t->mFeet)
        EXPECT_EQ(foot->getParent(0), t);
    // The start direction is random per reset.
    bool left = false, right = false;
    for (int i = 0; i < 20; ++i)
    {
        t->reset();
        left |= t->mFacing == -90.0f;
        right |= t->mFacing == 90.0f;
    }
    EXPECT_TRUE(left && right);

    t->damage(4.0f, osg::Vec3f(), osg::Vec3f(), nullptr);
    EXPECT_FLOAT_EQ(t->mHealth, 6.0f);
    EXPECT_TRUE(t->isInPlay());
    t->damage(6.0f, osg::Vec3f(), osg::Vec3f(), nullptr);
    EXPECT_FALSE(t->isInPlay());
}
