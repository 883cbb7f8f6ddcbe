// The ship's projectiles: ion bolts, thermite rounds and the guided missile
// flown through a small world, against hand-computed motion, hits, damage,
// lifetimes and homing.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Supplier.h"
#include "player/Defender.h"
#include "player/IonBolt.h"
#include "player/Missile.h"
#include "player/Shield.h"
#include "player/ThermiteRound.h"
#include "player/WeaponsTestSupport.h"

namespace
{
// Takes a bolt from the supplier's pool and sets it up with a zero hit mask and the muzzle at its
// own position. The homing rate is set after init, so the caller's rate replaces whatever init
// left there; a rate of 0 leaves the bolt unguided, and the guided test expects such a bolt's
// mRetargetTimer to stay at -1. The bolt is added to the game so that step can move it.
IonBolt* fireBolt(const osg::Vec3f& pos, const osg::Vec3f& vel, int bounces = 0, float homing = 0.0f,
                  Entity* owner = nullptr, unsigned player = 0)
{
    IonBolt* bolt = static_cast<IonBolt*>(Supplier::instance()->get(Asset::IONBOLT));
    bolt->init(owner, 0, bounces, pos, pos, vel, player);
    bolt->mHomingRate = homing;
    gGame->addEntity(bolt);
    return bolt;
}
} // namespace

TEST(IonBolt, InitSetsHealthMasksAndThePlayersMaterial)
{
    weaponsGame();
    IonBolt* bolt = static_cast<IonBolt*>(Supplier::instance()->get(Asset::IONBOLT));
    // Deathmatch mask of player 0: the other players' ships and missiles.
    const int hitMask = 255 - 1 - 16;
    bolt->init(nullptr, hitMask, 4, osg::Vec3f(10, 0, 20), osg::Vec3f(10, 0, 17), osg::Vec3f(0, 0, 80), 2);
    // Four bounces give 12.49, just under five blows of 2.5: four blows take 10 and leave 2.49,
    // and the fifth ends the bolt, as the bounce test expects.
    EXPECT_FLOAT_EQ(bolt->mHealth, 12.49f);
    EXPECT_EQ(bolt->mCollideMask, 0x1F7E000 | hitMask);
    EXPECT_EQ(bolt->mTargetMask, 0x54000 | hitMask);
    EXPECT_FLOAT_EQ(bolt->mLifeTime, 12.0f);
    // The start offset is the muzzle minus the position: (10, 0, 17) - (10, 0, 20) = (0, 0, -3).
    EXPECT_EQ(bolt->mStartOffset, osg::Vec3f(0, 0, -3));
    EXPECT_EQ(bolt->getNodeMask(), 0x10000000u);
    // Player index 2 picks the third entry of the material table.
    EXPECT_EQ(bolt->getStateSet()->getAttribute(osg::StateAttribute::MATERIAL), IonBolt::mMaterial[2].get());

    // A player index past the table keeps the last material; the colour of
    // its burst stays within the table.
    bolt->init(nullptr, 0, 0, osg::Vec3f(), osg::Vec3f(), osg::Vec3f(0, 0, 80), 7);
    EXPECT_EQ(bolt->getStateSet()->getAttribute(osg::StateAttribute::MATERIAL), IonBolt::mMaterial[2].get());
    gGame->addEntity(bolt);
    // A blow of 5.0 on a bolt with no bounces ends it; this runs the burst with the player index 7
    // that lies past the table.
    bolt->damage(5.0f, osg::Vec3f(), osg::Vec3f(), nullptr);
    EXPECT_FALSE(bolt->isInPlay());

    ThermiteRound* round = static_cast<ThermiteRound*>(Supplier::instance()->get(Asset::THERMITEROUND));
    // The thermite round's init takes one more argument, its lifetime of 3.0 s, which mLifeTime
    // must match.
    round->init(nullptr, 0, 1, osg::Vec3f(), osg::Vec3f(), osg::Vec3f(0, 0, 120), 1, 3.0f);
    EXPECT_FLOAT_EQ(round->mHealth, 7.99f);
    EXPECT_FLOAT_EQ(round->mLifeTime, 3.0f);
    EXPECT_FLOAT_EQ(round->mSize, 1.0f);
}

