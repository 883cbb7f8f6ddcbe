/*
 * Tests for the particle manager's pool of systems and for the spawning recipes on a single
 * particle system. They cover how a system is picked for an index, clearing, the scene-graph
 * geodes, how forces are linked, and the particles, lights and sounds each recipe makes. Every
 * test starts from particleGame(). Tests that link forces or lights end by disconnecting every
 * system, so no links carry into later tests. The helpers below empty systems, add smoke, count
 * particles of a kind and fetch a system's linked forces.
 */
#include "render/ParticleManager.h"

#include <cmath>

#include <gtest/gtest.h>

#include "core/Force.h"
#include "core/ForceManager.h"
#include "render/Light.h"
#include "render/LightManager.h"
#include "render/ParticleTestSupport.h"

namespace
{
// Opaque white, passed wherever a recipe needs a colour the test does not check.
const osg::Vec4f kWhite(1, 1, 1, 1);

// Empties every system through emptySystem, bounded by the manager's current system count, so it
// follows any resize done by init.
void clearAll()
{
    for (unsigned i = 0; i < gParticleManager->getNumSystems(); ++i)
        emptySystem(static_cast<int>(i));
}

// Adds n smoke particles with lifetime 10 and zero velocity at `at`. When n is 0 or less, nothing
// is added.
void addParticles(int system, int n, const osg::Vec3f& at = osg::Vec3f())
{
    for (int i = 0; i < n; ++i)
        gParticleManager->getParticleSystem(system)->smokeParticle(10.0f, 1.0f, at, osg::Vec3f(), kWhite);
}

// Adding the bool comparison as 0 or 1 counts the particles whose kind matches.
int countKind(const ParticleSystem* ps, int kind)
{
    int n = 0;
    for (int i = 0; i < ps->getNumParticles(); ++i)
        n += ps->getParticle(i).kind == kind;
    return n;
}

// Gives the i-th peer of the system's connection as a Force. It returns nullptr when i is past the
// end of the peers, or when that peer is not a Force, since dynamic_cast fails.
Force* linkedForce(ParticleSystem* ps, unsigned i = 0)
{
    return i < ps->mConnection.getPeers().size() ? dynamic_cast<Force*>(ps->mConnection.getPeers()[i]) : nullptr;
}
} // namespace

TEST(ParticleManager, HandsOutAnEmptySystemFirstThenTheLeastLoaded)
{
    particleGame();
    ParticleManager* pm = gParticleManager;
    ASSERT_EQ(pm->getNumSystems(), 20u);
    clearAll();
    // With every system empty, an index outside 0..19 asks the manager to choose, and the first
    // empty system, 0, wins. An index in range returns that very system.
    EXPECT_EQ(pm->getParticleSystem(-1), pm->getParticleSystem(0));
    EXPECT_EQ(pm->getParticleSystem(25), pm->getParticleSystem(0));
    EXPECT_EQ(pm->getParticleSystem(5)->mIndex, 5u);

    for (int i = 0; i < 20; ++i)
        addParticles(i, i == 3 ? 0 : 10 + i);
    EXPECT_EQ(pm->getParticleSystem(-1)->mIndex, 3u);
    EXPECT_EQ(pm->getParticleSystem(20)->mIndex, 3u);

    // No empty one: the fewest particles, the lowest index on a tie.
    addParticles(3, 30);
    addParticles(0, 5);  // system 0: 15, system 1: 11, system 2: 12
    addParticles(2, 1);  // system 2: 13
    addParticles(1, 2);  // system 1: 13
    // The counts are now 15, 13, 13 and 30 for systems 0 to 3, and 14 or more for the rest.
    // Systems 1 and 2 tie at the fewest, 13, and the lower index, 1, is returned.
    EXPECT_EQ(pm->getParticleSystem(-1)->mIndex, 1u);

    for (int i = 0; i < 20; ++i)
        fillSystem(pm->getParticleSystem(i));
    // Every system now holds kMaxParticles, so all tie and the lowest index, 0, is chosen.
    EXPECT_EQ(pm->getParticleSystem(-1)->mIndex, 0u);
}

