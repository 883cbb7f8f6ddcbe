// Debris and scenery: a piece's flight, fading and breaking, and scenery
// that is read from a level line and explodes after its health is spent.
#include "render/ParticleManager.h"
#include "world/Debris.h"
#include "world/Extra.h"
#include "world/ObjectsTestSupport.h"

namespace
{
// Sums the live particles of every particle system, so a test can tell whether a break or
// explosion emitted any after the manager was cleared.
int particleCount()
{
    int n = 0;
    for (unsigned i = 0; i < gParticleManager->getNumSystems(); ++i)
        n += gParticleManager->getParticleSystem(static_cast<int>(i))->getNumParticles();
    return n;
}
} // namespace

TEST_F(ObjectsTest, DebrisOnlyFlashesInItsFirstHalfSecondThenBreaks)
{
    osg::ref_ptr<Debris> d = get<Debris>(Asset::DEBRIS);
    // Kind 0 at height 50, at rest, size 1 and a life of 5 s; a fresh piece starts with 1 of
    // health and a mass of 0.4.
    d->init(0, osg::Vec3f(0, 0, 50), osg::Vec3f(), 1.0f, 5.0f, 1.0f);
    gGame->addEntity(d.get());
    EXPECT_FLOAT_EQ(1.0f, d->mHealth);
    EXPECT_FLOAT_EQ(0.4f, d->getMass());
    // Damage within the first half second leaves the health unchanged.
    d->damage(5.0f, osg::Vec3f(), osg::Vec3f(), nullptr);
    EXPECT_FLOAT_EQ(1.0f, d->mHealth);
    EXPECT_TRUE(d->isInPlay());

    setFrameRate(10.0f);
    // Six frames of 0.1 s take the piece past its first half second.
    for (int i = 0; i < 6; ++i)
        d->update();
    // Now 0.4 of damage leaves 0.2 of health, and the piece stays in play.
    d->damage(0.4f, osg::Vec3f(), osg::Vec3f(), nullptr);
    EXPECT_NEAR(0.2f, d->mHealth, 1e-5f);
    EXPECT_TRUE(d->isInPlay());
    // Clearing first means any particle counted afterwards came from the break.
    gParticleManager->clear();
    d->damage(0.5f, osg::Vec3f(), osg::Vec3f(), nullptr);
    EXPECT_FALSE(d->isInPlay());
    EXPECT_GT(particleCount(), 0);
}

TEST_F(ObjectsTest, DebrisFallsTumblesFadesAndExpires)
{
    osg::ref_ptr<Debris> d = get<Debris>(Asset::DEBRIS);
    // Kind 7 starts 500 up, moving 4 along x and 3 along y, with size 2 and a life of 3 s; this
    // kind gets no emitters.
    d->init(7, osg::Vec3f(0, 0, 500), osg::Vec3f(4, 3, 0), 2.0f, 3.0f, 1.0f);
    EXPECT_EQ(0u, d->getEmitters()->getNumChildren());
    EXPECT_FLOAT_EQ(1.5f, d->mHealth);
    gGame->addEntity(d.get());
    setFrameRate(10.0f);
    const float g = gGame->getGravityAccel(d->mPos).z();
    // One frame of 0.1 s adds gravity times 0.1 to the vertical speed, zeroes the y speed and
    // keeps the x speed.
    d->update();
    EXPECT_NEAR(g * 0.1f, d->mVel.z(), 1e-4f);
    EXPECT_FLOAT_EQ(0.0f, d->mVel.y());  // it stays in the game plane
    EXPECT_NEAR(4.0f, d->mVel.x(), 1e-4f);
    // The model is scaled by the piece's size.
    EXPECT_NEAR(2.0f, osg::Matrixf(d->getMatrix()).getScale().x(), 1e-3f);
    EXPECT_FALSE(d->mFading);
    // After 21 frames, 2.1 s, the piece is fading and the alpha of its emit colour follows the
    // life left.
    for (int i = 0; i < 20; ++i)
        d->update();
    EXPECT_TRUE(d->mFading);
    EXPECT_NEAR(d->mLife, d->mEmitColor.a(), 1e-5f);
    // At 29 frames, 2.9 s, the piece is still within its life of 3 s.
    for (int i = 0; i < 8; ++i)
        d->update();
    EXPECT_TRUE(d->isInPlay());
    d->update();
    d->update();  // the life of 3 s has run out
    EXPECT_FALSE(d->isInPlay());
}

TEST_F(ObjectsTest, DebrisKindsCarryTheirFires)
{
    for (int kind : {1, 2})
    {
        osg::ref_ptr<Debris> d = get<Debris>(Asset::DEBRIS);
        // Kinds 1 and 2 each carry one emitter; each piece is released to the pool before the next
        // kind is taken.
        d->init(kind, osg::Vec3f(), osg::Vec3f(), 1.0f, 5.0f, 2.0f);
        EXPECT_EQ(1u, d->getEmitters()->getNumChildren()) << kind;
        Supplier::instance()->release(d.get());
    }
}

TEST_F(ObjectsTest, ExtraReadsItsModelAndExplodesAfterItsHealth)
{
    osg::ref_ptr<Extra> e = get<Extra>(Asset::EXTRA);
    std::stringstream line("rock_03");
    EXPECT_TRUE(e->readSpecific(line));
    EXPECT_EQ("rock_03", e->mModelName);
    osg::ref_ptr<Extra> bare = get<Extra>(Asset::EXTRA);
    // A blank line fails to read and leaves the default model dome1.
    std::stringstream none("   ");
    EXPECT_FALSE(bare->readSpecific(none));
    EXPECT_EQ("dome1", bare->mModelName);

    gGame->addEntity(e.get());
    // The first 0.5 of damage takes half the health; the second spends the rest, and the scenery
    // explodes into particles.
    e->damage(0.5f, osg::Vec3f(), osg::Vec3f(), nullptr);
    EXPECT_TRUE(e->isInPlay());
    EXPECT_FLOAT_EQ(0.5f, e->mHealth);
    gParticleManager->clear();
    e->damage(0.5f, osg::Vec3f(), osg::Vec3f(), nullptr);
    EXPECT_FALSE(e->isInPlay());
    EXPECT_GT(particleCount(), 0);

    // Back from the pool it is a dome again, whatever the last level made it.
    gGame->removeExpiredEntities();
    // The expired scenery is removed from the game before reset restores its default model name.
    e->reset();
    EXPECT_EQ("dome1", e->mModelName);
}
