/*
 * Exercises ParticleEmitter as the game drives it: emitters taken from and returned to the
 * Supplier pool, emission rates by kind, speed and intensity, silence off screen, the alien
 * explosion and vacuum burst set-ups, alien damage, and the light and looping sound an emitter
 * holds. The Burning helper hangs one emitter under a TestEntity below the scene root; its frame()
 * moves the owner by velocity times gFrameTime and calls updateEmitters, and frameWithPools ages
 * the light and sound pools first. Each test calls particleGame() and clearAll() before counting,
 * so particle counts start from zero.
 */
#include "render/ParticleEmitter.h"

#include <gtest/gtest.h>

#include "core/Force.h"
#include "core/ForceManager.h"
#include "core/Supplier.h"
#include "render/Light.h"
#include "render/LightManager.h"
#include "render/ParticleTestSupport.h"

namespace
{
// An entity carrying one emitter, as a burning wreck or alien does.
struct Burning
{
    // The entity is held here as well as by the scene root, so it outlives its removal from the
    // root in the destructor.
    osg::ref_ptr<TestEntity> owner = new TestEntity(Asset::DEBRIS);
    ParticleEmitter* emitter = nullptr;

    // Position and matrix are set before the owner joins the scene root and gets its emitter, so
    // the emitter's node path can reach the root. The emitter is taken as the first child of the
    // owner's emitter group.
    explicit Burning(const osg::Vec3f& at = osg::Vec3f())
    {
        owner->mPos = at;
        owner->updateMatrix();
        gGame->getSceneRoot()->addChild(owner.get());
        owner->addEmitter();
        emitter = static_cast<ParticleEmitter*>(owner->getEmitters()->getChild(0));
    }
    // Emitters are removed before the owner leaves the scene; the pool test checks that poolUsed
    // drops back once this has run.
    ~Burning()
    {
        owner->removeEmitters();
        gGame->getSceneRoot()->removeChild(owner.get());
    }
    // Moves the owner by `velocity` for one frame and updates its emitters.
    void frame(const osg::Vec3f& velocity = osg::Vec3f())
    {
        // With 1/60 s frames, a velocity of 30 along x moves the owner 0.5 units a frame, so 15
        // units after 30 frames.
        owner->mPos += velocity * gFrameTime;
        owner->updateMatrix();
        owner->updateEmitters();
    }
};

// Each comparison adds 0 or 1, so this is the number of particles of that kind in the system.
int countKind(const ParticleSystem* ps, int kind)
{
    int n = 0;
    for (int i = 0; i < ps->getNumParticles(); ++i)
        n += ps->getParticle(i).kind == kind;
    return n;
}

// Empties every system the particle manager owns, by index.
void clearAll()
{
    for (unsigned i = 0; i < gParticleManager->getNumSystems(); ++i)
        emptySystem(static_cast<int>(i));
}

// The light is the first peer of the emitter's light connection; null if there is none or it is
// not a qv::Light.
qv::Light* lightOf(ParticleEmitter* e)
{
    return dynamic_cast<qv::Light*>(e->mLightConnection.getFirstPeer());
}

// Same for the looping sound on the sound connection.
Sound* soundOf(ParticleEmitter* e)
{
    return dynamic_cast<Sound*>(e->mSoundConnection.getFirstPeer());
}

// One game frame as far as the emitter's light and sound are concerned:
// the pools age them, then the owner moves and refreshes.
void frameWithPools(Burning& burning, const osg::Vec3f& velocity = osg::Vec3f())
{
    // The pools are aged before the emitter refreshes, so a light or sound that is no longer
    // refreshed runs out; the off-screen part of the light test relies on this order.
    LightManager::instance()->update();
    gSoundManager->update();
    burning.frame(velocity);
}
} // namespace