TEST(ParticleManager, ClearEmptiesEverySystemAndNothingIsDrawnAfter)
{
    particleGame();
    ParticleManager* pm = gParticleManager;
    for (int i = 0; i < 20; ++i)
        addParticles(i, 5);
    // The on-screen state comes from an update, so one runs before it is checked.
    pm->update();
    EXPECT_TRUE(pm->getParticleSystem(4)->isOnScreen());
    pm->clear();
    // The update after clear() checks that nothing is left to draw, not just that the counts
    // dropped.
    pm->update();
    for (unsigned i = 0; i < pm->getNumSystems(); ++i)
    {
        ParticleSystem* ps = pm->getParticleSystem(static_cast<int>(i));
        EXPECT_EQ(ps->getNumParticles(), 0);
        EXPECT_FALSE(ps->isOnScreen());
        EXPECT_FLOAT_EQ(ps->mLitWeight, 0.0f);
    }
}

TEST(ParticleManager, GeodesFollowResizeAndTheirParent)
{
    particleGame();
    ParticleManager* pm = gParticleManager;
    osg::ref_ptr<osg::Group> first = new osg::Group, second = new osg::Group;
    pm->setParent(first.get());
    // setParent adds one geode per system to the new parent.
    EXPECT_EQ(first->getNumChildren(), 20u);
    pm->init(22);
    // init(n) resizes the pool, and the parent's child count follows in both directions.
    EXPECT_EQ(first->getNumChildren(), 22u);
    EXPECT_EQ(pm->getGeode(21)->getDrawable(0), pm->getParticleSystem(21));
    pm->init(20);
    EXPECT_EQ(first->getNumChildren(), 20u);
    pm->setParent(second.get());
    // Moving to a new parent removes every geode from the old one.
    EXPECT_EQ(first->getNumChildren(), 0u);
    EXPECT_EQ(second->getNumChildren(), 20u);
    pm->setParent(second.get());
    // Setting the same parent again does not add the geodes twice.
    EXPECT_EQ(second->getNumChildren(), 20u);
    // The parent goes back to the game root so later tests find the geodes where the game keeps
    // them.
    pm->setParent(gGame->getRoot());  // back where the game keeps them
    pm->enableGlow(true);
    for (unsigned i = 0; i < pm->getNumSystems(); ++i)
        EXPECT_TRUE(pm->getParticleSystem(static_cast<int>(i))->isGlowing());
    pm->enableGlow(false);
    EXPECT_FALSE(pm->getParticleSystem(19)->isGlowing());
}