TEST(IonBolt, FliesStraightAndIsRemovedSilentlyWhenItsLifeRunsOut)
{
    weaponsGame();
    SoundLog sounds;
    sounds.know({"hit"});
    // A speed of 80 along x; one step at 60 frames a second moves it 80 / 60 = 1.333.
    IonBolt* bolt = fireBolt(osg::Vec3f(100, 0, 100), osg::Vec3f(80, 0, 0));
    step(bolt);
    EXPECT_NEAR(bolt->mPos.x(), 100.0f + 80.0f / 60.0f, 1e-4f);
    // After the step the scene matrix has to follow mPos.
    EXPECT_EQ(bolt->getMatrix().getTrans(), osg::Vec3d(bolt->mPos));

    // The first step counts as frame 1; the cap of 2000 makes a bolt that never expires fail the
    // test instead of hanging it.
    int frames = 1;
    while (bolt->isInPlay() && frames < 2000)
    {
        step(bolt);
        ++frames;
    }
    // 12 s at 60 frames a second.
    EXPECT_NEAR(frames, 720, 1);
    // "hit" is registered, so a burst on expiry would be recorded; the empty log shows that
    // running out of life plays nothing.
    EXPECT_TRUE(sounds.played().empty());

    ThermiteRound* round = static_cast<ThermiteRound*>(Supplier::instance()->get(Asset::THERMITEROUND));
    // A 3 s lifetime is 3 x 60 = 180 frames; its size must stay within 0.3 to 1.0 on every frame.
    round->init(nullptr, 0, 0, osg::Vec3f(100, 0, 300), osg::Vec3f(100, 0, 300), osg::Vec3f(120, 0, 0), 0, 3.0f);
    gGame->addEntity(round);
    frames = 0;
    while (round->isInPlay() && frames < 2000)
    {
        step(round);
        ++frames;
        EXPECT_GE(round->mSize, 0.3f);
        EXPECT_LE(round->mSize, 1.0f);
    }
    EXPECT_NEAR(frames, 180, 1);
}

TEST(IonBolt, BouncesWhileItHasHealthAndBurstsWithHitOnTheLastBlow)
{
    weaponsGame();
    SoundLog sounds;
    sounds.know({"hit", "ionbolt_shoot"});
    // Four bounces: each blow of 2.5 should be taken as a bounce and play "ionbolt_shoot".
    IonBolt* bolt = fireBolt(osg::Vec3f(), osg::Vec3f(0, 0, 80), 4);
    for (int i = 0; i < 4; ++i)
    {
        bolt->damage(2.5f, osg::Vec3f(), osg::Vec3f(), nullptr);
        EXPECT_TRUE(bolt->isInPlay()) << "bounce " << i;
    }
    EXPECT_EQ(sounds.played(), std::vector<std::string>(4, "ionbolt_shoot"));
    // The fifth blow brings the total to 12.5, past the 12.49 of health, so the bolt bursts and
    // the last sound is "hit".
    bolt->damage(2.5f, osg::Vec3f(), osg::Vec3f(), nullptr);
    EXPECT_FALSE(bolt->isInPlay());
    EXPECT_EQ(sounds.played().back(), "hit");
}

TEST(IonBolt, HitsAnEnemyAndTerrainEvenFromAMuzzleInsideIt)
{
    weaponsGame();
    // The enemy sits 10 above the bolt; at 80 / 60 per frame the 10 frames cover 13.3, enough to
    // reach it.
    osg::ref_ptr<Target> enemy = addTarget(osg::Vec3f(100, 0, 110), 0x10004000, 4.0f);
    osg::ref_ptr<TestEntity> shooter = new TestEntity(Asset::OWNSHIP, 0x10000001);

    IonBolt* bolt = static_cast<IonBolt*>(Supplier::instance()->get(Asset::IONBOLT));
    // The hit mask is 0, so the enemy's 0x4000 bit can only be matched by the fixed target bits
    // 0x54000 that init adds.
    bolt->init(shooter.get(), 0, 0, osg::Vec3f(100, 0, 100), osg::Vec3f(100, 0, 98), osg::Vec3f(0, 0, 80), 0);
    gGame->addEntity(bolt);
    for (int i = 0; i < 10 && bolt->isInPlay(); ++i)
    {
        step(bolt);
    }
    EXPECT_FALSE(bolt->isInPlay());
    ASSERT_EQ(enemy->mHits.size(), 1u);
    // A bolt deals 2.5 per hit, the same as a bounce blow above.
    EXPECT_FLOAT_EQ(enemy->mHits[0], 2.5f);
    // The damage is credited to the shooter given to init, not to the bolt itself.
    EXPECT_EQ(enemy->mLastSource, shooter.get());

    // The muzzle is already inside the wall: the first sweep starts at the
    // shooter's centre, outside it, and still finds the wall.
    addTerrainBox(osg::Vec3f(300, 0, 105), osg::Vec3f(20, 20, 10));
    ThermiteRound* round = static_cast<ThermiteRound*>(Supplier::instance()->get(Asset::THERMITEROUND));
    // Its speed is only 1 a second, so the hit must come from the first sweep and not from travel.
    round->init(shooter.get(), 0, 0, osg::Vec3f(300, 0, 103), osg::Vec3f(300, 0, 90), osg::Vec3f(0, 0, 1), 0,
                3.0f);
    gGame->addEntity(round);
    step(round);
    EXPECT_FALSE(round->isInPlay());
}