TEST(ParticleEmitter, LifecycleThroughThePool)
{
    particleGame();
    clearAll();
    Supplier* supplier = Supplier::instance();
    // Taken as a baseline, so the counts hold whatever other emitters the pool has handed out.
    const unsigned usedBefore = supplier->poolUsed(Asset::PARTICLEEMITTER);
    {
        Burning burning;
        EXPECT_EQ(supplier->poolUsed(Asset::PARTICLEEMITTER), usedBefore + 1);
        EXPECT_EQ(burning.emitter->getType(), Asset::PARTICLEEMITTER);
        EXPECT_EQ(burning.emitter->getNodeMask(), 0x40000000u);
        // Handed out but not set up: nothing is emitted.
        for (int i = 0; i < 30; ++i)
            burning.frame();
        EXPECT_EQ(gParticleManager->getParticleSystem(0)->getNumParticles(), 0);

        // Only after init does the emitter have a particle system to emit into.
        burning.emitter->init(ParticleEmitter::BURNING_WRECKAGE, osg::Vec3f(), osg::Vec3f(), 1.0f);
        ASSERT_NE(burning.emitter->mParticleSystem, nullptr);
        // The node path runs from the scene root down to the emitter.
        ASSERT_GE(burning.emitter->mNodePath.size(), 3u);
        EXPECT_EQ(burning.emitter->mNodePath.front(), gGame->getSceneRoot());
        EXPECT_EQ(burning.emitter->mNodePath.back(), burning.emitter);
        for (int i = 0; i < 30; ++i)
            burning.frame();
        EXPECT_GT(burning.emitter->mParticleSystem->getNumParticles(), 0);
    }
    // Leaving the scope runs ~Burning, which hands the emitter back to the pool.
    EXPECT_EQ(supplier->poolUsed(Asset::PARTICLEEMITTER), usedBefore);

    // Handed out again, the same emitter has forgotten its last fire.
    Burning again;
    // A reused emitter comes back with no particle system, so a frame without init emits nothing.
    EXPECT_EQ(again.emitter->mParticleSystem, nullptr);
    clearAll();
    again.frame();
    EXPECT_EQ(gParticleManager->getParticleSystem(0)->getNumParticles(), 0);
}

TEST(ParticleEmitter, WreckageBurnsFasterTheFasterItFlies)
{
    particleGame();
    clearAll();
    {
        Burning resting;
        resting.emitter->init(ParticleEmitter::BURNING_WRECKAGE, osg::Vec3f(), osg::Vec3f(), 1.0f);
        ParticleSystem* ps = resting.emitter->mParticleSystem;
        // 90 frames of 1/60 s make 1.5 s; at 0.15 s per flame that is 10, give or take one for
        // where the frames fall.
        for (int i = 0; i < 90; ++i)  // 1.5 s: one flame every 0.15 s
            resting.frame();
        EXPECT_NEAR(countKind(ps, Particle::FIRE), 10, 1);
        // Flames of something at rest do not fly off.
        for (int i = 0; i < ps->getNumParticles(); ++i)
            EXPECT_LT(ps->getParticle(i).velocity.length(), 20.0f);
    }
    clearAll();
    {
        Burning flying;
        flying.emitter->init(ParticleEmitter::BURNING_WRECKAGE, osg::Vec3f(), osg::Vec3f(), 1.0f);
        ParticleSystem* ps = flying.emitter->mParticleSystem;
        // Together with this first frame, 90 frames at 40 units a second: 1.5 s at 0.05 s per
        // flame gives about 30.
        flying.frame(osg::Vec3f(40, 0, 0));
        for (int i = 0; i < 89; ++i)  // the floor of one flame every 0.05 s
            flying.frame(osg::Vec3f(40, 0, 0));
        EXPECT_NEAR(countKind(ps, Particle::FIRE), 30, 2);
    }
}

TEST(ParticleEmitter, RecycledEmitterDoesNotFlingItsFirstFlames)
{
    particleGame();
    clearAll();
    // Starting at (1000, 0, 500) and then jumping to the origin moves the emitter about 1118 units
    // in one step; the flames after the new init must still stay under 20 units a second.
    Burning burning(osg::Vec3f(1000, 0, 500));
    burning.emitter->init(ParticleEmitter::BURNING_HUMAN, osg::Vec3f(), osg::Vec3f(), 1.0f);
    burning.frame();
    // The same emitter, moved with its owner and set up again far away.
    burning.owner->mPos.set(0, 0, 0);
    burning.owner->updateMatrix();
    burning.emitter->init(ParticleEmitter::BURNING_HUMAN, osg::Vec3f(), osg::Vec3f(), 1.0f);
    ParticleSystem* ps = burning.emitter->mParticleSystem;
    // Drops the flames of the first run, so only those made after the second init are checked.
    ps->clear();
    for (int i = 0; i < 12; ++i)
        burning.frame();
    ASSERT_GT(ps->getNumParticles(), 0);
    for (int i = 0; i < ps->getNumParticles(); ++i)
        EXPECT_LT(ps->getParticle(i).velocity.length(), 20.0f);
}

