// The player's ship in a headless world: launch and spawn protection,
// thrust, turning and banking against hand-computed values at 60 and 10
// frames per second, the shield and the routing of damage, landing on a
// flat floor, explosion and respawn, and the collision shapes it meets.
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "core/CollisionTestSupport.h"
#include "player/Ownship.h"
#include "player/PlayerState.h"
#include "player/PlayerTestSupport.h"
#include "render/Lightning.h"
#include "world/Circle.h"
#include "world/Segment.h"

namespace
{
// Returns player i's state through that player's view; the tests read life, shield, bonuses and
// rescue counts here, as the game records them for the player.
PlayerState* player(unsigned int i)
{
    return gGame->mUberView[i]->getPlayerState();
}

// A single-player game with no gravity and the ship of player 0 at `pos`,
// reset and not yet launched.
Ownship* restingShip(const osg::Vec3f& pos, float fps = 60.0f)
{
    // Each test calls this first, so it starts from a new single-player game. Zero gravity means
    // only thrust and the test's own velocities move the ship, which keeps the hand-computed
    // positions exact.
    collisionWorld(1);
    setFrameRate(fps);
    gGame->mGravityAccel = 0.0f;
    player(0)->initGame(PlayerState::SINGLE_PLAYER);
    player(0)->initLevel(0, "test.qvl", false);
    // The ship stays owned by the game; tests keep only this raw pointer and must not delete it.
    Ownship* ship = gGame->mOwnship[0].get();
    ship->mSpawnPointX = pos.x();
    ship->mSpawnPointZ = pos.z();
    // preSpawn puts the ship at the spawn point given above but does not launch it. The next test
    // shows that it then stays in place, hidden, until spawn() is called.
    ship->preSpawn();
    return ship;
}

// The same ship launched as a fire press does, then flown past its spawn
// protection.
Ownship* flyingShip(const osg::Vec3f& pos, float fps = 60.0f)
{
    // Gets through launch the same way a player's fire press does, then clears bank and spawn
    // protection. Thrust, turn and damage tests then start from a level, unprotected ship.
    Ownship* ship = restingShip(pos, fps);
    EXPECT_TRUE(player(0)->launchShip());
    gGame->addEntity(ship);
    ship->spawn();
    ship->mBank = 0.0f;
    ship->mBankSpeed = 0.0f;
    // A spawn time of -1 together with mSpawning false skips the three-second protection. Without
    // this, hits below 1e6 would be ignored and the damage tests would see no change.
    ship->mSpawnTime = -1.0f;
    ship->mSpawning = false;
    // Off, so the launch does not reset the world that the test has built around the ship.
    ship->mResetWorldOnLaunch = false;
    ship->setNodeMask(ship->mPlayerBit | 0x30000000);
    return ship;
}

// Runs only the ship's own update, n times. Each call advances by the frame time that setFrameRate
// chose.
void frames(Ownship* ship, int n)
{
    for (int i = 0; i < n; ++i)
        ship->update();
}

// Counts exact matches, so the test can say how often a sound played and not just whether it
// played.
int count(const std::vector<std::string>& names, const std::string& name)
{
    int n = 0;
    for (const std::string& s : names)
        n += s == name ? 1 : 0;
    return n;
}
} // namespace

