// The ship's weapons: fire cadence and budget, volleys with power-ups,
// placement and recoil, ammunition, the guided missile and the death ray.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Supplier.h"
#include "player/DeathRay.h"
#include "player/IonBolt.h"
#include "player/Missile.h"
#include "player/Ownship.h"
#include "player/PlayerState.h"
#include "player/ThermiteRound.h"
#include "player/WeaponsTestSupport.h"

namespace
{
// Player 0's ship, launched at (100, 0, 100) with its nose along +z.
Ownship* launchedShip()
{
    weaponsGame();
    Ownship* ship = gGame->mOwnship[0].get();
    ship->getPlayerState()->initGame(PlayerState::SINGLE_PLAYER);
    // reset leaves the ship unlaunched; the missile test shows such a ship fires nothing. spawn,
    // after the placement, launches it at (100, 0, 100) with yaw 0.
    ship->reset();
    ship->mPos.set(100, 0, 100);
    ship->mYaw = 0.0f;
    ship->spawn();
    return ship;
}

unsigned used(Asset::Id id)
{
    // The number of pooled entities of this kind now in use. Before/after differences count the
    // shots fired.
    return Supplier::instance()->poolUsed(id);
}

// Holds (or releases) fire for n frames of the weapons step.
void fire(Ownship* ship, int frames, bool held = true)
{
    for (int i = 0; i < frames; ++i)
    {
        // The held state is set again before every weapons step, one frame each.
        ship->setFire(held);
        ship->updateWeapons();
    }
}
} // namespace

TEST(ShipWeapons, HoldingFireForASecondFiresNineBoltVolleysOrThirteenThermite)
{
    Ownship* ship = launchedShip();
    unsigned before = used(Asset::IONBOLT);
    // At 1/60 s a frame and 0.12 s between volleys, volleys come at 0, 0.12, …, 0.96 s, which
    // makes 9.
    fire(ship, 60);
    EXPECT_EQ(used(Asset::IONBOLT) - before, 9u);

    ship = launchedShip();
    PlayerState* state = ship->getPlayerState();
    state->mAmmo[PlayerState::THERMITE] = 100;
    state->mWeapon[PlayerState::PRIMARY] = PlayerState::THERMITE;
    before = used(Asset::THERMITEROUND);
    // Thermite fires every 0.08 s: 0 to 0.96 s gives 13 volleys, each costing one round, so 100
    // falls to 87.
    fire(ship, 60);
    EXPECT_EQ(used(Asset::THERMITEROUND) - before, 13u);
    EXPECT_EQ(state->mAmmo[PlayerState::THERMITE], 87);
}

TEST(ShipWeapons, ReleasingFireKeepsTheRestOfTheCoolDown)
{
    Ownship* ship = launchedShip();
    const unsigned before = used(Asset::IONBOLT);
    fire(ship, 1);
    fire(ship, 3, false);
    // The budget gains 1/60 every frame, held or not, and each volley takes 0.12 from it. After
    // these four frames it stands at 4/60 − 0.12 ≈ −0.053.
    EXPECT_NEAR(ship->mFireTime, 4.0f / 60.0f - 0.12f, 1e-5f);
    // Pressed again 0.067 s after the volley: the volley waits for the rest
    // of the 0.12 s and comes on the fourth frame.
    fire(ship, 3);
    // Three more held frames bring it to 7/60 − 0.12 < 0, so no volley yet. The next frame reaches
    // 8/60 − 0.12 > 0 and fires.
    EXPECT_EQ(used(Asset::IONBOLT) - before, 1u);
    fire(ship, 1);
    EXPECT_EQ(used(Asset::IONBOLT) - before, 2u);

    // A budget left from a long released spell is dropped.
    fire(ship, 30, false);
    // Thirty released frames would leave a positive budget. It is cut to zero instead, so a new
    // press starts from nothing stored.
    EXPECT_FLOAT_EQ(ship->mFireTime, 0.0f);
}

