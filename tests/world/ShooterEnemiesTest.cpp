// The cannon and its xenoblast, the flybot and its seeker: aiming and firing
// cadence, flight, homing and turning limits, damage and death.
#include <gtest/gtest.h>

#include <cmath>

#include "render/Light.h"
#include "render/ParticleManager.h"
#include "render/ParticleSystem.h"
#include "world/Cannon.h"
#include "world/EnemyTestSupport.h"
#include "world/Flybot.h"
#include "world/Seeker.h"
#include "world/Xenoblast.h"

namespace
{
const float kDt = 1.0f / 60.0f;

// The angle between two vectors, degrees.
float angleBetween(const osg::Vec3f& a, const osg::Vec3f& b)
{
    const float c = (a * b) / (a.length() * b.length());
    return std::acos(std::max(-1.0f, std::min(1.0f, c))) * 57.29578f;
}
} // namespace

TEST(Cannon, ResetGivesFullHealthStaticBodyAndAHalfIntervalClock)
{
    enemyWorld();
    for (int difficulty = 0; difficulty < 4; ++difficulty)
    {
        gGame->mDifficulty = difficulty;
        Cannon* c = static_cast<Cannon*>(Supplier::instance()->get(Asset::CANNON));
        EXPECT_FLOAT_EQ(c->mHealth, 25.0f);
        EXPECT_EQ(c->mScoreValue, 150);
        EXPECT_EQ(c->getNodeMask(), 0x30004000u);
        EXPECT_EQ(c->mMotionState, 0);
        const float b = (5.0f - difficulty) * 0.5f;
        EXPECT_GE(c->mShotTimer, b * 0.5f);
        EXPECT_LT(c->mShotTimer, b);
        Supplier::instance()->release(c);
    }
}

TEST(Cannon, FiresFromItsMuzzleLeadingAMovingShip)
{
    enemyWorld(osg::Vec3f(0, 0, 0));
    // A cannon hanging from a ceiling (yaw 180): its muzzle (0, 0, 3) lies at z = -3.
    Cannon* c = placeEnemy<Cannon>(Asset::CANNON, osg::Vec3f(0, 0, 0), 180.0f);
    osg::ref_ptr<TestEntity> ship = placeShipStandIn(osg::Vec3f(200, 0, -3));
    ship->mVel.set(0, 0, 10);

    osg::Vec3f expected;
    ASSERT_TRUE(gGame->getPredictiveUnobstructedVectorToNearestEntityWithinRange(osg::Vec3f(0, 0, -3), expected,
                                                                                 24.0f, 500.0f, 0x1000f));
    c->mShotTimer = 0.5f * kDt;
    const unsigned before = inUse(Asset::XENOBLAST);
    stepEntity(c);
    ASSERT_EQ(inUse(Asset::XENOBLAST), before + 1);
    Xenoblast* shot = newestInPlay<Xenoblast>(Asset::XENOBLAST);
    ASSERT_NE(shot, nullptr);
    EXPECT_NEAR((shot->mPos - osg::Vec3f(0, 0, -3)).length(), 0.0f, 1e-4f);
    EXPECT_NEAR(shot->mVel.length(), 24.0f, 1e-3f);  // 20 x (1 + 0.2 x difficulty 1)
    EXPECT_NEAR((shot->mVel - expected).length(), 0.0f, 1e-3f);
    EXPECT_GT(shot->mVel.z(), 0.0f);  // led upward, where the ship is going
    EXPECT_FLOAT_EQ(shot->mHealth, 10.0f);
    EXPECT_FLOAT_EQ(shot->mSize, 1.0f);
    // The next shot comes 2-4 s later at difficulty 1; the cannon never moves.
    EXPECT_GE(c->mShotTimer, 2.0f);
    EXPECT_LT(c->mShotTimer, 4.0f);
    EXPECT_EQ(c->mPos, osg::Vec3f(0, 0, 0));
    EXPECT_EQ(c->mVel, osg::Vec3f(0, 0, 0));
}