TEST(IonBolt, GuidedBoltsTurnOnlyTowardTargetsAheadAndOutsideTheirTurningCircles)
{
    weaponsGame();
    const float dt = 1.0f / 60.0f;
    // 63 away, 18.4 degrees off course: at least 2 x 80 x sin(18.4) = 50.6 away, so it qualifies.
    osg::ref_ptr<Target> ahead = addTarget(osg::Vec3f(120, 0, 160), 0x10004000, 2.0f);
    IonBolt* bolt = fireBolt(osg::Vec3f(100, 0, 100), osg::Vec3f(0, 0, 80), 0, 1.0f);
    step(bolt);
    EXPECT_EQ(bolt->mTarget, ahead.get());
    // Once a target is chosen, the retarget timer starts again at 0.5.
    EXPECT_NEAR(bolt->mRetargetTimer, 0.5f, 1e-6f);
    // Turned by the full rate of 1 radian per second, toward +x; speed kept.
    EXPECT_NEAR(bolt->mVel.x(), 80.0f * std::sin(dt), 1e-3f);
    EXPECT_NEAR(bolt->mVel.length(), 80.0f, 1e-3f);

    // 30 away at 45 degrees lies inside the turning circle of radius 80.
    weaponsGame();
    // Offset (21.2, 21.2) is 30 away at 45 degrees; 2 x 80 x sin 45 = 113 is more than 30, so this
    // target fails the rule.
    osg::ref_ptr<Target> inside = addTarget(osg::Vec3f(121.2f, 0, 121.2f), 0x10004000, 2.0f);
    // Straight behind the bolt, 20 back along z.
    osg::ref_ptr<Target> behind = addTarget(osg::Vec3f(100, 0, 80), 0x10004000, 2.0f);
    bolt = fireBolt(osg::Vec3f(100, 0, 100), osg::Vec3f(0, 0, 80), 0, 1.0f);
    step(bolt);
    EXPECT_EQ(bolt->mTarget, nullptr);
    // Exactly 0: with neither target taken, the bolt must not turn at all.
    EXPECT_FLOAT_EQ(bolt->mVel.x(), 0.0f);

    // An unguided bolt never searches.
    IonBolt* plain = fireBolt(osg::Vec3f(100, 0, 100), osg::Vec3f(0, 0, 80));
    step(plain);
    EXPECT_FLOAT_EQ(plain->mRetargetTimer, -1.0f);
}

TEST(Missile, InitTakesOnlyARecentlySeenLaserTargetAndThePlayersMarks)
{
    weaponsGame();
    osg::ref_ptr<Target> target = addTarget(osg::Vec3f(100, 0, 200), 0x10004000, 2.0f);
    Missile* missile = static_cast<Missile*>(Supplier::instance()->get(Asset::MISSILE));
    // With mOffScreenTimer at 0 init drops the laser target; at 2.0 it keeps it.
    target->mOffScreenTimer = 0.0f;
    missile->init(nullptr, target.get(), 1, 0, osg::Vec3f(100, 0, 100), osg::Vec3f(0, 0, 20), 0.0f);
    EXPECT_EQ(missile->mTarget, nullptr);
    target->mOffScreenTimer = 2.0f;
    missile->init(nullptr, target.get(), 1, 0, osg::Vec3f(100, 0, 100), osg::Vec3f(0, 0, 20), 0.0f);
    EXPECT_EQ(missile->mTarget, target.get());
    // 13.2 of health: the blast test needs 13.0 + 0.3 to end the missile.
    EXPECT_FLOAT_EQ(missile->mHealth, 13.2f);
    EXPECT_EQ(missile->getNodeMask(), 0x30001020u);
    EXPECT_EQ(missile->mModelGroup->getNodeMask(), 0x10001020u);
    // The player 1 missile's emit colour has negative red and blue components.
    EXPECT_EQ(missile->mEmitColor, osg::Vec4f(-0.2f, 0.1f, -0.2f, 1.0f));
    // The missile's init takes no hit mask, so only the fixed bits are expected here, unlike the
    // bolt's.
    EXPECT_EQ(missile->mCollideMask, 0x1F7E000);
    EXPECT_EQ(missile->mTargetMask, 0x54000);
}