TEST(ParticleEmitter, WeakAlienSparksOnlyAndStrongOnesBurnToo)
{
    particleGame();
    clearAll();
    Burning alien;
    alien.emitter->init(ParticleEmitter::ALIEN_SPARKS, osg::Vec3f(), osg::Vec3f(), 1.0f);
    ParticleSystem* ps = alien.emitter->mParticleSystem;
    // At half intensity this kind gives sparks only, with no plasma and no light.
    alien.emitter->setIntensity(0.5f);
    for (int i = 0; i < 60; ++i)
        alien.frame();
    EXPECT_GT(countKind(ps, Particle::SPARK), 0);
    EXPECT_EQ(countKind(ps, Particle::PLASMA), 0);
    EXPECT_EQ(alien.emitter->mLightConnection.getFirstPeer(), nullptr) << "nor lit";

    // Set up afresh: the weak sparks' long gap would delay the first one.
    alien.emitter->init(ParticleEmitter::ALIEN_SPARKS, osg::Vec3f(), osg::Vec3f(), 1.0f);
    // Taken again after init, which sets mParticleSystem.
    ps = alien.emitter->mParticleSystem;
    ps->clear();
    for (int i = 0; i < 60; ++i)
        alien.frame();
    // One spark every 0.05 s at full strength, and burning plasma.
    EXPECT_NEAR(countKind(ps, Particle::SPARK), 20, 1);
    // Plasma and a held light appear only at full intensity.
    EXPECT_GT(countKind(ps, Particle::PLASMA), 0);
    EXPECT_NE(alien.emitter->mLightConnection.getFirstPeer(), nullptr);
}

TEST(ParticleEmitter, NothingHappensOffScreenOrForAnUnknownKindOrAFullSystem)
{
    // The emitter's owner is off screen in this set-up, so the wood fire never emits.
    offScreenGame();
    clearAll();
    {
        Burning hidden;
        hidden.emitter->init(ParticleEmitter::BURNING_WOOD, osg::Vec3f(), osg::Vec3f(), 1.0f);
        for (int i = 0; i < 60; ++i)
            hidden.frame();
        EXPECT_EQ(hidden.emitter->mParticleSystem->getNumParticles(), 0);
    }
    particleGame();
    clearAll();
    {
        Burning odd;
        // 6 stands for a kind the emitter does not handle, so nothing is emitted.
        odd.emitter->init(6, osg::Vec3f(), osg::Vec3f(), 1.0f);
        for (int i = 0; i < 60; ++i)
            odd.frame();
        EXPECT_EQ(odd.emitter->mParticleSystem->getNumParticles(), 0);
    }
    {
        Burning crowded;
        crowded.emitter->init(ParticleEmitter::BURNING_BUG, osg::Vec3f(), osg::Vec3f(), 1.0f);
        // The system is already at kMaxParticles, and the count must not go past it.
        fillSystem(crowded.emitter->mParticleSystem);
        for (int i = 0; i < 60; ++i)
            crowded.frame();
        EXPECT_EQ(crowded.emitter->mParticleSystem->getNumParticles(), ParticleSystem::kMaxParticles);
    }
}

TEST(ParticleEmitter, AlienExplosionDrivesFireballsUpwardAndSwirls)
{
    particleGame();
    clearAll();
    Burning wreck;
    wreck.emitter->initAlienExplosion(osg::Vec3f(), osg::Vec3f(), 1.0f);
    ParticleEmitter* e = wreck.emitter;
    EXPECT_EQ(e->mKind, ParticleEmitter::EXPLOSION);
    EXPECT_EQ(e->mUpVector, osg::Vec3f(0, 0, 1));
    EXPECT_EQ(e->mFireballVelocity, osg::Vec3f(0, 0, -20));
    EXPECT_GE(e->mFireballTime, 4.0f);
    EXPECT_LE(e->mFireballTime, 6.0f);
    // No terrain within 60 above: 60 / 6 seconds of smoke.
    EXPECT_FLOAT_EQ(e->mSmokeLife, 10.0f);
    // Fireballs live for 2 s.
    EXPECT_FLOAT_EQ(e->mFireballLife, 2.0f);

    ParticleSystem* ps = e->mParticleSystem;
    // The initial burst of sparks comes from init itself, between 31 and 100 of them.
    const int sparks = countKind(ps, Particle::SPARK);
    EXPECT_GT(sparks, 30);
    EXPECT_LE(sparks, 100);
    // The swirl acts on the system that receives the particles.
    ASSERT_FALSE(e->mForceConnection.getPeers().empty());
    Force* swirl = dynamic_cast<Force*>(e->mForceConnection.getPeers().front());
    ASSERT_NE(swirl, nullptr);
    // The swirl force must be linked to the same system the emitter fills, or it would not move
    // those particles.
    EXPECT_TRUE(ps->mConnection.isLinkedTo(swirl));

    for (int i = 0; i < 60; ++i)
        wreck.frame();
    EXPECT_GT(countKind(ps, Particle::FIREBALL), 0);
    EXPECT_GT(countKind(ps, Particle::FIRE), 0);
    EXPECT_GT(countKind(ps, Particle::SMOKE), 0);
}