TEST(Cannon, FiresStraightWhenNoLeadSolutionAndKeepsNoShotWithoutTarget)
{
    enemyWorld();
    Cannon* c = placeEnemy<Cannon>(Asset::CANNON, osg::Vec3f(0, 0, 0));
    // A ship racing away faster than a shot can fly: no intercept, but in sight.
    osg::ref_ptr<TestEntity> ship = placeShipStandIn(osg::Vec3f(300, 0, 3));
    ship->mVel.set(100, 0, 0);
    c->mShotTimer = 0.0f;
    stepEntity(c);
    Xenoblast* shot = newestInPlay<Xenoblast>(Asset::XENOBLAST);
    ASSERT_NE(shot, nullptr);
    EXPECT_NEAR((shot->mVel - osg::Vec3f(24, 0, 0)).length(), 0.0f, 1e-3f);

    // No ship within 500: the clock still restarts and no shot is kept back.
    gGame->removeEntity(ship.get());
    gGame->removeEntity(shot);
    gGame->removeExpiredEntities();
    const unsigned before = inUse(Asset::XENOBLAST);
    c->mShotTimer = 0.0f;
    stepEntity(c);
    EXPECT_EQ(inUse(Asset::XENOBLAST), before);
    EXPECT_GE(c->mShotTimer, 2.0f);
    placeShipStandIn(osg::Vec3f(600, 0, 3));  // beyond 500
    c->mShotTimer = 0.0f;
    stepEntity(c);
    EXPECT_EQ(inUse(Asset::XENOBLAST), before);
}

TEST(Cannon, SleepsWhileOffEveryViewAndDoesNotSeeThroughTerrain)
{
    enemyWorld(osg::Vec3f(900, 0, 900));
    Cannon* c = placeEnemy<Cannon>(Asset::CANNON, osg::Vec3f(0, 0, 0));
    placeShipStandIn(osg::Vec3f(100, 0, 3));
    c->mShotTimer = 0.01f;
    stepEntity(c);
    EXPECT_FLOAT_EQ(c->mShotTimer, 0.01f);  // never seen: no update at all

    gGame->mUberView[0]->mCameraTarget.set(0, 0, 0);
    addTerrainBox(osg::Vec3f(50, 0, 3), osg::Vec3f(4, 50, 50));
    const unsigned before = inUse(Asset::XENOBLAST);
    c->mShotTimer = 0.0f;
    stepEntity(c);
    EXPECT_EQ(inUse(Asset::XENOBLAST), before);
    EXPECT_GT(c->mShotTimer, 0.0f);
}

TEST(Cannon, SharedDamageRuleHurtsThenKillsAtExactlyZero)
{
    enemyWorld();
    Cannon* c = placeEnemy<Cannon>(Asset::CANNON, osg::Vec3f(10, 0, 10));
    c->damage(10.0f, osg::Vec3f(10, 0, 12), osg::Vec3f(0, 0, -1), nullptr);
    EXPECT_FLOAT_EQ(c->mHealth, 15.0f);
    EXPECT_TRUE(c->isInPlay());
    EXPECT_GT(c->mDamageFlash, 0.0f);
    QV_ASSERT_COLLISIONS();
    // Exactly zero left is a kill: out of play, and the blast throws debris.
    const unsigned debris = inUse(Asset::DEBRIS);
    c->damage(15.0f, osg::Vec3f(10, 0, 12), osg::Vec3f(0, 0, -1), nullptr);
    EXPECT_FLOAT_EQ(c->mHealth, 0.0f);
    EXPECT_FALSE(c->isInPlay());
    const unsigned afterKill = inUse(Asset::DEBRIS);
    EXPECT_GE(afterKill, debris + 3);
    // A wreck hit again in the same frame does not blow up a second time.
    c->damage(5.0f, osg::Vec3f(), osg::Vec3f(), nullptr);
    EXPECT_EQ(inUse(Asset::DEBRIS), afterKill);
}