TEST(OwnshipLaunch, AResetShipWaitsHiddenAndALaunchedOneIsProtectedForThreeSeconds)
{
    // The ship is given a velocity while it waits. Thirty frames without moving show that a ship
    // that has not launched ignores its velocity.
    Ownship* ship = restingShip(osg::Vec3f(10.0f, 0.0f, 50.0f));
    gGame->addEntity(ship);
    ship->setNodeMask(0);
    ship->mVel.set(5.0f, 0.0f, 5.0f);
    frames(ship, 30);
    EXPECT_EQ(ship->mPos, osg::Vec3f(10.0f, 0.0f, 50.0f)) << "not launched: no move";
    EXPECT_EQ(ship->getNodeMask(), 0u);
    EXPECT_TRUE(ship->isWaitingForLaunch());

    ship->mVel.set(0.0f, 0.0f, 0.0f);
    ship->spawn();
    EXPECT_FALSE(ship->isWaitingForLaunch());
    // spawn() sets the mask and clears the waiting state straight away, before any update runs.
    EXPECT_EQ(ship->getNodeMask(), 0x32000001u);
    EXPECT_LE(std::fabs(ship->mBankSpeed), 500.0f);

    // Blinking: the emit colour changes every quarter second.
    ship->update();
    const osg::Vec4f first = ship->mEmitColor;
    frames(ship, 15);
    EXPECT_NE(ship->mEmitColor, first);

    ship->damage(999999.0f, ship->mPos, osg::Vec3f(), nullptr);
    EXPECT_FLOAT_EQ(ship->mHealth, 100.0f) << "protected from everything below 1e6";
    // 1 + 15 + 170 = 186 frames at 60 fps is 3.1 s. That is past the three seconds of protection,
    // so blinking stops and the emit colour goes back to zero red.
    frames(ship, 170);
    EXPECT_FALSE(ship->mSpawning);
    EXPECT_EQ(ship->getNodeMask(), 0x30000001u);
    EXPECT_FLOAT_EQ(ship->mEmitColor.r(), 0.0f);
    EXPECT_LE(std::fabs(ship->mBankSpeed), 450.0f);
}

TEST(OwnshipLaunch, AnAmountOfAMillionAlwaysReachesTheHullAndTheShipDiesOnce)
{
    Ownship* ship = restingShip(osg::Vec3f(0.0f, 0.0f, 50.0f));
    ASSERT_TRUE(player(0)->launchShip());
    gGame->addEntity(ship);
    ship->spawn();
    // The shield is held up first, so this test checks that a 1e6 blow goes past a raised shield
    // and reaches the hull.
    ship->mShieldRequested = true;
    ship->update();
    ASSERT_NE(ship->mShield->getNodeMask(), 0u);
    const int shipsBefore = player(0)->mNumShips;

    ship->damage(1e6f, ship->mPos, osg::Vec3f(), nullptr);
    EXPECT_FALSE(ship->isInPlay());
    EXPECT_EQ(gGame->mRespawnCountdown[0], 3000);
    EXPECT_FLOAT_EQ(player(0)->mLife, 0.0f);
    EXPECT_FLOAT_EQ(player(0)->mShield, 0.0f);
    EXPECT_TRUE(ship->isWaitingForLaunch()) << "hidden again until the respawn";

    // A second blow to the wreck changes nothing.
    gGame->mRespawnCountdown[0] = 1234;
    ship->damage(1e6f, ship->mPos, osg::Vec3f(), nullptr);
    EXPECT_EQ(gGame->mRespawnCountdown[0], 1234);
    EXPECT_EQ(player(0)->mNumShips, shipsBefore);

    // The countdown runs out: the ship is readied at its spawn point.
    ship->mPos.set(99.0f, 0.0f, 99.0f);
    ship->preSpawn();
    EXPECT_EQ(ship->mPos, osg::Vec3f(0.0f, 0.0f, 50.0f));
    EXPECT_FLOAT_EQ(ship->mHealth, 100.0f);
    EXPECT_FLOAT_EQ(ship->mShield->mEnergy, 100.0f);
}

TEST(OwnshipDamage, TheShieldTakesHalfThePowerUpAllAndAnEmptyOneNothing)
{
    Ownship* ship = flyingShip(osg::Vec3f(0.0f, 0.0f, 50.0f));
    ship->mShieldRequested = true;
    ship->update();
    const float energy = ship->mShield->mEnergy;
    // With the shield up, a hit of 20 takes 10 from the shield and none from health. The player's
    // shield display follows the shield's energy.
    ship->damage(20.0f, ship->mPos, osg::Vec3f(), nullptr);
    EXPECT_FLOAT_EQ(ship->mHealth, 100.0f);
    EXPECT_FLOAT_EQ(ship->mShield->mEnergy, energy - 10.0f);
    EXPECT_FLOAT_EQ(player(0)->mShield, energy - 10.0f);
    EXPECT_FLOAT_EQ(ship->mShield->mHitFlash, 1.0f);

    player(0)->gainPowerUp(PlayerState::SHIELD_POWERUP);
    ship->update();
    ship->damage(20.0f, ship->mPos, osg::Vec3f(), nullptr);
    EXPECT_FLOAT_EQ(ship->mShield->mEnergy, energy - 10.0f) << "the power-up takes every hit";
    EXPECT_FLOAT_EQ(ship->mHealth, 100.0f);
    player(0)->mPowerUp[PlayerState::SHIELD_POWERUP] = 0.0f;

    // Emptied by hand. The shield() press and the update then leave nothing to absorb, so all 20
    // reach the hull: health 100 → 80, and sputtering for 3 s.
    ship->mShield->mEnergy = 0.0f;
    ship->shield();
    ship->update();
    ship->damage(20.0f, ship->mPos, osg::Vec3f(), nullptr);
    EXPECT_FLOAT_EQ(ship->mHealth, 80.0f) << "an empty shield lets the hit through";
    EXPECT_FLOAT_EQ(player(0)->mLife, 80.0f);
    EXPECT_FLOAT_EQ(ship->mSputterTime, 3.0f);
}