TEST(ShipWeapons, ABoltLeavesAheadWithTheShipsVelocityAndPushesTheShipBack)
{
    Ownship* ship = launchedShip();
    ship->mVel.set(10, 0, 0);
    ship->shootSingleIonBolt(0.0f, 0.05f, 0, 0.0f, false);
    // The newest child of the active group is the bolt just added.
    IonBolt* bolt = static_cast<IonBolt*>(gGame->getActiveGroup()->getChild(gGame->getActiveGroup()->getNumChildren() - 1));
    ASSERT_EQ(bolt->getType(), Asset::IONBOLT);
    // 80 x 0.05 + 2.9 ahead of the centre.
    EXPECT_NEAR(bolt->mPos.z(), 106.9f, 1e-4f);
    // The ship's velocity of (10, 0, 0) is added to the bolt's 80 along the nose.
    EXPECT_EQ(bolt->mVel, osg::Vec3f(10, 0, 80));
    // The start offset leads from the bolt back to the ship's centre: 106.9 − 6.9 = 100.
    EXPECT_NEAR(bolt->mStartOffset.z(), -6.9f, 1e-4f);
    EXPECT_EQ(bolt->mOwner, ship);
    // Recoil 80 x 0.008 / 1.0.
    EXPECT_NEAR(ship->mVel.z(), -0.64f, 1e-5f);
}

TEST(ShipWeapons, TwoThermiteVolleysOfOneLongFrameLeaveAtDifferentDistances)
{
    Ownship* ship = launchedShip();
    PlayerState* state = ship->getPlayerState();
    state->mAmmo[PlayerState::THERMITE] = 10;
    state->mWeapon[PlayerState::PRIMARY] = PlayerState::THERMITE;
    // A 0.1 s frame holds more than one 0.08 s thermite interval, so this single step fires two
    // volleys.
    gFrameTime = 0.1f;
    const unsigned first = gGame->getActiveGroup()->getNumChildren();
    fire(ship, 1);
    ASSERT_EQ(gGame->getActiveGroup()->getNumChildren(), first + 2);
    const ThermiteRound* a = static_cast<ThermiteRound*>(gGame->getActiveGroup()->getChild(first));
    const ThermiteRound* b = static_cast<ThermiteRound*>(gGame->getActiveGroup()->getChild(first + 1));
    // Each round is advanced by the frame time left after its volley. The first flies the whole
    // 0.1 s at speed 120, the second, 0.08 s later, only 0.02 s, and both start 2.9 ahead of the
    // centre.
    EXPECT_NEAR(a->mPos.z(), 100.0f + 120.0f * 0.1f + 2.9f, 1e-3f);
    EXPECT_NEAR(b->mPos.z(), 100.0f + 120.0f * 0.02f + 2.9f, 1e-3f);
    EXPECT_FLOAT_EQ(a->mLifeTime, 3.0f);
}

TEST(ShipWeapons, TripleShotFansThreeBoltsAndAThermiteVolleyCostsOneRound)
{
    Ownship* ship = launchedShip();
    PlayerState* state = ship->getPlayerState();
    state->mPowerUp[PlayerState::TRIPLE_SHOT] = 10.0f;
    state->mPowerUp[PlayerState::BOUNCE_SHOT] = 10.0f;
    const unsigned first = gGame->getActiveGroup()->getNumChildren();
    fire(ship, 1);
    // Triple shot turns the one volley into three bolts.
    ASSERT_EQ(gGame->getActiveGroup()->getNumChildren(), first + 3);
    for (unsigned k = 0; k < 3; ++k)
    {
        const IonBolt* bolt = static_cast<IonBolt*>(gGame->getActiveGroup()->getChild(first + k));
        // The recoil of the earlier bolts bends the later ones a little.
        EXPECT_NEAR(std::atan2(bolt->mVel.x(), bolt->mVel.z()), 0.2f * (static_cast<int>(k) - 1), 0.01f);
        EXPECT_FLOAT_EQ(bolt->mHealth, 12.49f);
        // Without guided shot the bolts do not home. The thermite rounds below get a homing rate
        // of 1 once guided shot is active.
        EXPECT_FLOAT_EQ(bolt->mHomingRate, 0.0f);
    }

    ship = launchedShip();
    state = ship->getPlayerState();
    state->mPowerUp[PlayerState::TRIPLE_SHOT] = 10.0f;
    state->mPowerUp[PlayerState::GUIDED_SHOT] = 10.0f;
    state->mAmmo[PlayerState::THERMITE] = 100;
    state->mWeapon[PlayerState::PRIMARY] = PlayerState::THERMITE;
    const unsigned before = used(Asset::THERMITEROUND);
    fire(ship, 1);
    // All three rounds of the fan together cost a single round of ammunition.
    EXPECT_EQ(used(Asset::THERMITEROUND) - before, 3u);
    EXPECT_EQ(state->mAmmo[PlayerState::THERMITE], 99);
    const ThermiteRound* round =
        static_cast<ThermiteRound*>(gGame->getActiveGroup()->getChild(gGame->getActiveGroup()->getNumChildren() - 1));
    EXPECT_FLOAT_EQ(round->mHomingRate, 1.0f);
}