TEST(Xenoblast, FliesStraightLeavingATrailOneUnitApartAndFizzlesAfterTenSeconds)
{
    enemyWorld();
    setFrameRate(64.0f);  // exact binary steps, so the carried trail is exact
    Xenoblast* x = static_cast<Xenoblast*>(Supplier::instance()->get(Asset::XENOBLAST));
    x->init(osg::Vec3f(0, 0, 100), osg::Vec3f(32, 0, 0), 1.0f);
    gGame->addEntity(x);
    EXPECT_EQ(x->getNodeMask(), 0x10008000u);
    EXPECT_TRUE(x->isMovable());
    EXPECT_FALSE(x->isFlagSet(ENTITY_ROLLING));
    EXPECT_FLOAT_EQ(x->getMass(), 0.1f);
    EXPECT_FLOAT_EQ(x->getElasticity(), 1.0f);
    ASSERT_NE(Xenoblast::mParticleSystem, nullptr);
    Xenoblast::mParticleSystem->clear();

    // 0.5 units a frame: a puff on every other frame, the remainder carried.
    int puffs[4];
    for (int& p : puffs)
    {
        const int before = Xenoblast::mParticleSystem->getNumParticles();
        stepEntity(x);
        p = Xenoblast::mParticleSystem->getNumParticles() - before;
        EXPECT_GT(x->mTrailDistance, -1.0f);
        EXPECT_LE(x->mTrailDistance, 0.0f);
    }
    EXPECT_EQ(puffs[0] + puffs[1] + puffs[2] + puffs[3], 2);
    EXPECT_EQ(puffs[0], 1);
    EXPECT_EQ(puffs[1], 0);
    // No gravity and no drag.
    EXPECT_NEAR((x->mPos - osg::Vec3f(2, 0, 100)).length(), 0.0f, 1e-4f);
    EXPECT_EQ(x->mVel, osg::Vec3f(32, 0, 0));
    // Scale by size then translation, no rotation.
    EXPECT_EQ(x->getMatrix(), osg::Matrix::translate(x->mPos));

    // A fast shot lays several puffs a frame.
    x->mVel.set(160, 0, 0);  // 2.5 units a frame
    const int before = Xenoblast::mParticleSystem->getNumParticles();
    stepEntity(x);
    EXPECT_EQ(Xenoblast::mParticleSystem->getNumParticles() - before, 3);

    // The life runs out silently: no burst.
    x->mVel.set(0, 0, 0);
    x->mHealth = 1.5f * gFrameTime;
    stepEntity(x);
    EXPECT_TRUE(x->isInPlay());
    stepEntity(x);
    EXPECT_FALSE(x->isInPlay());
}

TEST(Xenoblast, AShotAtTheMuzzleSitsStillAndAnyDamageBurstsIt)
{
    enemyWorld();
    Xenoblast* x = static_cast<Xenoblast*>(Supplier::instance()->get(Asset::XENOBLAST));
    x->init(osg::Vec3f(5, 0, 5), osg::Vec3f(0, 0, 0), 1.0f);
    gGame->addEntity(x);
    for (int i = 0; i < 30; ++i)
        stepEntity(x);
    EXPECT_EQ(x->mPos, osg::Vec3f(5, 0, 5));
    EXPECT_TRUE(x->isInPlay());
    x->damage(0.0f, osg::Vec3f(), osg::Vec3f(), nullptr);
    EXPECT_FALSE(x->isInPlay());
}

TEST(Xenoblast, HitsShipsAndTerrainButPassesThroughEnemies)
{
    enemyWorld();
    QV_ASSERT_COLLISIONS();
    osg::ref_ptr<TestEntity> enemy = placeShipStandIn(osg::Vec3f(10, 0, 0), 0x10004000);
    osg::ref_ptr<TestEntity> ship = placeShipStandIn(osg::Vec3f(20, 0, 0));
    Xenoblast* x = static_cast<Xenoblast*>(Supplier::instance()->get(Asset::XENOBLAST));
    x->init(osg::Vec3f(0, 0, 0), osg::Vec3f(240, 0, 0), 1.0f);  // 4 units a frame
    gGame->addEntity(x);
    for (int i = 0; i < 6 && x->isInPlay(); ++i)
        stepEntity(x);
    EXPECT_FALSE(x->isInPlay());
    EXPECT_GT(x->mPos.x(), 12.0f);  // went through the enemy's body
    EXPECT_LT(x->mPos.x(), 19.0f);  // stopped at the ship's

    Xenoblast* y = static_cast<Xenoblast*>(Supplier::instance()->get(Asset::XENOBLAST));
    addTerrainBox(osg::Vec3f(0, 0, -20), osg::Vec3f(50, 50, 4));
    y->init(osg::Vec3f(0, 0, -10), osg::Vec3f(0, 0, -240), 1.0f);
    gGame->addEntity(y);
    for (int i = 0; i < 6 && y->isInPlay(); ++i)
        stepEntity(y);
    EXPECT_FALSE(y->isInPlay());
}

