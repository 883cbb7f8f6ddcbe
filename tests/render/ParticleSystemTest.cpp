#include "render/ParticleSystem.h"

#include <cmath>

#include <gtest/gtest.h>

#include "core/Force.h"
#include "core/ForceManager.h"
#include "render/ParticleTestSupport.h"

namespace
{
const osg::Vec4f kWhite(1, 1, 1, 1);

// Runs `frames` updates at 60 frames per second.
void step(ParticleSystem* ps, int frames = 1)
{
    for (int i = 0; i < frames; ++i)
        ps->update();
}

int countKind(const ParticleSystem* ps, int kind)
{
    int n = 0;
    for (int i = 0; i < ps->getNumParticles(); ++i)
        n += ps->getParticle(i).kind == kind;
    return n;
}

const float* vertexOf(const ParticleSystem* ps, int particle, int corner)
{
    return ps->getVertices() + (particle * 4 + corner) * ParticleSystem::kFloatsPerVertex;
}
} // namespace

TEST(ParticleSystem, FullPoolRefusesEverySpawnerAndChangesNothing)
{
    particleGame();
    ParticleSystem* ps = emptySystem();
    fillSystem(ps);
    ASSERT_EQ(ps->getNumParticles(), ParticleSystem::kMaxParticles);
    const Particle last = ps->getParticle(ParticleSystem::kMaxParticles - 1);
    const osg::Vec3f p(1, 2, 3), v(4, 5, 6);

    EXPECT_EQ(ps->fireballParticle(1, 1, p, v), -1);
    EXPECT_EQ(ps->fireParticle(1, 1, p, v, kWhite), -1);
    EXPECT_EQ(ps->glowgooParticle(1, 1, p, v, kWhite, 0.5f), -1);
    EXPECT_EQ(ps->gooParticle(1, 1, p, v, kWhite, 0.5f), -1);
    EXPECT_EQ(ps->plasmaParticle(1, 1, p, v, kWhite), -1);
    EXPECT_EQ(ps->smokeParticle(1, 1, p, v, kWhite), -1);
    EXPECT_EQ(ps->sparkParticle(1, 1, p, v, kWhite), -1);
    EXPECT_EQ(ps->twinkleParticle(1, 1, p, v, kWhite), -1);

    // The xenoblast puff draws its two random numbers even when refused.
    srand(77);
    const int r1 = rand(), r2 = rand(), r3 = rand();
    (void)r1, (void)r2;
    srand(77);
    EXPECT_EQ(ps->xenoblastPlasmaParticle(p, 2.0f), -1);
    EXPECT_EQ(rand(), r3);

    EXPECT_EQ(ps->getNumParticles(), ParticleSystem::kMaxParticles);
    const Particle& now = ps->getParticle(ParticleSystem::kMaxParticles - 1);
    EXPECT_EQ(now.position, last.position);
    EXPECT_EQ(now.kind, last.kind);
}