TEST(OwnshipDamage, FastEnemiesSpoilMovingTargetAndANullSourceIsNoOne)
{
    Ownship* ship = flyingShip(osg::Vec3f(0.0f, 0.0f, 50.0f));
    player(0)->mBonus[PlayerState::MOVING_TARGET] = 500;
    // Neither a null source nor a source with the plain bit changes the bonus.
    ship->damage(1.0f, ship->mPos, osg::Vec3f(), nullptr);
    EXPECT_EQ(player(0)->mBonus[PlayerState::MOVING_TARGET], 500);

    osg::ref_ptr<TestEntity> harmless = new TestEntity(Asset::NONE, 0x10000000);
    ship->damage(1.0f, ship->mPos, osg::Vec3f(), harmless.get());
    EXPECT_EQ(player(0)->mBonus[PlayerState::MOVING_TARGET], 500);

    // This source differs from the harmless one only by the extra bit 0x20, and that bit alone
    // clears the bonus.
    osg::ref_ptr<TestEntity> seeker = new TestEntity(Asset::NONE, 0x10000020);
    ship->damage(1.0f, ship->mPos, osg::Vec3f(), seeker.get());
    EXPECT_EQ(player(0)->mBonus[PlayerState::MOVING_TARGET], 0);
}

TEST(OwnshipFlight, ThrustAlongTheNoseIsTwiceAsStrongAgainstTheMotion)
{
    for (float fps : {60.0f, 10.0f})
    {
        const float dt = 1.0f / fps;
        Ownship* ship = flyingShip(osg::Vec3f(0.0f, 0.0f, 100.0f), fps);
        // thrust() changes the velocity at once. At 60 fps that adds 43/60 ≈ 0.717. At 10 fps it
        // adds 4.3, and the update then moves the ship by 4.3 × 0.1 = 0.43.
        ship->thrust(1.0f);
        EXPECT_NEAR(ship->mVel.z(), 43.0f * dt, 1e-4f) << fps;
        EXPECT_FLOAT_EQ(ship->mThrust, 1.0f);
        ship->update();
        EXPECT_NEAR(ship->mPos.z(), 100.0f + 43.0f * dt * dt, 1e-4f) << "moved by the new velocity";
        EXPECT_FLOAT_EQ(ship->mThrust, 0.0f) << "consumed by the frame";
        EXPECT_FLOAT_EQ(ship->mLastThrust, 1.0f);

        // Falling at 10 (k = 1.5) and at 30 (k = 2, the cap).
        ship->mVel.set(0.0f, 0.0f, -10.0f);
        ship->thrust(1.0f);
        EXPECT_NEAR(ship->mVel.z(), -10.0f + 1.5f * 43.0f * dt, 1e-4f) << fps;
        ship->mVel.set(0.0f, 0.0f, -30.0f);
        ship->thrust(2.0f);
        EXPECT_NEAR(ship->mVel.z(), -30.0f + 2.0f * 43.0f * dt, 1e-4f) << "input clamped to 1";

        // Reverse thrust against a climb brakes it the same way; along a
        // fall it is plain thrust.
        ship->mVel.set(0.0f, 0.0f, 30.0f);
        // At 10 fps, braking a climb of 30 gives 30 - 2 × 4.3 = 21.4. The same key along a fall of
        // -30 adds only 4.3, giving -34.3.
        ship->thrust(-1.0f);
        EXPECT_NEAR(ship->mVel.z(), 30.0f - 2.0f * 43.0f * dt, 1e-4f);
        ship->mVel.set(0.0f, 0.0f, -30.0f);
        ship->thrust(-1.0f);
        EXPECT_NEAR(ship->mVel.z(), -30.0f - 43.0f * dt, 1e-4f);
    }
}