TEST(Missile, ThrustsToSixtyAndTurnsAtMostTwoHundredDegreesASecond)
{
    weaponsGame();
    const float dt = 1.0f / 60.0f;
    Missile* missile = static_cast<Missile*>(Supplier::instance()->get(Asset::MISSILE));
    missile->init(nullptr, nullptr, 0, 0, osg::Vec3f(100, 0, 100), osg::Vec3f(0, 0, 20), 0.0f);
    gGame->addEntity(missile);
    step(missile);
    // No target: straight on, along-speed 20 + (60 - 20) x 3 x dt.
    EXPECT_NEAR(missile->mVel.z(), 22.0f, 1e-4f);
    // The position moves on with the new speed, 22 / 60, not the old 20 / 60.
    EXPECT_NEAR(missile->mPos.z(), 100.0f + 22.0f * dt, 1e-4f);
    // Each frame the gap to 60 shrinks by a factor of 1 - 3 / 60 = 0.95, and 0.95^600 is about
    // 4e-14, so the speed is at 60.
    for (int i = 0; i < 600; ++i)
        step(missile);
    EXPECT_NEAR(missile->mVel.z(), 60.0f, 0.01f);

    // A target square to the right: the yaw moves 200 x dt at once.
    weaponsGame();
    // A target 50 along x from the missile, square to its right while it flies along z; the
    // heading is then 90.
    osg::ref_ptr<Target> target = addTarget(osg::Vec3f(150, 0, 100), 0x10004000, 2.0f);
    missile = static_cast<Missile*>(Supplier::instance()->get(Asset::MISSILE));
    // No laser target is given, yet the step below expects the missile to pick this target itself.
    missile->init(nullptr, nullptr, 0, 0, osg::Vec3f(100, 0, 100), osg::Vec3f(0, 0, 20), 0.0f);
    gGame->addEntity(missile);
    step(missile);
    EXPECT_EQ(missile->mTarget, target.get());
    EXPECT_NEAR(missile->mHeading, 90.0f, 1e-3f);
    // The yaw is capped at 200 degrees a second: 200 / 60 = 3.33 degrees after one frame, though
    // the heading is 90.
    EXPECT_NEAR(missile->mYaw, 200.0f * dt, 1e-4f);
}

TEST(Missile, LeadsACloseTarget)
{
    weaponsGame();
    osg::ref_ptr<Target> target = addTarget(osg::Vec3f(100, 0, 130), 0x10004000, 2.0f);
    target->mVel.set(30, 0, 0);
    Missile* missile = static_cast<Missile*>(Supplier::instance()->get(Asset::MISSILE));
    missile->init(nullptr, nullptr, 0, 0, osg::Vec3f(100, 0, 100), osg::Vec3f(0, 0, 20), 0.0f);
    gGame->addEntity(missile);
    step(missile);
    // 30 away at relative speed 20: 1.5 s ahead, the target 45 to the right.
    EXPECT_NEAR(missile->mHeading, std::atan2(45.0f, 30.0f) * 57.29578f, 1e-3f);
}