TEST(ParticleManager, ForcesReachOnlySystemsTheyTouchAndThreeAtMost)
{
    particleGame();
    ParticleManager* pm = gParticleManager;
    clearAll();
    addParticles(0, 1, osg::Vec3f(0, 0, 0));     // box -5..5
    addParticles(1, 1, osg::Vec3f(100, 0, 0));   // box 95..105
    addParticles(2, 1, osg::Vec3f(30, 0, 30));   // box 25..35 on both axes
    addParticles(3, 1, osg::Vec3f(0, 40, 0));    // far in depth, but depth does not count
    // The update builds each system's bounding box, which assignForce tests against a force's
    // reach.
    pm->update();

    Force force;
    force.initSpin(osg::Vec3f(0, 0, 0), osg::Vec3f(0, 1, 0), osg::Vec3f(), 30.0f, 1.0f, 1.0f, 1.0f);
    pm->assignForce(&force);
    EXPECT_TRUE(pm->getParticleSystem(0)->mConnection.isLinkedTo(&force));
    EXPECT_FALSE(pm->getParticleSystem(1)->mConnection.isLinkedTo(&force));
    // The corner (25, 25) is 35.4 away: beyond the radius of 30.
    EXPECT_FALSE(pm->getParticleSystem(2)->mConnection.isLinkedTo(&force));
    // System 3 is at y = 40, but y is depth and is ignored. Its x-z distance from the centre is 0,
    // well inside the radius.
    EXPECT_TRUE(pm->getParticleSystem(3)->mConnection.isLinkedTo(&force));
    // A system with no particles has no valid box and is never linked.
    EXPECT_FALSE(pm->getParticleSystem(4)->mConnection.isLinkedTo(&force));  // empty

    Force bigger;
    bigger.initSpin(osg::Vec3f(0, 0, 0), osg::Vec3f(0, 1, 0), osg::Vec3f(), 36.0f, 1.0f, 1.0f, 1.0f);
    pm->assignForce(&bigger);
    // With a radius of 36, the corner at 35.4 is now within reach.
    EXPECT_TRUE(pm->getParticleSystem(2)->mConnection.isLinkedTo(&bigger));
    // A second assignment does not link twice.
    pm->assignForce(&bigger);
    // System 0 is linked once to `force` and once to `bigger`, giving two peers.
    EXPECT_EQ(pm->getParticleSystem(0)->mConnection.getPeers().size(), 2u);

    Force third, fourth;
    third.initShockwave(osg::Vec3f(0, 0, 0), 10.0f, 1.0f, 1.0f, 1.0f);
    fourth.initShockwave(osg::Vec3f(0, 0, 0), 10.0f, 1.0f, 1.0f, 1.0f);
    pm->assignForce(&third);
    pm->assignForce(&fourth);
    // `third` takes system 0's last free link. `fourth` is refused because three links is the
    // limit.
    EXPECT_EQ(pm->getParticleSystem(0)->mConnection.getPeers().size(), 3u);
    EXPECT_FALSE(pm->getParticleSystem(0)->mConnection.isLinkedTo(&fourth));
    // The call with null is made for its path only; nothing is asserted on it.
    pm->assignForce(nullptr);
    // The forces here live on this test's stack, so every link to them is dropped before they go
    // out of scope.
    for (unsigned i = 0; i < pm->getNumSystems(); ++i)
        pm->getParticleSystem(static_cast<int>(i))->mConnection.disconnectAll();
}

TEST(ParticleManager, SimpleExplosionWithoutSparksStillSwirlsAndBurns)
{
    particleGame();
    ParticleSystem* ps = emptySystem();
    ps->simpleExplosion(0, 100.0f, osg::Vec3f(0, 0, 0), osg::Vec3f());
    // fireBurst's four flames, and a spin ring of its own.
    EXPECT_EQ(ps->getNumParticles(), 4);
    EXPECT_EQ(countKind(ps, Particle::FIRE), 4);
    Force* ring = linkedForce(ps);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->mKind, Force::SPIN_RING);
    // The ring is centred 5 units above the explosion point and has a radius of 20.
    EXPECT_EQ(ring->mCentre, osg::Vec3f(0, 0, 5));
    EXPECT_FLOAT_EQ(ring->mRadius, 20.0f);

    // With sparks, every fifth one trails flames (odd index) or smoke (even).
    ParticleSystem* second = emptySystem(1);
    // Each of the 60 sparks is a try, and only the tries that land inside the ball spawn. That
    // leaves the count between the bounds checked below.
    second->simpleExplosion(60, 100.0f, osg::Vec3f(0, 0, 0), osg::Vec3f());
    const int sparks = countKind(second, Particle::SPARK);
    EXPECT_GT(sparks, 15);  // about half the tries fall inside the ball
    EXPECT_LT(sparks, 60);
    for (int i = 0; i < sparks; ++i)
    {
        const Particle& p = second->getParticle(i);
        // Indices that are multiples of 5 carry a trail: odd ones, such as 5 and 15, get flames,
        // and even ones, such as 0 and 10, get smoke. Every other spark only collides.
        if (i % 5 != 0)
            EXPECT_EQ(p.flags, Particle::COLLIDE);
        else if (i % 2 == 1)
            EXPECT_EQ(p.flags, Particle::COLLIDE | Particle::EMIT_FLAME_PATH);
        else
            EXPECT_EQ(p.flags, Particle::COLLIDE | Particle::EMIT_SMOKE_PATH);
        // No spark moves faster than the speed given to the explosion.
        EXPECT_LE(p.velocity.length(), 100.0f);
    }
    // A force that was not free leaves the explosion without one.
    ForceManager::instance()->reset();
    // This keeps taking forces from the pool and initialising them until getForce returns null,
    // which leaves the pool with nothing free.
    while (ForceManager::instance()->getForce())
        ForceManager::instance()->getForce()->initSpin(osg::Vec3f(), osg::Vec3f(0, 1, 0), osg::Vec3f(), 1, 1, 1, 0);
    ParticleSystem* third = emptySystem(2);
    third->simpleExplosion(0, 100.0f, osg::Vec3f(0, 0, 0), osg::Vec3f());
    EXPECT_EQ(third->getNumParticles(), 4);
    // Without a free force, the flames still come but no ring is linked.
    EXPECT_EQ(linkedForce(third), nullptr);
    // The reset returns the used forces to the pool for the tests that follow.
    ForceManager::instance()->reset();
}