TEST(ParticleSystem, SpawnersFillTheirKindAndKeepTheSlotPhase)
{
    particleGame();
    osg::ref_ptr<ParticleSystem> ps = new ParticleSystem(99);
    const osg::Vec3f p(1, 0, 2), v(3, 0, 4);

    const int fb = ps->fireballParticle(2.0f, 8.0f, p, v);
    EXPECT_EQ(fb, 0);
    EXPECT_EQ(ps->getParticle(fb).kind, Particle::FIREBALL);
    EXPECT_FLOAT_EQ(ps->getParticle(fb).size, 2.0f);
    EXPECT_FLOAT_EQ(ps->getParticle(fb).targetSize, 8.0f);
    EXPECT_EQ(ps->getParticle(fb).color, defaultFireballColor);
    EXPECT_FLOAT_EQ(ps->getParticle(fb).totalLife, 2.0f);
    EXPECT_FLOAT_EQ(ps->getParticle(fb).life, 2.0f);
    EXPECT_EQ(ps->getParticle(fb).flags, 0);

    const int spark = ps->sparkParticle(1.0f, 3.0f, p, v, kWhite);
    EXPECT_EQ(ps->getParticle(spark).flags, Particle::COLLIDE);
    EXPECT_FLOAT_EQ(ps->getParticle(spark).size, 3.0f);

    const int goo = ps->gooParticle(1.0f, 5.0f, p, v, kWhite, 0.25f);
    EXPECT_EQ(ps->getParticle(goo).kind, Particle::GOO);
    EXPECT_FLOAT_EQ(ps->getParticle(goo).size, 0.0f);
    EXPECT_FLOAT_EQ(ps->getParticle(goo).param, 0.25f);

    const int twinkle = ps->twinkleParticle(1.0f, 5.0f, p, v, kWhite);
    EXPECT_FLOAT_EQ(ps->getParticle(twinkle).size, 0.0f);
    EXPECT_FLOAT_EQ(ps->getParticle(twinkle).targetSize, 5.0f);

    const int xeno = ps->xenoblastPlasmaParticle(p, 2.0f);
    EXPECT_EQ(ps->getParticle(xeno).kind, Particle::PLASMA);
    EXPECT_FLOAT_EQ(ps->getParticle(xeno).size, 2.5f);
    EXPECT_FLOAT_EQ(ps->getParticle(xeno).life, 0.4f);
    EXPECT_FLOAT_EQ(ps->getParticle(xeno).velocity.y(), 0.0f);
    EXPECT_LE(std::fabs(ps->getParticle(xeno).velocity.x()), 2.0f);

    for (int i = 0; i < ps->getNumParticles(); ++i)
        EXPECT_EQ(ps->getParticle(i).phase, i % 3);
}

TEST(ParticleSystem, DeadParticlesAreSwappedOutWithoutLosingTheMovedOne)
{
    offScreenGame();
    ParticleSystem* ps = emptySystem();
    const float dt = gFrameTime;
    // Slot 0 and the last slot die in the same update; slot 1 lives.
    ps->smokeParticle(dt * 0.5f, 1.0f, osg::Vec3f(0, 0, 0), osg::Vec3f(), kWhite);
    ps->smokeParticle(10.0f, 1.0f, osg::Vec3f(1, 0, 0), osg::Vec3f(), kWhite);
    ps->smokeParticle(dt * 0.5f, 1.0f, osg::Vec3f(2, 0, 0), osg::Vec3f(), kWhite);
    step(ps);
    ASSERT_EQ(ps->getNumParticles(), 1);
    EXPECT_FLOAT_EQ(ps->getParticle(0).position.x(), 1.0f);
    EXPECT_NEAR(ps->getParticle(0).life, 10.0f - dt, 1e-5f);

    // Ageing to the end removes everything; a particle with no life at all
    // never takes part.
    ps->fireParticle(0.0f, 1.0f, osg::Vec3f(), osg::Vec3f(), kWhite);
    step(ps, 601);
    EXPECT_EQ(ps->getNumParticles(), 0);
}

TEST(ParticleSystem, KindsMoveAndFadeByTheirOwnRules)
{
    offScreenGame();
    ParticleSystem* ps = emptySystem();
    const int fire = ps->fireParticle(1.0f, 4.0f, osg::Vec3f(), osg::Vec3f(), blueFireColor);
    const int spark = ps->sparkParticle(1.0f, 1.0f, osg::Vec3f(), osg::Vec3f(60, 0, 0), kWhite);
    ps->getParticle(spark).flags = 0;
    const int twinkle = ps->twinkleParticle(1.0f, 6.0f, osg::Vec3f(), osg::Vec3f(), kWhite);
    // Gravity is sampled at the box of the last update: give it one.
    step(ps);
    for (int i = 0; i < 29; ++i)
        step(ps);
    const Particle& f = ps->getParticle(fire);
    // Fire rises toward 10 units per second against gravity, grows toward
    // its size and drifts from blue toward orange as it burns out.
    EXPECT_GT(f.velocity.z(), 5.0f);
    EXPECT_GT(f.size, 1.0f);
    EXPECT_LT(f.size, 4.0f);
    EXPECT_GT(f.color.r(), blueFireColor.r());
    EXPECT_NEAR(f.color.a(), f.life / f.totalLife, 1e-5f);
    // A spark slows down by its drag and keeps going the way it flew.
    const Particle& s = ps->getParticle(spark);
    EXPECT_LT(s.velocity.x(), 60.0f);
    EXPECT_GT(s.velocity.x(), 5.0f);
    EXPECT_FLOAT_EQ(s.velocity.z(), 0.0f);
    // A twinkle swells and shrinks over its life: biggest half way.
    EXPECT_NEAR(ps->getParticle(twinkle).size, 6.0f, 0.1f);
}