TEST(Flybot, WandersAtCruiseSpeedWithoutTargetAndAcceleratesAtForty)
{
    enemyWorld();
    Flybot* f = placeEnemy<Flybot>(Asset::FLYBOT, osg::Vec3f(0, 0, 0));
    EXPECT_FLOAT_EQ(f->mHealth, 20.0f);
    EXPECT_EQ(f->mScoreValue, 150);
    EXPECT_FLOAT_EQ(f->mShotTimer, 3.0f);  // half of (5 - 1) x 1.5
    stepEntity(f);
    EXPECT_NEAR(f->mDesiredVelocity.length(), 20.0f, 1e-4f);
    EXPECT_FLOAT_EQ(f->mDesiredVelocity.y(), 0.0f);
    EXPECT_GE(f->mWanderTimer, 0.5f - kDt);
    EXPECT_LT(f->mWanderTimer, 1.0f);
    // Constant thrust of 40 toward the desired velocity, mass 1.
    EXPECT_NEAR(f->mVel.length(), 40.0f * kDt, 1e-4f);
    EXPECT_LT(angleBetween(f->mVel, f->mDesiredVelocity), 0.01f);
    EXPECT_EQ(f->mMotionState, 2);
    // Re-chosen every half second to a second.
    int choices = 0;
    osg::Vec3f last = f->mDesiredVelocity;
    for (int i = 0; i < 120; ++i)
    {
        stepEntity(f);
        if (f->mDesiredVelocity != last)
            ++choices;
        last = f->mDesiredVelocity;
    }
    EXPECT_GE(choices, 2);
    EXPECT_LE(choices, 4);
}

TEST(Flybot, KeepsBetweenTwentyFiveAndFiftyUnitsFromTheShip)
{
    enemyWorld();
    Flybot* f = placeEnemy<Flybot>(Asset::FLYBOT, osg::Vec3f(0, 0, 0));
    osg::ref_ptr<TestEntity> ship = placeShipStandIn(osg::Vec3f(10, 0, 0));
    for (int trial = 0; trial < 20; ++trial)
    {
        // Near: back off (the random part is at most 0.5 against the unit pull).
        ship->mPos.set(10, 0, 0);
        gGame->regridEntity(ship.get());
        f->mWanderTimer = 0.0f;
        f->mPos.set(0, 0, 0);
        stepEntity(f);
        EXPECT_LT(f->mDesiredVelocity.x(), 0.0f);
        // Far: close in.
        ship->mPos.set(80, 0, 0);
        gGame->regridEntity(ship.get());
        f->mWanderTimer = 0.0f;
        f->mPos.set(0, 0, 0);
        stepEntity(f);
        EXPECT_GT(f->mDesiredVelocity.x(), 0.0f);
        // Exactly at 25 and at 50: circle, across the line to the ship.
        for (float d : {25.0f, 50.0f})
        {
            ship->mPos.set(d, 0, 0);
            gGame->regridEntity(ship.get());
            f->mWanderTimer = 0.0f;
            f->mPos.set(0, 0, 0);
            f->mVel.set(0, 0, 0);
            stepEntity(f);
            EXPECT_GE(std::fabs(f->mDesiredVelocity.z()), std::fabs(f->mDesiredVelocity.x()) - 1e-3f) << d;
        }
    }
}

TEST(Flybot, FeelersTurnTheCourseAwayFromScenery)
{
    enemyWorld();
    QV_ASSERT_COLLISIONS();
    Flybot* f = placeEnemy<Flybot>(Asset::FLYBOT, osg::Vec3f(0, 0, 0));
    // A wall 4 units to the right, short in z so only the +x feeler meets it.
    addTerrainBox(osg::Vec3f(14, 0, 0), osg::Vec3f(20, 50, 4));
    f->mWanderTimer = 10.0f;
    f->mDesiredVelocity.set(20, 0, 0);
    f->mProbeAngle = 6.28319f - 1.0f;  // the next frame's first feeler points along +x
    stepEntity(f);
    EXPECT_NEAR(f->mProbeAngle, 0.0f, 1e-4f);
    // h = (4, 0, 0), s = 80: (20, 0, 0) - 160 along x, capped back to 20.
    EXPECT_NEAR((f->mDesiredVelocity - osg::Vec3f(-20, 0, 0)).length(), 0.0f, 1e-3f);
    EXPECT_LT(f->mVel.x(), 0.0f);
    // A course away from the wall is left alone.
    f->mPos.set(0, 0, 0);
    f->mDesiredVelocity.set(-20, 0, 0);
    f->mProbeAngle = 6.28319f - 1.0f;
    stepEntity(f);
    EXPECT_NEAR((f->mDesiredVelocity - osg::Vec3f(-20, 0, 0)).length(), 0.0f, 1e-3f);
}