TEST(OwnshipFlight, GravityPullsAndSpeedIsReported)
{
    Ownship* ship = flyingShip(osg::Vec3f(0.0f, 0.0f, 200.0f), 10.0f);
    gGame->mGravityAccel = -20.0f;
    // The velocity changes before the position. At 10 fps, -20 × 0.1 = -2, then z = 200 - 2 × 0.1
    // = 199.8.
    ship->update();
    EXPECT_NEAR(ship->mVel.z(), -2.0f, 1e-5f);
    EXPECT_NEAR(ship->mPos.z(), 199.8f, 1e-4f);
    EXPECT_NEAR(player(0)->mSpeed, 2.0f, 1e-5f);
}

TEST(OwnshipFlight, KeysTurnAtUpTo300DegreesASecondAndStopWithinATenth)
{
    for (float fps : {60.0f, 10.0f})
    {
        const float dt = 1.0f / fps;
        Ownship* ship = flyingShip(osg::Vec3f(0.0f, 0.0f, 100.0f), fps);
        ship->rotate(1.0f, 1.0f);
        // The first frame's rate is 1700 × dt, capped at 300. That is 28.33 at 60 fps, but at 10
        // fps it is 170, already below the cap.
        const float first = std::min(300.0f, 1700.0f * dt);
        EXPECT_NEAR(ship->mRotationSpeed, first, 1e-3f) << fps;
        EXPECT_NEAR(ship->mYaw, first * dt, 1e-3f);
        EXPECT_NEAR(ship->mBankSpeed, 150.0f * dt, 1e-3f);
        EXPECT_FLOAT_EQ(ship->mTurn, 1.0f);
        ship->update();
        for (int i = 0; i < static_cast<int>(fps); ++i)
        {
            ship->rotate(1.0f, 1.0f);
            ship->update();
        }
        EXPECT_FLOAT_EQ(ship->mRotationSpeed, 300.0f) << "capped";
        // Let go: 3000 per second of braking stops it within 0.1 s.
        const int stopFrames = static_cast<int>(std::ceil(0.1f * fps));
        frames(ship, stopFrames);
        EXPECT_FLOAT_EQ(ship->mRotationSpeed, 0.0f) << fps;
        const float yaw = ship->mYaw;
        ship->update();
        EXPECT_FLOAT_EQ(ship->mYaw, yaw);
        // Only the input's side is capped: a half input caps at 150.
        ship->rotate(-0.5f, 1.0f);
        EXPECT_GE(ship->mRotationSpeed, -150.0f);
    }
}

TEST(OwnshipFlight, TheMouseTurnsFiveTimesFasterCappedByItsInput)
{
    Ownship* ship = flyingShip(osg::Vec3f(0.0f, 0.0f, 100.0f), 60.0f);
    // The turn rate is five times the key's: each press adds 1700 × 5 / 60 ≈ 141.7. It climbs
    // 141.7, 283.3, 425, 566.7, then stops at 300 × 2 = 600.
    ship->rotate(2.0f, 5.0f);
    EXPECT_NEAR(ship->mRotationSpeed, 1700.0f * 5.0f / 60.0f, 1e-3f);
    EXPECT_NEAR(ship->mBankSpeed, 150.0f / 60.0f, 1e-4f) << "bank step capped at 150";
    ship->rotate(2.0f, 5.0f);
    EXPECT_FLOAT_EQ(ship->mRotationSpeed, 283.33333f);
    ship->rotate(2.0f, 5.0f);
    EXPECT_FLOAT_EQ(ship->mRotationSpeed, 425.0f);
    ship->rotate(2.0f, 5.0f);
    ship->rotate(2.0f, 5.0f);
    EXPECT_FLOAT_EQ(ship->mRotationSpeed, 600.0f) << "300 times the input";
    // The first update follows the presses. The second is the first frame without input, and it
    // brakes by 15000 / 60 = 250, which leaves 350.
    ship->update();
    // Braking follows the rate too: 15000 per second.
    ship->update();
    EXPECT_NEAR(ship->mRotationSpeed, 600.0f - 15000.0f / 60.0f, 1e-2f);
}