TEST(Missile, ExplodesOnceWhenShotDownOrAfterTwentySeconds)
{
    weaponsGame();
    Missile* missile = static_cast<Missile*>(Supplier::instance()->get(Asset::MISSILE));
    missile->init(nullptr, nullptr, 0, 0, osg::Vec3f(100, 0, 100), osg::Vec3f(0, 0, 20), 0.0f);
    gGame->addEntity(missile);
    // 13.0 is less than the 13.2 of health, so the missile survives.
    missile->damage(13.0f, osg::Vec3f(), osg::Vec3f(), nullptr);
    EXPECT_TRUE(missile->isInPlay());
    // The total of 13.3 is past 13.2, so this blow ends it.
    missile->damage(0.3f, osg::Vec3f(), osg::Vec3f(), nullptr);
    EXPECT_FALSE(missile->isInPlay());

    missile = static_cast<Missile*>(Supplier::instance()->get(Asset::MISSILE));
    missile->init(nullptr, nullptr, 0, 0, osg::Vec3f(100, 0, 100), osg::Vec3f(0, 0, 0), 0.0f);
    gGame->addEntity(missile);
    int frames = 0;
    while (missile->isInPlay() && frames < 2000)
    {
        // The speed and position are reset each frame, so the missile neither moves nor meets
        // anything and only its lifetime can end it: 20 s at 60 frames a second is 1200 frames.
        missile->mVel.set(0, 0, 0);
        missile->mPos.set(100, 0, 100);
        step(missile);
        ++frames;
    }
    EXPECT_NEAR(frames, 1200, 1);
}

TEST(Missile, TheBlastHurtsTheShootersOwnShipNearby)
{
    weaponsGame();
    // The owner's ship, 20 from the blast, with the own-ship mask 0x10000001 the shooter had
    // above.
    osg::ref_ptr<Target> ship = addTarget(osg::Vec3f(120, 0, 100), 0x10000001, 2.0f);
    // 40 from the blast and with another mask; the test shows only that it takes no hit.
    osg::ref_ptr<Target> far = addTarget(osg::Vec3f(140, 0, 100), 0x10000002, 2.0f);
    Missile* missile = static_cast<Missile*>(Supplier::instance()->get(Asset::MISSILE));
    missile->init(ship.get(), nullptr, 0, 0, osg::Vec3f(100, 0, 100), osg::Vec3f(), 0.0f);
    gGame->addEntity(missile);
    // die is called directly, so the blast comes without any hit or expiry.
    missile->die(nullptr);
    EXPECT_FALSE(ship->mHits.empty());
    EXPECT_TRUE(far->mHits.empty());
}

TEST(Defender, ItsShieldTakesTheBlowsUntilSpentAndItBlowsUpAfterFortySeconds)
{
    weaponsGame();
    // No pool hands one out.
    EXPECT_EQ(Supplier::instance()->get(Asset::DEFENDER), nullptr);
    osg::ref_ptr<Target> ship = addTarget(osg::Vec3f(100, 0, 100), 0x10000001, 2.0f);
    osg::ref_ptr<Defender> drone = new Defender;
    drone->init(ship.get(), 1, 0, osg::Vec3f(110, 0, 100), osg::Vec3f(0, 0, 20), 0.0f);
    gGame->addEntity(drone.get());
    // The shield starts with 600 of energy.
    EXPECT_FLOAT_EQ(drone->mShield->mEnergy, 600.0f);
    EXPECT_EQ(drone->mThreatMask, 0x7C000);
    // A blow of 50 takes 30 off the shield and leaves the drone's health at 0.5.
    drone->damage(50.0f, osg::Vec3f(), osg::Vec3f(), nullptr);
    EXPECT_FLOAT_EQ(drone->mShield->mEnergy, 570.0f);
    EXPECT_FLOAT_EQ(drone->mHealth, 0.5f);

    // It keeps near its owner while the shield drains at 20 a second.
    for (int i = 0; i < 600; ++i)
        step(drone.get());
    EXPECT_TRUE(drone->isInPlay());
    EXPECT_NEAR(drone->mShield->mEnergy, 370.0f, 0.5f);
    EXPECT_LT((drone->mPos - ship->mPos).length(), 40.0f);
    // It stays in the y = 0 plane while it follows its owner.
    EXPECT_FLOAT_EQ(drone->mPos.y(), 0.0f);

    // The count goes on from the 600 frames already run.
    int frames = 600;
    while (drone->isInPlay() && frames < 4000)
    {
        // The ship is pinned each frame, so only the drone's lifetime can end it.
        ship->mPos.set(100, 0, 100);
        step(drone.get());
        ++frames;
    }
    // 40 s at 60 frames a second is 2400 frames.
    EXPECT_NEAR(frames, 2400, 2);
}