TEST(ParticleSystem, SparkVanishesAtAWallAndLivesOutItsLifeWithoutOne)
{
    particleGame();
    addTerrainBox(osg::Vec3f(60, 0, 0), osg::Vec3f(20, 20, 20));  // its face at x = 50
    ParticleSystem* ps = emptySystem();
    // Fast enough to reach the wall against its drag.
    ps->sparkParticle(3.0f, 1.0f, osg::Vec3f(0, 0, 0), osg::Vec3f(400, 0, 0), kWhite);
    ps->sparkParticle(3.0f, 1.0f, osg::Vec3f(0, 0, 30), osg::Vec3f(0, 0, 400), kWhite);
    step(ps);
    ASSERT_EQ(ps->getNumParticles(), 2);
    int wallSpark = ps->getParticle(0).position.z() == 0.0f ? 0 : 1;
    EXPECT_TRUE(ps->getParticle(wallSpark).flags & Particle::RANGE_LIMITED);
    EXPECT_FALSE(ps->getParticle(wallSpark).flags & Particle::COLLIDE);
    EXPECT_FALSE(ps->getParticle(1 - wallSpark).flags & Particle::RANGE_LIMITED);

    float furthest = 0.0f;
    for (int i = 0; i < 60 && ps->getNumParticles() == 2; ++i)
    {
        wallSpark = ps->getParticle(0).position.z() == 0.0f ? 0 : 1;
        furthest = ps->getParticle(wallSpark).position.x();
        step(ps);
    }
    ASSERT_EQ(ps->getNumParticles(), 1);
    EXPECT_LE(furthest, 50.0f);
    EXPECT_GT(furthest, 40.0f);
    EXPECT_GT(ps->getParticle(0).position.z(), 30.0f);
}

TEST(ParticleSystem, ForcesPushOnlyWhileOnScreenButParticlesAgeAnyway)
{
    for (bool visible : {true, false})
    {
        visible ? particleGame() : offScreenGame();
        ParticleSystem* ps = emptySystem();
        ps->sparkParticle(10.0f, 1.0f, osg::Vec3f(5, 0, 0), osg::Vec3f(), kWhite);
        ps->getParticle(0).flags = 0;
        Force* force = gForceManager->getForce();
        ASSERT_NE(force, nullptr);
        force->initShockwave(osg::Vec3f(0, 0, 0), 50.0f, 500.0f, 0.0f, 1.0f);
        ASSERT_TRUE(ps->mConnection.connect(force));
        step(ps);  // the first update decides whether the system is seen
        const osg::Vec3f before = ps->getParticle(0).position;
        force->update();
        step(ps);
        if (visible)
            EXPECT_GT((ps->getParticle(0).position - before).length(), 1e-3f);
        else
            EXPECT_EQ(ps->getParticle(0).position, before);
        EXPECT_LT(ps->getParticle(0).life, 10.0f - gFrameTime);
        ps->mConnection.disconnectAll();
    }
}

TEST(ParticleSystem, UnusedSystemKeepsAnInvalidBoxAndDrawsNothing)
{
    particleGame();
    ParticleSystem* ps = emptySystem(7);
    step(ps, 3);
    EXPECT_FALSE(ps->getBoundingBox().valid());
    EXPECT_FALSE(ps->isOnScreen());
    EXPECT_EQ(ps->getNumRuns(), 0u);
    EXPECT_FLOAT_EQ(ps->mLitWeight, 0.0f);

    // Used, its box holds the particles widened by 5, and it is rebuilt: once
    // they are gone it is invalid again.
    ps->smokeParticle(0.1f, 1.0f, osg::Vec3f(10, 0, 20), osg::Vec3f(), kWhite);
    step(ps);
    const osg::BoundingBox box = ps->getBoundingBox();
    EXPECT_FLOAT_EQ(box.xMin(), 5.0f);
    EXPECT_FLOAT_EQ(box.zMax(), 25.0f);
    EXPECT_TRUE(ps->isOnScreen());
    step(ps, 10);
    EXPECT_EQ(ps->getNumParticles(), 0);
    EXPECT_FALSE(ps->getBoundingBox().valid());
    EXPECT_FALSE(ps->isOnScreen());
}