TEST(OwnshipFlight, TheHullSpinSettlesWhenNotTurning)
{
    Ownship* ship = flyingShip(osg::Vec3f(0.0f, 0.0f, 100.0f), 10.0f);
    ship->mBankSpeed = 600.0f;
    ship->update();
    // -0.5 x 600 x 0.1 = -30, within the 15 cap: -15, then clamped to 450.
    EXPECT_FLOAT_EQ(ship->mBankSpeed, 450.0f);
    EXPECT_FLOAT_EQ(ship->mBank, 45.0f);
    ship->update();
    EXPECT_FLOAT_EQ(ship->mBankSpeed, 435.0f);
}

TEST(OwnshipShield, HoldingDrainsTwoAndAHalfASecondAndHealingIsCapped)
{
    for (float fps : {60.0f, 10.0f})
    {
        Ownship* ship = flyingShip(osg::Vec3f(0.0f, 0.0f, 100.0f), fps);
        // Holding for 4 s at 2.5 per second takes 10, so energy goes from 100 to 90 at both frame
        // rates.
        for (int i = 0; i < static_cast<int>(4 * fps); ++i)
        {
            ship->shield();
            ship->update();
        }
        EXPECT_NEAR(ship->mShield->mEnergy, 90.0f, 1e-3f) << fps;
        EXPECT_NEAR(player(0)->mShield, 90.0f, 1e-3f);
        EXPECT_NE(ship->mShield->getNodeMask(), 0u);
        ship->update();
        EXPECT_EQ(ship->mShield->getNodeMask(), 0u) << "released: hidden, no drain";
        EXPECT_NEAR(ship->mShield->mEnergy, 90.0f, 1e-3f);
    }
    Ownship* ship = flyingShip(osg::Vec3f(0.0f, 0.0f, 100.0f), 10.0f);
    // At 10 fps a frame drains 0.25. After three frames the energy would be -0.25, but it stays at
    // 0, and an empty shield is hidden even while the key is held.
    ship->mShield->mEnergy = 0.5f;
    for (int i = 0; i < 3; ++i)
    {
        ship->shield();
        ship->update();
    }
    EXPECT_FLOAT_EQ(ship->mShield->mEnergy, 0.0f);
    EXPECT_EQ(ship->mShield->getNodeMask(), 0u);

    ship->mShield->mEnergy = 50.0f;
    ship->mHealth = 60.0f;
    // Each rescue gives 5 to whichever is lower. Energy 50 is below health 60, so the shield gets
    // 50 → 55.
    ship->rescueHuman();
    EXPECT_FLOAT_EQ(ship->mShield->mEnergy, 55.0f) << "the lower gets the five";
    ship->mShield->mEnergy = 60.0f;
    ship->rescueHuman();
    EXPECT_FLOAT_EQ(ship->mHealth, 65.0f) << "a tie goes to life";
    EXPECT_EQ(player(0)->mNumRescued, 2);
    // Repair and recharge stop at 100: health 65 + 50 and energy 60 + 50 both end at 100.
    ship->repair(50.0f);
    ship->rechargeShield(50.0f);
    EXPECT_FLOAT_EQ(ship->mHealth, 100.0f);
    EXPECT_FLOAT_EQ(ship->mShield->mEnergy, 100.0f);
    EXPECT_FLOAT_EQ(player(0)->mLife, 100.0f);
}