TEST(ParticleEmitter, VacuumBurstGoesDarkWhenItsTimeRunsOut)
{
    particleGame();
    clearAll();
    Burning burst;
    burst.emitter->initVacuBurstExplosion(osg::Vec3f(), osg::Vec3f());
    // The burst keeps going for more than a second after it starts.
    EXPECT_GT(burst.emitter->mOffScreenTimer, 1.0f);
    EXPECT_GT(burst.emitter->mParticleSystem->getNumParticles(), 40);
    for (int i = 0; i < 150; ++i)
        burst.frame();
    ParticleSystem* ps = burst.emitter->mParticleSystem;
    // After 150 frames (2.5 s) the old particles are cleared; the next 60 frames must add none.
    ps->clear();
    for (int i = 0; i < 60; ++i)
        burst.frame();
    EXPECT_EQ(ps->getNumParticles(), 0);
}

TEST(ParticleEmitter, AlienDamageStartsOneSparkingEmitterAndRaisesItsIntensity)
{
    particleGame();
    clearAll();
    osg::ref_ptr<TestEntity> alien = new TestEntity(Asset::FLYBOT);
    alien->mPos.set(0, 0, 0);
    alien->updateMatrix();
    gGame->getSceneRoot()->addChild(alien.get());
    // The hit point (3, 0, 4) is 5 units from the centre; the emitter is placed 5.5 units out
    // along that same direction.
    alien->alienDamage(0.3f, osg::Vec3f(3, 0, 4));
    ASSERT_EQ(alien->getEmitters()->getNumChildren(), 1u);
    EXPECT_EQ(alien->getEmitters()->getNodeMask(), 0x40000000u);
    ParticleEmitter* e = static_cast<ParticleEmitter*>(alien->getEmitters()->getChild(0));
    EXPECT_EQ(e->mKind, ParticleEmitter::ALIEN_SPARKS);
    EXPECT_FLOAT_EQ(e->mIntensity, 0.3f);
    EXPECT_FLOAT_EQ(e->mSize, alien->getMass());
    // Placed on the way out through the hit point.
    EXPECT_NEAR(e->mPos.length(), 5.5f, 1e-4f);

    // A second hit reuses the one emitter; 7 and -2 land intensity at the two ends of the 0..1
    // range.
    alien->alienDamage(7.0f, osg::Vec3f(0, 0, -4));
    EXPECT_EQ(alien->getEmitters()->getNumChildren(), 1u);
    EXPECT_FLOAT_EQ(e->mIntensity, 1.0f);
    alien->alienDamage(-2.0f, osg::Vec3f());
    EXPECT_FLOAT_EQ(e->mIntensity, 0.0f);

    // Hits below the threshold throw no sparks.
    alien->alienHit(2.0f, osg::Vec3f(), osg::Vec3f(1, 0, 0));
    EXPECT_EQ(gParticleManager->getParticleSystem(0)->getNumParticles(), 0);
    // A hit of 30 throws 6 sparks into system 0.
    alien->alienHit(30.0f, osg::Vec3f(), osg::Vec3f(1, 0, 0));
    EXPECT_EQ(gParticleManager->getParticleSystem(0)->getNumParticles(), 6);
    alien->removeEmitters();
    gGame->getSceneRoot()->removeChild(alien.get());
}