TEST(ParticleManager, RecipesEndAtAFullSystem)
{
    particleGame();
    ParticleSystem* ps = emptySystem();
    fillSystem(ps);
    ps->clear();
    // Room for exactly 3 particles: the sparks take them and the closing
    // fire burst is skipped.
    for (int i = 0; i < ParticleSystem::kMaxParticles - 3; ++i)
        ps->smokeParticle(10, 1, osg::Vec3f(), osg::Vec3f(), kWhite);
    // Sparks are spawned before the closing fire burst. Of the 100 tries, the first 3 that hit
    // fill the pool, and the fire burst finds no room.
    ps->simpleExplosion(100, 50.0f, osg::Vec3f(), osg::Vec3f());
    EXPECT_EQ(ps->getNumParticles(), ParticleSystem::kMaxParticles);
    EXPECT_EQ(countKind(ps, Particle::SPARK), 3);
    EXPECT_EQ(countKind(ps, Particle::FIRE), 0);
    for (unsigned i = 0; i < gParticleManager->getNumSystems(); ++i)
        gParticleManager->getParticleSystem(static_cast<int>(i))->mConnection.disconnectAll();
}

TEST(ParticleManager, HitsAndBurstsSpawnTheirShare)
{
    particleGame();
    ParticleSystem* ps = emptySystem();
    // A hit of 4.9 is too weak to spawn anything, and a negative hit spawns nothing either.
    ps->alienHit(4.9f, osg::Vec3f(), osg::Vec3f(), osg::Vec3f(1, 0, 0));
    EXPECT_EQ(ps->getNumParticles(), 0);
    ps->alienHit(-100.0f, osg::Vec3f(), osg::Vec3f(), osg::Vec3f(1, 0, 0));
    EXPECT_EQ(ps->getNumParticles(), 0);
    ps->alienHit(12.0f, osg::Vec3f(), osg::Vec3f(), osg::Vec3f(1, 0, 0));
    // A hit of 12 gives two particles: a plasma particle in the default colour with a plasma
    // trail, then one in the given white.
    ASSERT_EQ(ps->getNumParticles(), 2);
    EXPECT_EQ(ps->getParticle(0).color, defaultPlasmaColor);
    EXPECT_TRUE(ps->getParticle(0).flags & Particle::EMIT_PLASMA_PATH);
    EXPECT_EQ(ps->getParticle(1).color, kWhite);
    ps->clear();
    ps->alienHit(1000.0f, osg::Vec3f(), osg::Vec3f(), osg::Vec3f(1, 0, 0));
    // A hit of 1000 is held to 15 particles.
    EXPECT_EQ(ps->getNumParticles(), 15);

    ps->clear();
    ps->plasmaBurst(osg::Vec3f(), defaultPlasmaColor);
    ASSERT_EQ(ps->getNumParticles(), 8);
    for (int i = 0; i < 8; ++i)
    {
        // Each of the eight plasma particles collides, trails plasma and shrinks toward size 0.
        EXPECT_EQ(ps->getParticle(i).flags, Particle::COLLIDE | Particle::EMIT_PLASMA_PATH);
        EXPECT_FLOAT_EQ(ps->getParticle(i).targetSize, 0.0f);
    }

    ps->clear();
    ps->smokeBurst(osg::Vec3f(), 4.0f, kWhite);
    // A smoke burst of size 4 makes six smoke particles.
    EXPECT_EQ(countKind(ps, Particle::SMOKE), 6);

    ps->clear();
    ps->sparkBurst(osg::Vec3f(), osg::Vec3f(), 2.6f, kWhite);
    EXPECT_EQ(ps->getNumParticles(), 3);
    // An amount of 2.6 gives three sparks, while a negative amount or NaN adds none.
    ps->sparkBurst(osg::Vec3f(), osg::Vec3f(), -3.0f, kWhite);
    ps->sparkBurst(osg::Vec3f(), osg::Vec3f(), std::nanf(""), kWhite);
    EXPECT_EQ(ps->getNumParticles(), 3);

    ps->clear();
    ps->humanBurst(osg::Vec3f(), osg::Vec3f(0, 0, 10));
    ASSERT_EQ(ps->getNumParticles(), 1);
    EXPECT_EQ(ps->getParticle(0).kind, Particle::GOO);
    // A human burst is a single goo particle with param 0.333.
    EXPECT_FLOAT_EQ(ps->getParticle(0).param, 0.333f);

    ps->clear();
    ps->bugHit(100.0f, osg::Vec3f(), osg::Vec3f(10, 0, 0), kWhite, 0.5f);
    EXPECT_GE(ps->getNumParticles(), 1);
    EXPECT_LE(ps->getNumParticles(), 3);
    // The bug hit makes between one and three particles. The first one grows toward 40.
    EXPECT_FLOAT_EQ(ps->getParticle(0).targetSize, 40.0f);

    ps->clear();
    ps->tokenBurst(osg::Vec3f(), osg::Vec3f(), kWhite);
    EXPECT_GT(ps->getNumParticles(), 20);
    for (int i = 0; i < ps->getNumParticles(); ++i)
    {
        EXPECT_EQ(ps->getParticle(i).flags, 0);
        // Every token-burst particle has no flags and sits one unit from the given centre, which
        // here is the origin.
        EXPECT_NEAR(ps->getParticle(i).position.length(), 1.0f, 1e-4f);
    }
}

