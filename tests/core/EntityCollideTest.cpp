// Entity collisions and damage against a real scene, traversed by the
// game's intersection visitors under node masks: the damage door and its
// scoring, impact damage, projectile sweeps through barriers, beams,
// explosions, and the contacts of a body's probes with terrain, tokens,
// death fields and walls.
#include <cmath>

#include <gtest/gtest.h>

#include "core/CollisionTestSupport.h"
#include "player/Ownship.h"
#include "player/PlayerState.h"

namespace
{
// Masks the tests' entities are built with and the traversal masks handed to the collide calls;
// the tests depend only on which of them share bits.
const unsigned int kEnemyMask = 0x10004000;
const unsigned int kBarrierMask = 0x12100000;
const int kShotMask = 0x1F7E000;
const int kHullMask = 0x5F5400F - 1;

PlayerState* player(unsigned int i)
{
    // Reads the state through view i, so the game needs at least i + 1 views.
    return gGame->mUberView[i]->getPlayerState();
}

// A ship of player 0 flying in a single-player game.
Ownship* flyingShip()
{
    // The order matters: the game and the level are set up before launchShip, and mOwnship[0] is
    // read only after the launch.
    player(0)->initGame(PlayerState::SINGLE_PLAYER);
    player(0)->initLevel(0, "test.qvl", false);
    player(0)->launchShip();
    return gGame->mOwnship[0].get();
}

// Four probes from the body's previous position to `reach` around its position.
osg::ref_ptr<osgUtil::IntersectorGroup> probes(Entity* body, float reach)
{
    // Each probe starts at mPrevPos, so it covers the whole step plus reach along +x, -x, +z or
    // -z; no probe runs along y.
    osg::ref_ptr<osgUtil::IntersectorGroup> g = new osgUtil::IntersectorGroup;
    const osg::Vec3f ends[4] = {osg::Vec3f(reach, 0, 0), osg::Vec3f(-reach, 0, 0), osg::Vec3f(0, 0, reach),
                                osg::Vec3f(0, 0, -reach)};
    for (const osg::Vec3f& e : ends)
        g->addIntersector(new osgUtil::LineSegmentIntersector(body->mPrevPos, body->mPos + e));
    return g;
}

osg::ref_ptr<DamageSpy> addBody(Asset::Id type, const osg::Vec3f& prev, const osg::Vec3f& pos,
                                const osg::Vec3f& vel, unsigned int mask = 0x10000000)
{
    // Bodies are movable and use a default mask of 0x10000000 unless another is given.
    osg::ref_ptr<DamageSpy> body = new DamageSpy(type, mask);
    body->mPos = pos;
    body->mPrevPos = prev;
    body->mVel = vel;
    body->mFlags |= ENTITY_MOVABLE;
    gGame->addEntity(body.get());
    // mPrevPos is set again after addEntity so that the probes start at prev whatever adding did
    // to it.
    body->mPrevPos = prev;
    return body;
}

bool isFinite(const osg::Vec3f& v)
{
    // Used after zero-length or zero-range calls, where a division by zero would show up as NaN or
    // infinity.
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
} // namespace

TEST(EntityDamage, OnlyEntitiesInPlayTakeDamage)
{
    collisionWorld();
    osg::ref_ptr<DamageSpy> e = new DamageSpy(Asset::NONE, kEnemyMask);
    // Before addEntity the entity is not in play, so no hit is recorded; after removeEntity none
    // is recorded either.
    e->damageIfExtant(5.0f, osg::Vec3f(), osg::Vec3f(), nullptr);
    EXPECT_TRUE(e->mHits.empty());
    gGame->addEntity(e.get());
    e->damageIfExtant(0.25f, osg::Vec3f(), osg::Vec3f(), nullptr);
    ASSERT_EQ(1u, e->mHits.size());
    gGame->removeEntity(e.get());
    e->damageIfExtant(5.0f, osg::Vec3f(), osg::Vec3f(), nullptr);
    EXPECT_EQ(1u, e->mHits.size());
}

TEST(EntityDamage, HitsAndKillsFeedTheShootersMultiplierScoreAndTokenCountdown)
{
    collisionWorld();
    Ownship* ship = flyingShip();
    PlayerState* ps = player(0);

    osg::ref_ptr<DamageSpy> hurt = addSpy(Asset::CANNON, kEnemyMask, osg::Vec3f(), osg::Vec3f(1, 1, 1));
    // Worked figures: a quarter of health gives 2.5 points, rounded to 3; the kill adds min(200 x
    // 7, 1200) = 1200 plus 10, for 1213.
    hurt->damageIfExtant(0.25f, osg::Vec3f(), osg::Vec3f(), ship);
    EXPECT_EQ(3, ps->mMultiplierPoints) << "a quarter of health is 2.5 points, rounded";
    EXPECT_EQ(0, ps->mTotalScore);

    osg::ref_ptr<DamageSpy> kill = addSpy(Asset::CANNON, kEnemyMask, osg::Vec3f(50, 0, 0), osg::Vec3f(1, 1, 1));
    kill->mScoreValue = 200;
    kill->damageIfExtant(5.0f, osg::Vec3f(), osg::Vec3f(), ship);
    // Damage of 5 took health below zero, so DamageSpy::damage removed the entity, since mDies is
    // true.
    EXPECT_FALSE(kill->isInPlay());
    // min(200 x 7, 1200) for the kill and 10 for the health it lost.
    EXPECT_EQ(3 + 1200 + 10, ps->mMultiplierPoints);
    EXPECT_EQ(200, ps->mTotalScore);
    EXPECT_EQ(600, ps->mTokenCountdown);

    // Health lost by a kind outside the scoring mask feeds nothing.
    osg::ref_ptr<DamageSpy> scenery = addSpy(Asset::EXTRA, 0x10400000, osg::Vec3f(90, 0, 0), osg::Vec3f(1, 1, 1));
    scenery->damageIfExtant(0.5f, osg::Vec3f(), osg::Vec3f(), ship);
    // The total stays at 1213, so the scenery's hit added nothing.
    EXPECT_EQ(1213, ps->mMultiplierPoints);
}

TEST(EntityDamage, KillingWhatTheShipRammedThisFrameScoresDoubleWithItsTexts)
{
    collisionWorld();
    Ownship* ship = flyingShip();
    osg::ref_ptr<DamageSpy> enemy = addSpy(Asset::FLYBOT, kEnemyMask, osg::Vec3f(5, 0, 5), osg::Vec3f(1, 1, 1));
    enemy->mScoreValue = 100;
    // Setting mTouchedEntity by hand stands for a ram this frame, and it doubles the score value
    // of 100 to 200.
    ship->mTouchedEntity = enemy.get();
    // The child count is taken first because the two texts are added to the active group.
    const unsigned int before = gGame->getActiveGroup()->getNumChildren();
    enemy->damageIfExtant(5.0f, osg::Vec3f(), osg::Vec3f(), ship);
    EXPECT_EQ(200, player(0)->mTotalScore);
    // "2X" and "Brute force" float up where the enemy died.
    EXPECT_EQ(before + 2, gGame->getActiveGroup()->getNumChildren());
}

TEST(EntityDamage, ImpactDamageStartsAtThirtyOrFifteenForHumansAndEasesWithDifficulty)
{
    collisionWorld();
    osg::ref_ptr<DamageSpy> body = new DamageSpy(Asset::OWNSHIP, 0);
    osg::ref_ptr<DamageSpy> human = new DamageSpy(Asset::HUMAN, 0);
    gGame->mDifficulty = 1;
    // Worked figures at difficulty 1: 30 itself gives 0, and 60 gives (60 - 30) x 100 / 130 =
    // 23.077. Humans start at 15, so 16 gives 1 x 100 / 145. The divisor is 50 at difficulty 3 and
    // 170 at difficulty 0, which gives 30 x 100 / 170 = 17.65.
    EXPECT_FLOAT_EQ(0.0f, body->collideDamageAmount(29.99f));
    EXPECT_FLOAT_EQ(0.0f, body->collideDamageAmount(30.0f));
    EXPECT_NEAR(23.077f, body->collideDamageAmount(60.0f), 0.001f);
    EXPECT_FLOAT_EQ(0.0f, human->collideDamageAmount(15.0f));
    EXPECT_NEAR(100.0f / 145.0f, human->collideDamageAmount(16.0f), 1e-5f);
    gGame->mDifficulty = 3;
    EXPECT_FLOAT_EQ(60.0f, body->collideDamageAmount(60.0f));
    gGame->mDifficulty = 0;
    EXPECT_NEAR(3000.0f / 170.0f, body->collideDamageAmount(60.0f), 1e-4f);
    // A difficulty from a damaged file is held to the hardest.
    gGame->mDifficulty = 9;
    EXPECT_FLOAT_EQ(60.0f, body->collideDamageAmount(60.0f));
}

TEST(ProjectileSweep, PassesADiodeInItsOpenDirectionAndHitsWhatLiesBehind)
{
    collisionWorld();
    // The diode occupies x from -0.5 to 0.5; the target's near face is at 4.5, and the shot sweeps
    // from -10 to 10.
    osg::ref_ptr<DamageSpy> diode = addSpy(Asset::DIODE, kBarrierMask, osg::Vec3f(), osg::Vec3f(1, 10, 10));
    diode->setName("gate");
    // Adds one level event for the diode's on_shoot, so the pending count shows whether that cause
    // was raised.
    watchCause("on_shoot", "gate");
    osg::ref_ptr<DamageSpy> target = addSpy(Asset::CANNON, kEnemyMask, osg::Vec3f(5, 0, 0), osg::Vec3f(1, 4, 4));
    osg::ref_ptr<DamageSpy> shooter = addSpy(Asset::NONE, kEnemyMask, osg::Vec3f(0, 0, 200), osg::Vec3f(1, 1, 1));
    osg::ref_ptr<DamageSpy> shot = addBody(Asset::IONBOLT, osg::Vec3f(-10, 0, 0), osg::Vec3f(10, 0, 0),
                                           osg::Vec3f(20, 0, 0), 0x10001000);
    // With the owner set, the target credits the shooter and not the shot.
    shot->mOwner = shooter.get();

    // 4096 is returned when the sweep met something; a miss returns 0.
    EXPECT_EQ(4096, shot->collideProjectile(kShotMask, 3.0f));
    EXPECT_EQ(0u, gEventManager->getPendingCount()) << "the open direction raises nothing";
    ASSERT_EQ(1u, target->mHits.size());
    EXPECT_FLOAT_EQ(3.0f, target->mHits[0].amount);
    EXPECT_EQ(shooter.get(), target->mHits[0].source) << "the shooter is credited";
    ASSERT_EQ(1u, shot->mHits.size());
    EXPECT_EQ(target.get(), shot->mHits[0].source);
    // Put on the target's face, 0.05 out.
    EXPECT_NEAR(4.45f, shot->mPos.x(), 1e-4f);
    EXPECT_TRUE(diode->mHits.empty());
}

TEST(ProjectileSweep, ADiodeAgainstItsDirectionBouncesTheShotWithoutDamage)
{
    collisionWorld();
    // Shot the other way, it stops 0.05 outside the diode's face at 0.5, giving 0.55, with its
    // velocity reversed; the cannon at -5 behind it is never reached.
    osg::ref_ptr<DamageSpy> diode = addSpy(Asset::DIODE, kBarrierMask, osg::Vec3f(), osg::Vec3f(1, 10, 10));
    diode->setName("gate");
    watchCause("on_shoot", "gate");
    osg::ref_ptr<DamageSpy> behind = addSpy(Asset::CANNON, kEnemyMask, osg::Vec3f(-5, 0, 0), osg::Vec3f(1, 4, 4));
    osg::ref_ptr<DamageSpy> shot = addBody(Asset::IONBOLT, osg::Vec3f(10, 0, 0), osg::Vec3f(-10, 0, 0),
                                           osg::Vec3f(-20, 0, 0), 0x10001000);

    EXPECT_EQ(4096, shot->collideProjectile(kShotMask, 3.0f));
    EXPECT_EQ(1u, gEventManager->getPendingCount()) << "on_shoot for the diode";
    EXPECT_TRUE(shot->mHits.empty());
    EXPECT_TRUE(diode->mHits.empty());
    EXPECT_TRUE(behind->mHits.empty()) << "nothing behind the shield is hit";
    EXPECT_GT(shot->mVel.x(), 0.0f);
    EXPECT_NEAR(0.55f, shot->mPos.x(), 1e-4f);
}

TEST(ProjectileSweep, AForceFieldShieldsAndTerrainStopsAShotLeavingPlay)
{
    collisionWorld();
    // A force field stops the shot and raises on_shoot, but neither the shot nor the field is
    // damaged.
    osg::ref_ptr<DamageSpy> field = addSpy(Asset::FORCEFIELD, kBarrierMask, osg::Vec3f(), osg::Vec3f(1, 10, 10));
    field->setName("field");
    watchCause("on_shoot", "field");
    osg::ref_ptr<DamageSpy> shot = addBody(Asset::IONBOLT, osg::Vec3f(-10, 0, 0), osg::Vec3f(10, 0, 0),
                                           osg::Vec3f(20, 0, 0), 0x10001000);
    EXPECT_EQ(4096, shot->collideProjectile(kShotMask, 3.0f));
    EXPECT_EQ(1u, gEventManager->getPendingCount());
    EXPECT_TRUE(shot->mHits.empty());
    EXPECT_TRUE(field->mHits.empty());

    // Terrain: no event, the shot takes the damage itself (source none) and
    // leaves play, so the wall behind is not reached.
    collisionWorld();
    addTerrainBox(osg::Vec3f(0, 0, 0), osg::Vec3f(1, 20, 20));
    osg::ref_ptr<DamageSpy> beyond = addSpy(Asset::CANNON, kEnemyMask, osg::Vec3f(5, 0, 0), osg::Vec3f(1, 4, 4));
    osg::ref_ptr<DamageSpy> bolt = addBody(Asset::IONBOLT, osg::Vec3f(-10, 0, 0), osg::Vec3f(10, 0, 0),
                                           osg::Vec3f(20, 0, 0), 0x10001000);
    // With health 1, the 3 damage the shot deals itself removes it from play, and the sweep stops
    // at the terrain.
    bolt->mHealth = 1.0f;
    EXPECT_EQ(4096, bolt->collideProjectile(kShotMask, 3.0f));
    ASSERT_EQ(1u, bolt->mHits.size());
    EXPECT_EQ(nullptr, bolt->mHits[0].source);
    EXPECT_FALSE(bolt->isInPlay());
    EXPECT_TRUE(beyond->mHits.empty());

    // Nothing on the way: 0, nothing moved.
    osg::ref_ptr<DamageSpy> miss = addBody(Asset::IONBOLT, osg::Vec3f(-10, 0, 50), osg::Vec3f(10, 0, 50),
                                           osg::Vec3f(20, 0, 0), 0x10001000);
    EXPECT_EQ(0, miss->collideProjectile(kShotMask, 3.0f));
    EXPECT_EQ(osg::Vec3f(10, 0, 50), miss->mPos);
}

TEST(BeamDamage, AtMostPointNineteenPerCallAndAPushAlongTheBeam)
{
    collisionWorld();
    // The target's box spans x from 4 to 6, so the beam from 0 to 10 meets it at 4; the 5 damage
    // asked for is cut to 0.19.
    osg::ref_ptr<DamageSpy> source = addSpy(Asset::NONE, kEnemyMask, osg::Vec3f(0, 0, 100), osg::Vec3f(1, 1, 1));
    osg::ref_ptr<DamageSpy> target = addSpy(Asset::CANNON, kEnemyMask, osg::Vec3f(5, 0, 0), osg::Vec3f(2, 2, 2));
    target->mFlags |= ENTITY_MOVABLE;
    source->damageFromSegment(kShotMask, osg::Vec3f(0, 0, 0), osg::Vec3f(10, 0, 0), 5.0f, 43.0f);
    ASSERT_EQ(1u, target->mHits.size());
    EXPECT_FLOAT_EQ(0.19f, target->mHits[0].amount);
    // Hit at 4 of 10: 43 x 0.6 for a frame.
    EXPECT_NEAR(43.0f * 0.6f / 60.0f, target->mVel.x(), 1e-4f);

    // A beam of no length does nothing and makes no NaN.
    source->damageFromSegment(kShotMask, osg::Vec3f(5, 0, 0), osg::Vec3f(5, 0, 0), 5.0f, 43.0f);
    EXPECT_EQ(1u, target->mHits.size());
    EXPECT_TRUE(isFinite(target->mVel));
}

TEST(Explosion, PushesEverythingNearButTerrainShieldsFromItsDamage)
{
    collisionWorld();
    osg::ref_ptr<DamageSpy> bomb = addSpy(Asset::NONE, 0x10000000, osg::Vec3f(), osg::Vec3f(1, 1, 1));
    osg::ref_ptr<DamageSpy> open = addSpy(Asset::CANNON, kEnemyMask, osg::Vec3f(-10, 0, 0), osg::Vec3f(1, 1, 1));
    osg::ref_ptr<DamageSpy> hidden = addSpy(Asset::CANNON, kEnemyMask, osg::Vec3f(10, 0, 0), osg::Vec3f(1, 1, 1));
    open->mFlags |= ENTITY_MOVABLE;
    hidden->mFlags |= ENTITY_MOVABLE;
    // The terrain at x = 5 lies between the bomb and hidden, but not between the bomb and open.
    addTerrainBox(osg::Vec3f(5, 0, 0), osg::Vec3f(1, 20, 20));

    // Both targets are 10 away, half of the range of 20, so they get half of 30 as push and half
    // of 10 as damage; only hidden's damage is blocked by the terrain.
    bomb->repel(20.0f, 30.0f, 10.0f, bomb.get(), 0x4000);
    // Half way out: half the push and half the damage.
    EXPECT_NEAR(-15.0f, open->mVel.x(), 1e-4f);
    ASSERT_EQ(1u, open->mHits.size());
    EXPECT_NEAR(5.0f, open->mHits[0].amount, 1e-4f);
    EXPECT_EQ(bomb.get(), open->mHits[0].source);
    EXPECT_NEAR(15.0f, hidden->mVel.x(), 1e-4f);
    EXPECT_TRUE(hidden->mHits.empty());

    // The push is capped at 300; a range of 0 does nothing at all.
    bomb->repel(20.0f, 10000.0f, 0.0f, bomb.get(), 0x4000);
    EXPECT_NEAR(-315.0f, open->mVel.x(), 1e-3f);
    // A range of 0 must add no hit and leave the velocity finite.
    bomb->repel(0.0f, 30.0f, 10.0f, bomb.get(), 0x4000);
    EXPECT_EQ(1u, open->mHits.size());
    EXPECT_TRUE(isFinite(open->mVel));
}

TEST(VolumeContact, TerrainBouncesABodyAndHurtsItByImpactSpeedAndDifficulty)
{
    collisionWorld();
    // The terrain's top face is at z = 0; the body steps from 2 to 1, and its down probe reaches
    // -2.
    addTerrainBox(osg::Vec3f(0, 0, -5), osg::Vec3f(40, 40, 10));
    osg::ref_ptr<DamageSpy> body =
        addBody(Asset::DEFENDER, osg::Vec3f(0, 0, 2), osg::Vec3f(0, 0, 1), osg::Vec3f(0, 0, -60));
    osg::ref_ptr<osgUtil::IntersectorGroup> g = probes(body.get(), 3.0f);
    EXPECT_EQ(4096, body->collideVolume(0x1800000, g.get()));
    // Reflected with elasticity 0.8: the change is 96 units per second.
    EXPECT_NEAR(36.0f, body->mVel.z(), 1e-3f);
    ASSERT_EQ(1u, body->mHits.size());
    EXPECT_NEAR((96.0f - 30.0f) * 100.0f / 130.0f, body->mHits[0].amount, 1e-3f);
    EXPECT_EQ(nullptr, body->mHits[0].source);
    // Pushed out so that the probe that went in ends on the surface.
    EXPECT_NEAR(3.0f, body->mPos.z(), 1e-3f);

    collisionWorld();
    // The same impact at difficulty 3 uses a divisor of 50, giving (96 - 30) x 100 / 50 = 132.
    gGame->mDifficulty = 3;
    addTerrainBox(osg::Vec3f(0, 0, -5), osg::Vec3f(40, 40, 10));
    osg::ref_ptr<DamageSpy> hard =
        addBody(Asset::DEFENDER, osg::Vec3f(0, 0, 2), osg::Vec3f(0, 0, 1), osg::Vec3f(0, 0, -60));
    g = probes(hard.get(), 3.0f);
    hard->collideVolume(0x1800000, g.get());
    ASSERT_EQ(1u, hard->mHits.size());
    EXPECT_NEAR((96.0f - 30.0f) * 100.0f / 50.0f, hard->mHits[0].amount, 1e-3f);

    // A gentle touch bounces without damage; a body with the launched-ship
    // bit takes none either way.
    collisionWorld();
    addTerrainBox(osg::Vec3f(0, 0, -5), osg::Vec3f(40, 40, 10));
    osg::ref_ptr<DamageSpy> soft =
        addBody(Asset::DEFENDER, osg::Vec3f(0, 0, 2), osg::Vec3f(0, 0, 1), osg::Vec3f(0, 0, -10));
    osg::ref_ptr<DamageSpy> guarded = addBody(Asset::DEFENDER, osg::Vec3f(10, 0, 2), osg::Vec3f(10, 0, 1),
                                              osg::Vec3f(0, 0, -60), 0x12000000);
    g = probes(soft.get(), 3.0f);
    soft->collideVolume(0x1800000, g.get());
    g = probes(guarded.get(), 3.0f);
    guarded->collideVolume(0x1800000, g.get());
    EXPECT_TRUE(soft->mHits.empty());
    EXPECT_GT(soft->mVel.z(), 0.0f);
    EXPECT_TRUE(guarded->mHits.empty());
    EXPECT_GT(guarded->mVel.z(), 0.0f);

    // Nothing near: 0 and nothing changes.
    osg::ref_ptr<DamageSpy> free =
        addBody(Asset::DEFENDER, osg::Vec3f(0, 0, 100), osg::Vec3f(0, 0, 99), osg::Vec3f(0, 0, -60));
    g = probes(free.get(), 3.0f);
    EXPECT_EQ(0, free->collideVolume(0x1800000, g.get()));
    EXPECT_EQ(osg::Vec3f(0, 0, -60), free->mVel);
}

TEST(VolumeContact, AStaticBodyAnswersWithTheBodysOwnElasticity)
{
    // A springy wall block that never moves: the body bounces as off rock.
    struct Springy : DamageSpy
    {
        Springy() : DamageSpy(Asset::CANNON, 0x10004000) {}
        float getElasticity() override { return 1.0f; }
    };
    collisionWorld();
    osg::ref_ptr<Springy> wall = new Springy;
    giveBox(wall.get(), osg::Vec3f(40, 40, 10));
    wall->mPos = wall->mPrevPos = osg::Vec3f(0, 0, -5);
    gGame->addEntity(wall.get());
    osg::ref_ptr<DamageSpy> body =
        addBody(Asset::DEFENDER, osg::Vec3f(0, 0, 2), osg::Vec3f(0, 0, 1), osg::Vec3f(0, 0, -60));
    osg::ref_ptr<osgUtil::IntersectorGroup> g = probes(body.get(), 3.0f);
    // The wall reports elasticity 1, yet the body bounces to the same 36 as off terrain, so the
    // body's own elasticity decides the bounce.
    EXPECT_EQ(4096, body->collideVolume(0x10004000, g.get()));
    EXPECT_NEAR(36.0f, body->mVel.z(), 1e-3f);
}

TEST(VolumeContact, ATokenIsCollectedAndADeathFieldBurnsWithoutBlocking)
{
    collisionWorld();
    Ownship* ship = flyingShip();
    // The token's face is at x = 1.5, inside the +x probe's reach of 3 from a body at the origin.
    osg::ref_ptr<DamageSpy> token = addSpy(Asset::TOKEN, 0x16000000, osg::Vec3f(2, 0, 0), osg::Vec3f(1, 1, 1));
    osg::ref_ptr<DamageSpy> body =
        addBody(Asset::DEFENDER, osg::Vec3f(0, 0, 0), osg::Vec3f(0, 0, 0), osg::Vec3f(5, 0, 0));
    body->mOwner = ship;
    osg::ref_ptr<osgUtil::IntersectorGroup> g = probes(body.get(), 3.0f);
    EXPECT_EQ(4096, body->collideVolume(kHullMask, g.get()));
    ASSERT_EQ(1u, token->mHits.size());
    EXPECT_FLOAT_EQ(1.0f, token->mHits[0].amount);
    EXPECT_EQ(ship, token->mHits[0].source) << "credited to the body's owner";
    EXPECT_EQ(osg::Vec3f(5, 0, 0), body->mVel) << "a token does not block";

    collisionWorld();
    osg::ref_ptr<DamageSpy> field = addSpy(Asset::DEATHFIELD, kBarrierMask, osg::Vec3f(2, 0, 0), osg::Vec3f(1, 10, 10));
    osg::ref_ptr<DamageSpy> burner = addSpy(Asset::NONE, kEnemyMask, osg::Vec3f(0, 0, 300), osg::Vec3f(1, 1, 1));
    field->mOwner = burner.get();
    osg::ref_ptr<DamageSpy> victim =
        addBody(Asset::DEFENDER, osg::Vec3f(0, 0, 0), osg::Vec3f(0, 0, 0), osg::Vec3f(5, 0, 0));
    // Health 1000 keeps the victim in play after the 50 damage, so the hit can be checked.
    victim->mHealth = 1000.0f;
    g = probes(victim.get(), 3.0f);
    EXPECT_EQ(4096, victim->collideVolume(kHullMask, g.get()));
    ASSERT_EQ(1u, victim->mHits.size());
    EXPECT_FLOAT_EQ(50.0f, victim->mHits[0].amount);
    EXPECT_EQ(burner.get(), victim->mHits[0].source);
    EXPECT_EQ(osg::Vec3f(5, 0, 0), victim->mVel);
}

TEST(VolumeContact, ADiodeLetsABodyThroughOneWayAndNotTooSlowly)
{
    collisionWorld();
    // A diode ahead along +x lets this slow body through and raises its speed from 1 to 4; the one
    // at -2 below meets a body heading into it and throws it back.
    addSpy(Asset::DIODE, kBarrierMask, osg::Vec3f(2, 0, 0), osg::Vec3f(1, 10, 10));
    osg::ref_ptr<DamageSpy> through =
        addBody(Asset::DEFENDER, osg::Vec3f(0, 0, 0), osg::Vec3f(0, 0, 0), osg::Vec3f(1, 0, 0));
    osg::ref_ptr<osgUtil::IntersectorGroup> g = probes(through.get(), 3.0f);
    through->collideVolume(kHullMask, g.get());
    EXPECT_FLOAT_EQ(4.0f, through->mVel.x()) << "pushed through at 4";

    collisionWorld();
    addSpy(Asset::DIODE, kBarrierMask, osg::Vec3f(-2, 0, 0), osg::Vec3f(1, 10, 10));
    osg::ref_ptr<DamageSpy> blocked =
        addBody(Asset::DEFENDER, osg::Vec3f(0, 0, 0), osg::Vec3f(0, 0, 0), osg::Vec3f(-10, 0, 0));
    g = probes(blocked.get(), 3.0f);
    blocked->collideVolume(kHullMask, g.get());
    EXPECT_GT(blocked->mVel.x(), 0.0f) << "bounced back";
}

TEST(VolumeContact, ABodyBetweenTwoOpposingWallsIsCrushed)
{
    collisionWorld();
    // The walls' faces at -2.5 and 2.5 are both inside the ±3 x-probes, so contact on both sides
    // counts as a crush: damage of 1e6, removal from play and one on_crush event.
    addTerrainBox(osg::Vec3f(-3, 0, 0), osg::Vec3f(1, 20, 20));
    addTerrainBox(osg::Vec3f(3, 0, 0), osg::Vec3f(1, 20, 20));
    osg::ref_ptr<DamageSpy> body = addBody(Asset::NONE, osg::Vec3f(), osg::Vec3f(), osg::Vec3f());
    body->setName("squeezed");
    watchCause("on_crush", "squeezed");
    osg::ref_ptr<osgUtil::IntersectorGroup> g = probes(body.get(), 3.0f);
    EXPECT_EQ(4096, body->collideVolume(0x1800000, g.get()));
    ASSERT_FALSE(body->mHits.empty());
    EXPECT_FLOAT_EQ(1e6f, body->mHits.back().amount);
    EXPECT_FALSE(body->isInPlay());
    EXPECT_EQ(1u, gEventManager->getPendingCount());

    // One wall is only a bounce.
    collisionWorld();
    // With one wall only one side is touched, so the body bounces, stays in play and raises no
    // event.
    addTerrainBox(osg::Vec3f(3, 0, 0), osg::Vec3f(1, 20, 20));
    osg::ref_ptr<DamageSpy> bumped = addBody(Asset::NONE, osg::Vec3f(), osg::Vec3f(), osg::Vec3f(40, 0, 0));
    bumped->setName("bumped");
    watchCause("on_crush", "bumped");
    g = probes(bumped.get(), 3.0f);
    bumped->collideVolume(0x1800000, g.get());
    EXPECT_TRUE(bumped->isInPlay());
    EXPECT_EQ(0u, gEventManager->getPendingCount());
}

TEST(VolumeContact, PushOutMovesABodyOutOfTheWallItEntered)
{
    collisionWorld();
    addTerrainBox(osg::Vec3f(3, 0, 0), osg::Vec3f(1, 20, 20));
    // The +x probe from 1 reaches 4, which is 1.5 past the face at 2.5, so the body moves back
    // from 1 to -0.5 along x only.
    osg::ref_ptr<DamageSpy> body = addBody(Asset::NONE, osg::Vec3f(0, 0, 0), osg::Vec3f(1, 0, 0), osg::Vec3f());
    osg::ref_ptr<osgUtil::IntersectorGroup> g = probes(body.get(), 3.0f);
    body->collideVolume(0x1800000, g.get());
    // The probe reached 4, 1.5 into the wall: the body moves back by that much.
    EXPECT_NEAR(-0.5f, body->mPos.x(), 1e-4f);
    EXPECT_FLOAT_EQ(0.0f, body->mPos.z());
}

TEST(VolumeContact, AHumanAndAMovableBodyItHitsBothTakeImpactDamage)
{
    collisionWorld();
    Ownship* ship = flyingShip();
    osg::ref_ptr<DamageSpy> rock = addSpy(Asset::DEBRIS, 0x10200000, osg::Vec3f(2.5f, 0, 0), osg::Vec3f(1, 4, 4));
    rock->mFlags |= ENTITY_MOVABLE;
    osg::ref_ptr<DamageSpy> human = addBody(Asset::HUMAN, osg::Vec3f(), osg::Vec3f(), osg::Vec3f(80, 0, 0));
    human->mOwner = ship;
    osg::ref_ptr<osgUtil::IntersectorGroup> g = probes(human.get(), 3.0f);
    // 0x200000 is added to the traversal mask; it shares a bit with the rock's mask 0x10200000.
    human->collideVolume(0x1800000 | 0x200000, g.get());
    EXPECT_LT(human->mVel.x(), 80.0f);
    EXPECT_GT(rock->mVel.x(), 0.0f);
    ASSERT_EQ(1u, human->mHits.size());
    EXPECT_EQ(rock.get(), human->mHits[0].source);
    ASSERT_EQ(1u, rock->mHits.size());
    // The rock's hit is credited to the human's owner, while the human's hit is credited to the
    // rock.
    EXPECT_EQ(ship, rock->mHits[0].source);
}

// The bonus rewards a level flown without touching scenery: the ship's hull
// probes meeting terrain cost it, and so does a bounce off terrain.
TEST(NavigatorBonus, LostOnTouchingTerrainAndOnBouncingOffIt)
{
    collisionWorld();
    Ownship* ship = flyingShip();
    // A reference into the player state, so setting it to 1000 again below resets the real bonus.
    int& bonus = player(0)->mBonus[PlayerState::NAVIGATOR];
    ASSERT_EQ(1000, bonus);
    addTerrainBox(osg::Vec3f(0, 0, -5), osg::Vec3f(40, 40, 10));
    ship->mPrevPos = osg::Vec3f(0, 0, 2);
    ship->mPos = osg::Vec3f(0, 0, 1);
    ship->mVel = osg::Vec3f(0, 0, -5);
    osg::ref_ptr<osgUtil::IntersectorGroup> g = probes(ship, 3.0f);
    EXPECT_EQ(4096, ship->collideVolume(0x1800000, g.get()));
    EXPECT_EQ(0, bonus) << "touching terrain";

    bonus = 1000;
    ship->mVel = osg::Vec3f(0, 0, -5);
    // An upward normal, a point below the ship and a null entity stand for a bounce off terrain.
    EXPECT_TRUE(ship->bounce(osg::Vec3f(0, 0, 1), ship->mPos - osg::Vec3f(0, 0, 1), nullptr));
    EXPECT_EQ(0, bonus) << "bouncing off terrain";
}