TEST(ShipWeapons, AnEmptyThermiteMagazineSwitchesToTheIonBoltAtOnce)
{
    SoundLog sounds;
    sounds.know({"weapon_empty", "change_weapon", "info_ionbolt", "thermite_shoot"});
    Ownship* ship = launchedShip();
    PlayerState* state = ship->getPlayerState();
    state->mWeapon[PlayerState::PRIMARY] = PlayerState::THERMITE;
    const unsigned before = used(Asset::THERMITEROUND);
    // Ammunition is left as initGame sets it, which this test takes to be empty. The frame fires
    // nothing, the weapon switches, and weapon_empty comes first.
    fire(ship, 1);
    EXPECT_EQ(used(Asset::THERMITEROUND), before);
    EXPECT_EQ(state->mWeapon[PlayerState::PRIMARY], PlayerState::ION_BOLT);
    ASSERT_FALSE(sounds.played().empty());
    EXPECT_EQ(sounds.played().front(), "weapon_empty");
}

TEST(ShipWeapons, TheMissileCarriesTheLaserTargetAndOtherSecondariesDoNothing)
{
    Ownship* ship = launchedShip();
    PlayerState* state = ship->getPlayerState();
    osg::ref_ptr<Target> target = addTarget(osg::Vec3f(100, 0, 160), 0x10004000, 2.0f);
    state->mAmmo[PlayerState::GUIDED_MISSILE] = 3;
    // The missile takes the target the ship's laser is holding at launch.
    ship->mLaserTarget = target.get();
    ship->updateMatrix();
    const unsigned first = gGame->getActiveGroup()->getNumChildren();
    ship->shootSecondary();
    ASSERT_EQ(gGame->getActiveGroup()->getNumChildren(), first + 1);
    const Missile* missile = static_cast<Missile*>(gGame->getActiveGroup()->getChild(first));
    EXPECT_EQ(missile->mTarget, target.get());
    // The missile starts 2 ahead of the ship's centre at speed 20 along the nose; the ship itself
    // is at rest.
    EXPECT_EQ(missile->mPos, osg::Vec3f(100, 0, 102));
    EXPECT_EQ(missile->mVel, osg::Vec3f(0, 0, 20));
    EXPECT_EQ(state->mAmmo[PlayerState::GUIDED_MISSILE], 2);
    // Recoil 20 x 0.25 / 1.0.
    EXPECT_NEAR(ship->mVel.z(), -5.0f, 1e-5f);

    state->mWeapon[PlayerState::SECONDARY] = PlayerState::DEFENDER_DRONE;
    state->mAmmo[PlayerState::DEFENDER_DRONE] = 2;
    // A defender drone as secondary launches nothing and keeps its ammunition.
    ship->shootSecondary();
    EXPECT_EQ(gGame->getActiveGroup()->getNumChildren(), first + 1);
    EXPECT_EQ(state->mAmmo[PlayerState::DEFENDER_DRONE], 2);

    // A ship not yet launched fires nothing.
    state->mWeapon[PlayerState::SECONDARY] = PlayerState::GUIDED_MISSILE;
    ship->reset();
    ship->shootSecondary();
    EXPECT_EQ(state->mAmmo[PlayerState::GUIDED_MISSILE], 2);
}