TEST(ParticleManager, ForceFieldBurstIsADiscAcrossTheBarrier)
{
    particleGame();
    ParticleSystem* ps = emptySystem();
    // A barrier turned 90 degrees has its normal along -z: a disc in x-y.
    ps->forceFieldBurst(osg::Vec3f(10, 0, 10), osg::Vec4f(1, 0, 1, 1), 90.0f);
    ASSERT_GT(ps->getNumParticles(), 100);
    for (int i = 0; i < ps->getNumParticles(); ++i)
    {
        const Particle& p = ps->getParticle(i);
        // Every particle lies in the plane z = 10, within 15 of the centre, and moves at 200.
        EXPECT_NEAR(p.position.z(), 10.0f, 1e-4f);
        EXPECT_LE((p.position - osg::Vec3f(10, 0, 10)).length(), 15.0f + 1e-3f);
        EXPECT_NEAR(p.velocity.length(), 200.0f, 1e-2f);
        EXPECT_EQ(p.flags, Particle::COLLIDE);
    }
}

TEST(ParticleManager, IonBoltFlamesGrowFromOneAndTheSecondStartsOlder)
{
    particleGame();
    ParticleSystem* ps = emptySystem();
    ps->fireBurstFromIonBolt(osg::Vec3f(), osg::Vec3f(100, 0, 0), 7.0f, osg::Vec4f(0.2f, 0.4f, 1.0f, 0.5f));
    ASSERT_EQ(ps->getNumParticles(), 2);
    // The first flame starts at size 1 and grows toward 5.
    EXPECT_FLOAT_EQ(ps->getParticle(0).size, 1.0f);
    EXPECT_FLOAT_EQ(ps->getParticle(0).targetSize, 5.0f);
    EXPECT_FLOAT_EQ(ps->getParticle(1).targetSize, 6.0f);
    // The second flame starts 0.25 into a life of 2, so it has 1.75 left. It moves at (15, 0, 0),
    // given a bolt velocity of (100, 0, 0), and keeps the colour's alpha of 0.5.
    EXPECT_FLOAT_EQ(ps->getParticle(1).life, 1.75f);
    EXPECT_FLOAT_EQ(ps->getParticle(1).totalLife, 2.0f);
    EXPECT_NEAR((ps->getParticle(1).velocity - osg::Vec3f(15, 0, 0)).length(), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(ps->getParticle(1).color.a(), 0.5f);
}

TEST(ParticleManager, RecipesFlashAFreeRunningLightAndBoomBeforeTheirParticles)
{
    particleGame();
    LightManager* lights = LightManager::instance();
    lights->reset();
    SoundLog sounds;
    sounds.know({"boom", "boom_ambient"});
    ParticleSystem* ps = emptySystem();
    const osg::Vec3f at(10, 0, 20), vel(5, 0, 0);

    ps->simpleExplosion(0, 50.0f, at, vel);
    // The explosion's flash, then the closing fire burst's glow rising.
    ASSERT_EQ(lights->getNumActiveLights(), 2u);
    const qv::Light* flash = lights->getActiveLight(0);
    // The flash has no owner, so the light manager alone ages it and frees it.
    EXPECT_TRUE(flash->getPeers().empty()) << "no owner: it runs on its own";
    EXPECT_EQ(flash->mPosition, osg::Vec4f(at, 50));
    EXPECT_EQ(flash->mColor, osg::Vec3f(2.0f, 1.4f, 0.5f));
    EXPECT_FLOAT_EQ(flash->mLifetime, 1.5f);
    EXPECT_FLOAT_EQ(flash->intensity(), 1.0f);
    EXPECT_EQ(flash->mFlareColor, osg::Vec3f(0.05f, 0.05f, 0.05f));
    EXPECT_EQ(flash->mVelocity, osg::Vec3f());
    const qv::Light* glow = lights->getActiveLight(1);
    EXPECT_EQ(glow->mPosition, osg::Vec4f(at, 20));
    EXPECT_EQ(glow->mColor, osg::Vec3f(0.8f, 0.6f, 0.3f));
    EXPECT_FLOAT_EQ(glow->mLifetime, 1.0f);
    EXPECT_EQ(glow->mFlareColor, osg::Vec3f());
    // The fire burst's glow rises at 5 units per second and has no flare.
    EXPECT_EQ(glow->mVelocity, osg::Vec3f(0, 0, 5));

    const Sound* boom = soundPlaying(sounds, "boom");
    const Sound* ambient = soundPlaying(sounds, "boom_ambient");
    ASSERT_NE(boom, nullptr);
    ASSERT_NE(ambient, nullptr);
    EXPECT_FLOAT_EQ(boom->mVolume, 1.0f);
    EXPECT_FLOAT_EQ(boom->mRange, 225.0f);
    EXPECT_FLOAT_EQ(boom->mPanFactor, 1.0f);
    EXPECT_FLOAT_EQ(boom->mDelay, 0.0f);
    EXPECT_EQ(boom->mPosition, at);
    EXPECT_EQ(boom->mLoops, 0);
    EXPECT_FLOAT_EQ(ambient->mVolume, 0.5f);
    EXPECT_FLOAT_EQ(ambient->mRange, 175.0f);
    EXPECT_GE(ambient->mPanFactor, 0.0f);
    EXPECT_LT(ambient->mPanFactor, 0.5f);
    EXPECT_GE(ambient->mDelay, 0.05f);
    // The ambient boom gets a random pan in [0, 0.5) and a delay in [0.05, 0.15), so only its
    // ranges are checked.
    EXPECT_LT(ambient->mDelay, 0.15f);

    // Both fade out by themselves and go back to the pool.
    gFrameTime = 1.0f / 60.0f;
    // 95 frames at 1/60 s each is about 1.58 s. That is past both the flash's 1.5 s and the glow's
    // 1.0 s lifetime.
    for (int i = 0; i < 95; ++i)
        lights->update();
    EXPECT_EQ(lights->getNumActiveLights(), 0u);

    // Into a full system the flash and the booms still come, the fire
    // burst's glow (after its flames) does not.
    fillSystem(ps);
    sounds.clear();
    ps->simpleExplosion(10, 50.0f, at, vel);
    // The flash and the two booms come before any particle is placed. The glow is added only after
    // the fire burst's flames, so a full pool skips it.
    EXPECT_EQ(lights->getNumActiveLights(), 1u);
    EXPECT_EQ(sounds.played().size(), 2u);

    lights->reset();
    ps->clear();
    ps->fireBurstFromIonBolt(at, osg::Vec3f(100, 0, 0), 0.0f, osg::Vec4f(0.2f, 0.4f, 1.0f, 0.5f));
    ps->plasmaBurst(at, osg::Vec4f(0.5f, 1.0f, 0.25f, 1.0f));
    ps->forceFieldBurst(at, osg::Vec4f(1, 0, 1, 1), 0.0f);
    // Each of the three recipes adds one light, in the order it is called.
    ASSERT_EQ(lights->getNumActiveLights(), 3u);
    const qv::Light* bolt = lights->getActiveLight(0);
    EXPECT_EQ(bolt->mPosition, osg::Vec4f(at, 20));
    EXPECT_EQ(bolt->mColor, osg::Vec3f(0.6f, 0.7f, 1.0f));
    // The ion-bolt light drifts at (20, 0, 3).
    EXPECT_EQ(bolt->mVelocity, osg::Vec3f(20, 0, 3));
    const qv::Light* plasma = lights->getActiveLight(1);
    EXPECT_EQ(plasma->mPosition, osg::Vec4f(at, 25));
    // The plasma light takes its colour from the burst's colour argument.
    EXPECT_EQ(plasma->mColor, osg::Vec3f(0.5f, 1.0f, 0.25f));
    EXPECT_FLOAT_EQ(plasma->mLifetime, 0.5f);
    EXPECT_FLOAT_EQ(plasma->mFadeRate, 2.0f);
    const qv::Light* barrier = lights->getActiveLight(2);
    EXPECT_EQ(barrier->mPosition, osg::Vec4f(at, 50));
    EXPECT_EQ(barrier->mColor, osg::Vec3f(1, 0, 1));
    EXPECT_NEAR((barrier->mFlareColor - osg::Vec3f(0.15f, 0.05f, 0.15f)).length(), 0.0f, 1e-6f);
    // The systems' connections are dropped so that links made during this test do not reach later
    // ones.
    for (unsigned i = 0; i < gParticleManager->getNumSystems(); ++i)
        gParticleManager->getParticleSystem(static_cast<int>(i))->mConnection.disconnectAll();
}