TEST(ParticleSystem, PathTrailsSpawnBehindTheirCarrierAndStopAtAFullPool)
{
    offScreenGame();  // unsorted, so the carrier keeps its slot
    ParticleSystem* ps = emptySystem();
    ps->sparkParticle(5.0f, 1.0f, osg::Vec3f(0, 0, 0), osg::Vec3f(120, 0, 0), kWhite);
    ps->getParticle(0).flags = Particle::EMIT_SMOKE_PATH;
    ps->getParticle(0).targetSize = 0.0f;
    step(ps, 10);
    // A puff every 2 units along the path, none ahead of the carrier.
    const float travelled = ps->getParticle(0).position.x();
    EXPECT_EQ(countKind(ps, Particle::SMOKE), static_cast<int>(travelled / 2.0f));
    for (int i = 1; i < ps->getNumParticles(); ++i)
    {
        // Puffs drift a little once out.
        EXPECT_LE(ps->getParticle(i).position.x(), travelled + 0.5f);
        EXPECT_GE(ps->getParticle(i).position.x(), 1.5f);
    }

    // In a full pool the accumulator is run down all the same.
    ParticleSystem* full = emptySystem(1);
    const int c2 = full->sparkParticle(5.0f, 1.0f, osg::Vec3f(0, 0, 0), osg::Vec3f(6000, 0, 0), kWhite);
    full->getParticle(c2).flags = Particle::EMIT_FLAME_PATH;
    fillSystem(full);
    // A huge way to make up: it must not take a spawn attempt per spacing.
    full->getParticle(c2).targetSize = 1e6f;
    step(full);
    EXPECT_EQ(full->getNumParticles(), ParticleSystem::kMaxParticles);
    EXPECT_LE(full->getParticle(0).targetSize, 0.7f * full->getParticle(0).life + 1e-3f);
}

TEST(ParticleSystem, DrawingSortsBackToFrontAndGroupsRunsOfKinds)
{
    particleGame();
    ParticleSystem* ps = emptySystem();
    ps->smokeParticle(10, 1, osg::Vec3f(0, 5, 0), osg::Vec3f(), kWhite);
    ps->smokeParticle(10, 1, osg::Vec3f(1, 20, 0), osg::Vec3f(), kWhite);
    ps->smokeParticle(10, 1, osg::Vec3f(2, 10, 0), osg::Vec3f(), kWhite);
    step(ps);
    ASSERT_TRUE(ps->isOnScreen());
    EXPECT_FLOAT_EQ(ps->getParticle(0).position.y(), 20.0f);
    EXPECT_FLOAT_EQ(ps->getParticle(1).position.y(), 10.0f);
    EXPECT_FLOAT_EQ(ps->getParticle(2).position.y(), 5.0f);
    EXPECT_FLOAT_EQ(vertexOf(ps, 0, 0)[13], 20.0f);

    ps->clear();
    for (int k : {0, 0, 0, 6, 6, 0})
    {
        const float y = 10.0f - ps->getNumParticles();  // already in drawing order
        if (k == 0)
            ps->fireballParticle(10, 1, osg::Vec3f(0, y, 0), osg::Vec3f());
        else
            ps->sparkParticle(10, 1, osg::Vec3f(0, y, 0), osg::Vec3f(), kWhite);
    }
    step(ps);
    ASSERT_EQ(ps->getNumRuns(), 3u);
    const int expected[3][2] = {{0, 3}, {6, 2}, {0, 1}};
    for (unsigned r = 0; r < 3; ++r)
    {
        EXPECT_EQ(ps->getRun(r)[0], expected[r][0]);
        EXPECT_EQ(ps->getRun(r)[1], expected[r][1]);
    }
    // Fireballs carry w = 1, every other kind 0.
    EXPECT_FLOAT_EQ(vertexOf(ps, 0, 2)[15], 1.0f);
    EXPECT_FLOAT_EQ(vertexOf(ps, 3, 2)[15], 0.0f);
    // Four fireballs light half a unit each; sparks are unlit.
    EXPECT_FLOAT_EQ(ps->mLitWeight, 2.0f);
}