TEST(ShipWeapons, TheDeathRayStaysDarkUnlessFiredAndThenUsesARoundASecond)
{
    Ownship* ship = launchedShip();
    PlayerState* state = ship->getPlayerState();
    state->mAmmo[PlayerState::DEATH_RAY] = 10;
    state->mWeapon[PlayerState::PRIMARY] = PlayerState::DEATH_RAY;
    // Holding fire through setFire does not light the death ray. The loops below set mFiring
    // directly.
    fire(ship, 120);
    EXPECT_EQ(ship->mDeathRay->getNodeMask(), 0u);
    EXPECT_FLOAT_EQ(ship->mDeathRay->mIntensity, 0.0f);
    EXPECT_EQ(state->mAmmo[PlayerState::DEATH_RAY], 10);

    // Fired by hand: the first round goes when the beam reaches 0.5, the
    // next a second later.
    int frames = 0;
    while (state->mAmmo[PlayerState::DEATH_RAY] == 10 && frames < 200)
    {
        // mFiring is set before every update. The DeathRay test shows that updates without it let
        // the beam fade.
        ship->mDeathRay->mFiring = true;
        ship->updateWeapons();
        ++frames;
    }
    // Thirty frames to reach 0.5 means the intensity rises by about 1 a second.
    EXPECT_NEAR(frames, 30, 1);
    // The next round is due one second after the first. After 59 frames it has not yet gone, and
    // the two further frames make sure it has.
    for (int i = 0; i < 59; ++i)
    {
        ship->mDeathRay->mFiring = true;
        ship->updateWeapons();
    }
    EXPECT_EQ(state->mAmmo[PlayerState::DEATH_RAY], 9);
    ship->mDeathRay->mFiring = true;
    ship->updateWeapons();
    ship->mDeathRay->mFiring = true;
    ship->updateWeapons();
    EXPECT_EQ(state->mAmmo[PlayerState::DEATH_RAY], 8);
}

TEST(DeathRay, BurnsOnlyFromHalfIntensityAndDrawsFreeRaysToSixtyTwo)
{
    weaponsGame();
    osg::ref_ptr<TestEntity> ship = new TestEntity(Asset::OWNSHIP, 0x10000001);
    ship->mPos.set(100, 0, 100);
    gGame->addEntity(ship.get());
    osg::ref_ptr<DeathRay> ray = new DeathRay(osg::Vec3f(0, 0, 3));
    // A wall across the middle rays, 20 ahead of the nose.
    osg::ref_ptr<Target> target = addTarget(osg::Vec3f(100, 0, 123), 0x10004000, 4.0f);
    const osg::Vec3f nose(100, 0, 103);

    // Twenty-nine frames keep the intensity under 0.5, so the ray is shown but burns nothing.
    for (int i = 0; i < 29; ++i)
    {
        ray->mFiring = true;
        ray->update(ship.get(), nose, 0x1F7E000, false);
    }
    EXPECT_EQ(ray->getNodeMask(), 0x10000000u);
    EXPECT_TRUE(target->mHits.empty());
    // Another 30 frames take the intensity past 0.5, and the wall starts taking hits.
    for (int i = 0; i < 30; ++i)
    {
        ray->mFiring = true;
        ray->update(ship.get(), nose, 0x1F7E000, false);
    }
    ASSERT_FALSE(target->mHits.empty());
    // Portions of at least 1.
    for (float hit : target->mHits)
        EXPECT_GE(hit, 1.0f);
    // The entity passed to update is recorded as the source of the hits.
    EXPECT_EQ(target->mLastSource, ship.get());

    // The outermost ray misses: drawn 62 long with a transparent tip.
    const float g = -0.2f;
    const osg::Vec3f tip = osg::Vec3f(std::sin(g), 0, std::cos(g)) * 62.0f + osg::Vec3f(2 * std::cos(g), 0, -2 * std::sin(g));
    EXPECT_NEAR(((*ray->mVertices)[8] - tip).length(), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ((*ray->mColors)[8].a(), 0.0f);
    // The first vertex is drawn at 0.4 times the current intensity.
    EXPECT_NEAR((*ray->mColors)[0].a(), 0.4f * ray->mIntensity, 1e-5f);

    // Left alone it fades out within a second and goes dark.
    for (int i = 0; i < 61; ++i)
        ray->update(ship.get(), nose, 0x1F7E000, false);
    EXPECT_FLOAT_EQ(ray->mIntensity, 0.0f);
    EXPECT_EQ(ray->getNodeMask(), 0u);
}