TEST(Flybot, LaunchesSeekersFortyFiveDegreesOffTheShipWithRecoil)
{
    enemyWorld();
    Flybot* f = placeEnemy<Flybot>(Asset::FLYBOT, osg::Vec3f(0, 0, 0));
    placeShipStandIn(osg::Vec3f(100, 0, 0));
    f->mWanderTimer = 10.0f;
    f->mDesiredVelocity.set(0, 0, 0);  // no thrust: it stays at the origin
    f->mShotTimer = 0.5f * kDt;
    const unsigned before = inUse(Asset::SEEKER);
    stepEntity(f);
    ASSERT_EQ(inUse(Asset::SEEKER), before + 1);
    Seeker* s = newestInPlay<Seeker>(Asset::SEEKER);
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(f->mShotTimer, 6.0f);  // (5 - 1) x 1.5
    const osg::Vec3f w = (s->mPos - f->mPos) / 2.5f;
    EXPECT_NEAR(w.length(), 1.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(w.z()), std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(w.x(), std::sqrt(0.5f), 1e-4f);
    // The seeker leaves at 20 on top of the flybot's velocity before the
    // recoil, and the flybot loses half of that launch velocity.
    EXPECT_NEAR((s->mVel - w * 20.0f - (f->mVel + w * 10.0f)).length(), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(s->mLife, 7.0f);
    EXPECT_EQ(s->getNodeMask(), 0x30008000u);

    // Without a visible ship the clock restarts and nothing is launched.
    f->mShotTimer = 0.0f;
    addTerrainBox(osg::Vec3f(50, 0, 0), osg::Vec3f(4, 50, 50));
    stepEntity(f);
    EXPECT_EQ(inUse(Asset::SEEKER), before + 1);
    EXPECT_FLOAT_EQ(f->mShotTimer, 6.0f);
}

TEST(Flybot, OffThePlaneHeadsBackAndItsSeekerClockStops)
{
    enemyWorld();
    Flybot* f = placeEnemy<Flybot>(Asset::FLYBOT, osg::Vec3f(0, 10, 0));
    f->mOnGamePlane = false;
    f->mShotTimer = 1.0f;
    for (int i = 0; i < 10; ++i)
    {
        stepEntity(f);
        EXPECT_FLOAT_EQ(f->mDesiredVelocity.y(), -15.0f);
    }
    EXPECT_FLOAT_EQ(f->mShotTimer, 1.0f);
    EXPECT_LT(f->mVel.y(), 0.0f);
    // A clock already run out still fires off the plane.
    placeShipStandIn(osg::Vec3f(100, 0, 0));
    f->mShotTimer = 0.0f;
    const unsigned before = inUse(Asset::SEEKER);
    stepEntity(f);
    EXPECT_EQ(inUse(Asset::SEEKER), before + 1);
    // Below the plane it heads up.
    f->mPos.y() = -10.0f;
    stepEntity(f);
    EXPECT_FLOAT_EQ(f->mDesiredVelocity.y(), 15.0f);
}

TEST(Flybot, DiesByTheSharedRuleAtTwenty)
{
    enemyWorld();
    Flybot* f = placeEnemy<Flybot>(Asset::FLYBOT, osg::Vec3f(0, 0, 0));
    f->damage(19.5f, osg::Vec3f(), osg::Vec3f(1, 0, 0), nullptr);
    EXPECT_TRUE(f->isInPlay());
    f->damage(0.5f, osg::Vec3f(), osg::Vec3f(1, 0, 0), nullptr);
    EXPECT_FALSE(f->isInPlay());
}

TEST(Seeker, TurnsAtMostOnePointSixRadiansASecondAndEasesItsSpeed)
{
    enemyWorld();
    placeShipStandIn(osg::Vec3f(100, 0, 0));
    Seeker* s = static_cast<Seeker*>(Supplier::instance()->get(Asset::SEEKER));
    s->init(osg::Vec3f(0, 0, 0), osg::Vec3f(0, 0, 20));
    gGame->addEntity(s);
    stepEntity(s);
    // Heading 0 (along +z), target at heading pi/2: one frame's turn is 1.6/60.
    const float h = 1.6f * kDt;
    const float speed = 20.0f + (24.0f - 20.0f) * 1.5f * kDt;
    EXPECT_NEAR(s->mVel.x(), std::sin(h) * speed, 1e-4f);
    EXPECT_NEAR(s->mVel.z(), std::cos(h) * speed, 1e-4f);
    EXPECT_FLOAT_EQ(s->mVel.y(), 0.0f);
    EXPECT_NEAR((s->mPos - s->mVel * kDt).length(), 0.0f, 1e-4f);

    // Over time it comes round and its speed approaches 24.
    for (int i = 0; i < 120; ++i)
        stepEntity(s);
    EXPECT_NEAR(s->mVel.length(), 24.0f, 0.5f);
    EXPECT_LT(angleBetween(s->mVel, osg::Vec3f(100, 0, 0) - s->mPos), 5.0f);
}

TEST(Seeker, TurnsTheShortWayAcrossTheBackAndDropsVerticalDrift)
{
    enemyWorld();
    placeShipStandIn(osg::Vec3f(-1, 0, -100));
    Seeker* s = static_cast<Seeker*>(Supplier::instance()->get(Asset::SEEKER));
    // Heading just short of +pi (along -z, a little +x); target just past -pi.
    s->init(osg::Vec3f(0, 5, 0), osg::Vec3f(0.1f, 3, -20));
    s->mOnGamePlane = false;
    gGame->addEntity(s);
    stepEntity(s);
    // The short way round is clockwise through pi: x becomes smaller.
    EXPECT_LT(s->mVel.x(), 0.1f);
    EXPECT_GT(s->mVel.z(), -21.0f);
    EXPECT_FLOAT_EQ(s->mVel.y(), 0.0f);
    EXPECT_FLOAT_EQ(s->mPos.y(), 5.0f);
}

TEST(Seeker, FliesStraightWithoutTargetAndDiesAfterSevenSeconds)
{
    enemyWorld();
    Seeker* s = static_cast<Seeker*>(Supplier::instance()->get(Asset::SEEKER));
    s->init(osg::Vec3f(0, 0, 0), osg::Vec3f(7, 0, 3));
    gGame->addEntity(s);
    int frames = 0;
    while (s->isInPlay() && frames < 1000)
    {
        stepEntity(s);
        EXPECT_EQ(s->mVel, osg::Vec3f(7, 0, 3));
        ++frames;
    }
    EXPECT_NEAR(frames, 7 * 60, 1);
    EXPECT_FALSE(s->isInPlay());
}

TEST(Seeker, CarriesAFlickeringLightAndPulsesItsSize)
{
    enemyWorld();
    Seeker* s = static_cast<Seeker*>(Supplier::instance()->get(Asset::SEEKER));
    s->init(osg::Vec3f(0, 0, 0), osg::Vec3f(10, 0, 0));
    gGame->addEntity(s);
    for (int i = 0; i < 30; ++i)
    {
        stepEntity(s);
        ASSERT_GE(s->mGlow, 0.5f);
        ASSERT_LE(s->mGlow, 1.0f);
        const float scale = 0.5f * s->mGlow + 0.5f;
        EXPECT_NEAR(s->getMatrix()(0, 0), scale, 1e-5f);
        EXPECT_NEAR(s->getMatrix()(1, 1), 1.0f, 1e-5f);
    }
    ASSERT_NE(s->mLightConnection.getFirstPeer(), nullptr);
    qv::Light* light = dynamic_cast<qv::Light*>(s->mLightConnection.getFirstPeer());
    ASSERT_NE(light, nullptr);
    const float g = s->mGlow;
    EXPECT_NEAR((light->mColor - osg::Vec3f(2 * g, 1.5f * g, g)).length(), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(light->mPosition.w(), 50.0f);
    EXPECT_FLOAT_EQ(light->mLifetime, 0.5f);
    EXPECT_FLOAT_EQ(light->mFadeRate, 2.0f);
    // A damaging touch kills it; the light is let go by the next init.
    s->damage(1.0f, osg::Vec3f(), osg::Vec3f(), nullptr);
    EXPECT_FALSE(s->isInPlay());
    EXPECT_NE(s->mLightConnection.getFirstPeer(), nullptr);
    s->init(osg::Vec3f(), osg::Vec3f());
    EXPECT_EQ(s->mLightConnection.getFirstPeer(), nullptr);
}