TEST(ParticleSystem, FilledQuadsFollowMotionAndKind)
{
    particleGame();
    ParticleSystem* ps = emptySystem();
    // A fireball moving along +x is brighter on its two leading corners.
    const int fb = ps->fireballParticle(10, 4, osg::Vec3f(0, 2, 0), osg::Vec3f(10, 0, 0));
    ps->getParticle(fb).angle = 0.3f;
    // A spark carrying a goo trail shows only its trail.
    const int goo = ps->sparkParticle(10, 1, osg::Vec3f(0, 1, 0), osg::Vec3f(), osg::Vec4f(1, 0.5f, 0.2f, 1));
    ps->getParticle(goo).flags = Particle::EMIT_GOO_PATH;
    // A fast spark is a streak along its motion.
    const int fast = ps->sparkParticle(10, 1, osg::Vec3f(0, 0, 0), osg::Vec3f(0, 0, 300), kWhite);
    ps->getParticle(fast).flags = 0;
    step(ps);
    ASSERT_EQ(ps->getNumParticles(), 3);

    int ahead = 0;
    float aheadAlpha = 0.0f, behindAlpha = 0.0f;
    for (int k = 0; k < 4; ++k)
    {
        const float* v = vertexOf(ps, 0, k);
        if (v[12] > ps->getParticle(0).position.x())
        {
            ++ahead;
            aheadAlpha += v[7];
        }
        else
        {
            behindAlpha += v[7];
        }
    }
    EXPECT_EQ(ahead, 2);
    EXPECT_GT(aheadAlpha, behindAlpha);

    for (int k = 0; k < 4; ++k)
        for (int c = 4; c < 8; ++c)
            EXPECT_FLOAT_EQ(vertexOf(ps, 1, k)[c], 0.0f);

    const Particle& s = ps->getParticle(2);
    const float* tip = vertexOf(ps, 2, 0);
    EXPECT_NEAR(tip[14] - s.position.z(), 0.07f * 300.0f * (1.0f / (1.0f + 2.0f * gFrameTime)) *
                                              (1.0f / (1.0f + 2.0f * gFrameTime)),
                0.01f);
    EXPECT_FLOAT_EQ(tip[12], s.position.x());
    // Sparks sit in the atlas's bottom-right cell.
    EXPECT_FLOAT_EQ(tip[0], 0.75f);
    EXPECT_FLOAT_EQ(tip[1], 0.75f);
}

TEST(ParticleSystem, GlowModeDrawsOnlyGlowingKindsWithTheUnlitProgram)
{
    particleGame();
    ParticleSystem* ps = emptySystem();
    EXPECT_TRUE(ParticleSystem::isGlowingKind(Particle::FIREBALL));
    EXPECT_TRUE(ParticleSystem::isGlowingKind(Particle::FIRE));
    EXPECT_TRUE(ParticleSystem::isGlowingKind(Particle::GLOWGOO));
    EXPECT_TRUE(ParticleSystem::isGlowingKind(Particle::PLASMA));
    EXPECT_FALSE(ParticleSystem::isGlowingKind(Particle::GOO));
    EXPECT_FALSE(ParticleSystem::isGlowingKind(Particle::SMOKE));
    EXPECT_FALSE(ParticleSystem::isGlowingKind(Particle::SPARK));
    EXPECT_FALSE(ParticleSystem::isGlowingKind(Particle::TWINKLE));

    ps->enableGlow(true);
    EXPECT_TRUE(ps->isGlowing());
    ps->enableGlow(false);
    EXPECT_FALSE(ps->isGlowing());
    EXPECT_EQ(ps->getStateSet()->getAttribute(osg::StateAttribute::PROGRAM), nullptr);
}