TEST(ParticleEmitter, KeepsItsLightAndLoopingSoundAtItsPlaceOnlyWhileOnScreen)
{
    particleGame();
    clearAll();
    // Starts from an empty light pool, so the emitter's light is the only one.
    LightManager::instance()->reset();
    SoundLog sounds;
    // Registers these two sound names with the log, so the emitter can start and the test can find
    // them.
    sounds.know({"burn_human", "burn_wreckage"});
    Burning human;
    human.emitter->init(ParticleEmitter::BURNING_HUMAN, osg::Vec3f(), osg::Vec3f(), 1.0f);
    human.frame();
    qv::Light* light = lightOf(human.emitter);
    Sound* sound = soundOf(human.emitter);
    ASSERT_NE(light, nullptr);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound, soundPlaying(sounds, "burn_human"));
    // The light sits at the owner's position, with 30 in w.
    EXPECT_EQ(light->mPosition, osg::Vec4f(0, 0, 0, 30));
    EXPECT_EQ(light->mColor, osg::Vec3f(0.8f, 0.65f, 0.3f));
    EXPECT_FLOAT_EQ(light->mLifetime, 1.0f);
    EXPECT_FLOAT_EQ(light->mFadeRate, 1.0f);
    EXPECT_FLOAT_EQ(sound->mVolume, 0.1f);
    EXPECT_FLOAT_EQ(sound->mRange, 175.0f);
    EXPECT_FLOAT_EQ(sound->mPanFactor, 1.0f);
    // A negative loop count, which the test treats as looping until stopped.
    EXPECT_LT(sound->mLoops, 0);

    // Carried along, the same light and sound follow it, kept at full.
    for (int i = 0; i < 30; ++i)
        frameWithPools(human, osg::Vec3f(30, 0, 0));
    EXPECT_EQ(lightOf(human.emitter), light);
    EXPECT_EQ(soundOf(human.emitter), sound);
    EXPECT_EQ(sounds.played().size(), 1u) << "one loop, not one per frame";
    EXPECT_NEAR(light->mPosition.x(), 15.0f, 1e-3f);
    // The lifetime is back at 1 after each frame even though the pool ages it first.
    EXPECT_FLOAT_EQ(light->mLifetime, 1.0f);
    EXPECT_NEAR(sound->mPosition.x(), 15.0f, 1e-3f);
    EXPECT_NEAR(sound->mVelocity.x(), 30.0f, 0.1f);
    EXPECT_FLOAT_EQ(sound->mVolume, 0.1f);

    // Out of sight nothing is refreshed: both die away within the light's
    // lifetime of one second.
    gGame->mUberView[0]->mCameraTarget.set(1e7f, 0.0f, 0.0f);
    // 65 frames exceed the one-second lifetime at 60 frames a second, so both the light and the
    // sound are dropped.
    for (int i = 0; i < 65; ++i)
        frameWithPools(human);
    EXPECT_EQ(lightOf(human.emitter), nullptr);
    EXPECT_EQ(soundOf(human.emitter), nullptr);

    // The lingering fire of an explosion: a wide, cooling light that fades
    // over two seconds once it is no longer refreshed.
    gGame->mUberView[0]->mCameraTarget.set(0.0f, 0.0f, 0.0f);
    Burning wreck(osg::Vec3f(20, 0, 0));
    wreck.emitter->initAlienExplosion(osg::Vec3f(), osg::Vec3f(), 1.0f);
    wreck.frame();
    light = lightOf(wreck.emitter);
    sound = soundOf(wreck.emitter);
    ASSERT_NE(light, nullptr);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound, soundPlaying(sounds, "burn_wreckage"));
    // After one frame the age equals gFrameTime; g scales the colour by the emitter's flicker.
    const float a = wreck.emitter->mAge;
    const float g = wreck.emitter->mFlicker * 0.6f + 0.7f;
    EXPECT_FLOAT_EQ(a, gFrameTime);
    // The radius shrinks with age: with a equal to 1/60 it is 70 - 20/60, about 69.67.
    EXPECT_EQ(light->mPosition, osg::Vec4f(20, 0, 0, 70.0f - 20.0f * a));
    // Each channel cools at its own rate; at age 0 and flicker 0 the colour would be (1.4, 2.45,
    // 1.4).
    EXPECT_NEAR((light->mColor - osg::Vec3f((2.0f - a) * g, (3.5f - 2.5f * a) * g, (2.0f - 1.5f * a) * g)).length(),
                0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(light->mLifetime, 2.0f);
    // A fade rate of 0.5 spreads the two-second lifetime once refreshing stops.
    EXPECT_FLOAT_EQ(light->mFadeRate, 0.5f);
    EXPECT_FLOAT_EQ(sound->mVolume, 0.2f);
}