TEST(OwnshipLanding, BothFeetDownRubTheSpeedAwayAndTheGearSoundsOnlyAtTouchdown)
{
    SoundLog log;
    log.know({"ownship_landing_gear"});
    for (float fps : {60.0f, 10.0f})
    {
        const float dt = 1.0f / fps;
        log.clear();
        // The floor's top is at z = 0; the feet reach 4.1 below the centre.
        Ownship* ship = flyingShip(osg::Vec3f(0.0f, 0.0f, 4.0f), fps);
        addTerrainBox(osg::Vec3f(0.0f, 0.0f, -5.0f), osg::Vec3f(400.0f, 20.0f, 10.0f));
        ship->mVel.set(5.0f, 0.0f, 0.0f);
        ship->update();
        EXPECT_EQ(ship->mLandedTime, 1500) << fps;
        EXPECT_TRUE(ship->isLanded());
        EXPECT_NEAR(ship->mVel.x(), 5.0f - 10.0f * dt, 1e-3f) << "10 u/s² of ground friction";
        EXPECT_TRUE(ship->mGearFootContact[0] && ship->mGearFootContact[1]);
        EXPECT_NEAR(ship->mGearExtension, 1.5f * dt, 1e-5f);
        EXPECT_NE(ship->mGear[0]->getNodeMask(), 0u);
        // Over 2 s the gear reaches its cap of 1 and friction stops 5 u/s. The log is cleared for
        // each frame rate, so the two gear sounds come from this run alone.
        frames(ship, static_cast<int>(2 * fps));
        EXPECT_NEAR(ship->mYaw, 0.0f, 1e-3f) << "stays level";
        EXPECT_FLOAT_EQ(ship->mVel.x(), 0.0f) << "rubbed to a stop";
        EXPECT_FLOAT_EQ(ship->mGearExtension, 1.0f);
        EXPECT_EQ(count(log.played(), "ownship_landing_gear"), 2) << "once per foot, at touchdown";

        // Tilted by 20 degrees the gear folds away.
        ship->mYaw = 20.0f;
        ship->mYawVel = 0.0f;
        // The gear folds at 1 per second, so each frame of tilt or speed takes dt off the
        // extension.
        ship->update();
        EXPECT_NEAR(ship->mGearExtension, 1.0f - dt, 1e-5f);
        ship->mYaw = 0.0f;
        ship->mVel.set(15.0f, 0.0f, 0.0f);
        ship->update();
        EXPECT_NEAR(ship->mGearExtension, 1.0f - 2.0f * dt, 1e-5f) << "and at speed 15";
    }
}

TEST(OwnshipLanding, ACrashIntoTheFloorBouncesAndHurtsByImpactSpeed)
{
    Ownship* ship = flyingShip(osg::Vec3f(0.0f, 0.0f, 3.0f), 60.0f);
    addTerrainBox(osg::Vec3f(0.0f, 0.0f, -5.0f), osg::Vec3f(400.0f, 20.0f, 10.0f));
    // At 90 degrees the ship is far past the 20-degree tilt that folded the gear above. Falling at
    // 120, it moves 2 units a frame from z = 3 and strikes the floor with its hull.
    ship->mYaw = 90.0f;
    ship->mVel.set(0.0f, 0.0f, -120.0f);
    ship->update();
    EXPECT_GT(ship->mVel.z(), 0.0f) << "bounced";
    EXPECT_LT(ship->mHealth, 100.0f) << "hurt";
    EXPECT_GT(ship->mPos.z(), 0.0f);
}

TEST(OwnshipShapes, ACheckpointMovesTheSpawnPointAndAnExitEndsTheLevelOnce)
{
    Ownship* ship = flyingShip(osg::Vec3f(0.0f, 0.0f, 100.0f), 60.0f);
    osg::ref_ptr<Segment> checkpoint = new Segment;
    std::stringstream line("40 {}");
    checkpoint->mPos.set(0.0f, 0.0f, 110.0f);
    checkpoint->readSpecific(line);
    checkpoint->mFlags |= ENTITY_ACTIVE | SHAPE_CHECKPOINT;
    gGame->addEntity(checkpoint.get());

    // At 120 u/s and 60 fps the ship climbs 2 units a frame. Six frames take it from 100 to 112,
    // across the checkpoint at 110, and the spawn point moves to the checkpoint's position.
    ship->mVel.set(0.0f, 0.0f, 120.0f);
    frames(ship, 6);
    EXPECT_FLOAT_EQ(ship->mSpawnPointZ, 110.0f);
    EXPECT_FLOAT_EQ(ship->mSpawnPointX, 0.0f);

    osg::ref_ptr<Circle> exit = new Circle;
    std::stringstream ring("10 {}");
    exit->mPos = ship->mPos + osg::Vec3f(0.0f, 0.0f, 10.0f);
    exit->readSpecific(ring);
    exit->mFlags |= ENTITY_ACTIVE | SHAPE_EXIT;
    gGame->addEntity(exit.get());
    const int levelBefore = gGame->mLevelIndex;
    // At 3 u/s the ship moves only 0.5 over the ten frames, so it stays by the exit for many
    // frames in a row.
    ship->mVel.set(0.0f, 0.0f, 3.0f);
    frames(ship, 10);
    EXPECT_FALSE(player(0)->mInLevel);
    EXPECT_EQ(gGame->mLevelIndex, levelBefore + 1) << "the exit counted once";

    // In deathmatch player 0's shots may hit the other three ships.
    gGame->mNumPlayers = 2;
    gGame->mDeathmatch = true;
    // reset() recomputes the hit mask from the player count and the deathmatch flag. The flag is
    // cleared afterwards so that the game state left behind is not in deathmatch.
    ship->reset();
    EXPECT_EQ(ship->mHitMask, 0xEE);
    gGame->mDeathmatch = false;
}

TEST(OwnshipShapes, ASolidLineKeepsTheShipOnItsSideAndPushesTheCamera)
{
    Ownship* ship = flyingShip(osg::Vec3f(0.0f, 0.0f, 100.0f), 10.0f);
    osg::ref_ptr<Segment> wall = new Segment;
    std::stringstream line("100 {}");
    wall->mPos.set(0.0f, 0.0f, 105.0f);
    wall->readSpecific(line);
    wall->mFlags |= ENTITY_ACTIVE | SHAPE_SOLID;
    gGame->addEntity(wall.get());
    // At 10 fps the ship would move 10 units, to z = 110. The wall at 105 stops it 0.1 short,
    // turns its climb back, and shifts the camera by more than 30.
    ship->mVel.set(0.0f, 0.0f, 100.0f);
    ship->update();
    EXPECT_NEAR(ship->mPos.z(), 104.9f, 1e-3f);
    EXPECT_LE(ship->mVel.z(), 0.0f);
    EXPECT_GT(ship->getCameraOffset().length(), 30.0f);
}

TEST(OwnshipLightning, ABoltShownWithTimeLeftFlickersUntilItRunsOut)
{
    Ownship* ship = flyingShip(osg::Vec3f(0.0f, 0.0f, 50.0f));
    ASSERT_EQ(ship->mLightningGroup->getNumChildren(), 5u);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(ship->mLightningGroup->getChild(i), ship->mLightning[i].get());
        EXPECT_EQ(ship->mLightning[i]->mEmissionColor, osg::Vec3f(0.6f, 0.6f, 1.0f));
        EXPECT_EQ(ship->mLightning[i]->getNodeMask(), 0u);
    }
    // Bolt 1 is shown for 0.09 s; bolt 2 has time but is not shown, bolt 3
    // is shown with no time: neither of them changes.
    ship->mLightning[1]->on();
    ship->mLightningTime[1] = 0.09f;
    ship->mLightningTime[2] = 0.09f;
    ship->mLightning[3]->on();
    // Five frames at 60 fps leave bolt 1 with 0.09 - 0.0833 ≈ 0.0067. The sixth frame takes that
    // below zero, and the bolt is hidden.
    frames(ship, 5);
    EXPECT_NE(ship->mLightning[1]->getNodeMask(), 0u);
    EXPECT_NEAR(ship->mLightningTime[1], 0.09f - 5.0f / 60.0f, 1e-5f);
    const float k = ship->mLightning[1]->getIntensity();
    EXPECT_EQ(ship->mLightning[1]->getMaterial()->getDiffuse(osg::Material::FRONT), osg::Vec4f(k, k, k, 1))
        << "updated while shown";
    frames(ship, 1);
    EXPECT_EQ(ship->mLightning[1]->getNodeMask(), 0u) << "off once its time is up";
    // Bolt 2 kept all of its time, so a bolt's time runs only while the bolt is shown.
    EXPECT_FLOAT_EQ(ship->mLightningTime[2], 0.09f);
    EXPECT_EQ(ship->mLightning[2]->getNodeMask(), 0u);
    EXPECT_NE(ship->mLightning[3]->getNodeMask(), 0u);
    // A material that was never updated keeps its default grey.
    EXPECT_EQ(ship->mLightning[3]->getMaterial()->getDiffuse(osg::Material::FRONT),
              osg::Vec4f(0.8f, 0.8f, 0.8f, 1.0f));
}
