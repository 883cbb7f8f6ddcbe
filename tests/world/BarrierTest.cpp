// Switchable barriers: switching on and off with bursts and sounds, the
// death field's build-up, and the light, hum and sparkles of a field on
// screen.
#include "audio/Sound.h"
#include "render/ParticleManager.h"
#include "world/DeathField.h"
#include "world/Diode.h"
#include "world/ForceField.h"
#include "world/ObjectsTestSupport.h"

namespace
{
// Particles alive in every system.
int particleCount()
{
    int n = 0;
    for (unsigned i = 0; i < gParticleManager->getNumSystems(); ++i)
        n += gParticleManager->getParticleSystem(static_cast<int>(i))->getNumParticles();
    return n;
}

// A barrier of the level, switched off (inactive) as a level starts it
// without flag 1.
template <class T>
osg::ref_ptr<T> placeBarrier(Asset::Id id, const osg::Vec3f& pos, float yaw = 0.0f)
{
    osg::ref_ptr<T> b = static_cast<T*>(Supplier::instance()->get(id));
    b->mPos = pos;
    b->mYaw = yaw;
    gGame->addEntity(b.get());
    gGame->deactivateEntity(b.get());
    gGame->update();
    return b;
}

bool isActive(Entity* e)
{
    return gGame->getActiveGroup()->containsNode(e);
}

void lookAt(const osg::Vec3f& p)
{
    gGame->mUberView[0]->mCameraTarget = p;
}
} // namespace

TEST_F(ObjectsTest, ForceFieldToggleSwitchesWithBurstsAndSounds)
{
    osg::ref_ptr<ForceField> f = placeBarrier<ForceField>(Asset::FORCEFIELD, osg::Vec3f(1e6f, 0, 0));
    EXPECT_FALSE(isActive(f.get()));
    takeSounds();
    gParticleManager->clear();

    f->toggle();
    EXPECT_TRUE(f->isFlagSet(ENTITY_ACTIVE));
    ASSERT_NE(nullptr, lastSound("force_field_activate"));
    EXPECT_FLOAT_EQ(0.5f, lastSound("force_field_activate")->mVolume);
    EXPECT_FLOAT_EQ(300.0f, lastSound("force_field_activate")->mRange);
    EXPECT_EQ((std::vector<std::string>{"force_field_activate"}), takeSounds());
    EXPECT_GT(particleCount(), 0);
    EXPECT_EQ(0x22100000u, f->getNodeMask());
    gGame->update();
    EXPECT_TRUE(isActive(f.get()));

    gParticleManager->clear();
    f->toggle();
    EXPECT_FALSE(f->isFlagSet(ENTITY_ACTIVE));
    EXPECT_EQ((std::vector<std::string>{"force_field_deactivate"}), takeSounds());
    EXPECT_GT(particleCount(), 0);
    gGame->update();
    EXPECT_FALSE(isActive(f.get()));

    // "on" of a field that is already on does nothing more.
    f->on();
    gGame->update();
    takeSounds();
    f->on();
    EXPECT_TRUE(takeSounds().empty());
    f->off();
    EXPECT_EQ((std::vector<std::string>{"force_field_deactivate"}), takeSounds());
}

TEST_F(ObjectsTest, BarrierOnScreenHumsLightsAndSparkles)
{
    osg::ref_ptr<ForceField> f = placeBarrier<ForceField>(Asset::FORCEFIELD, osg::Vec3f(500, 0, 0));
    f->on();
    gGame->update();
    takeSounds();
    gParticleManager->clear();
    // Off screen: nothing.
    gGame->update();
    EXPECT_TRUE(takeSounds().empty());
    EXPECT_EQ(0, particleCount());

    lookAt(f->mPos);
    setFrameRate(10.0f);
    f->update();
    EXPECT_EQ((std::vector<std::string>{"force_field"}), takeSounds());
    Sound* hum = dynamic_cast<Sound*>(f->mSoundLink.getFirstPeer());
    ASSERT_NE(nullptr, hum);
    EXPECT_FLOAT_EQ(0.3f, hum->mVolume);
    EXPECT_EQ(-1, hum->mLoops);
    // 100 sparkles a second: 10 in a tenth of a second, within 2 units of
    // the plane (yaw 0: the field's axis is x) and 25 of its centre.
    EXPECT_EQ(10, particleCount());
    for (unsigned s = 0; s < gParticleManager->getNumSystems(); ++s)
    {
        ParticleSystem* ps = gParticleManager->getParticleSystem(static_cast<int>(s));
        for (int i = 0; i < ps->getNumParticles(); ++i)
        {
            const Particle& p = ps->getParticle(i);
            EXPECT_LE(std::fabs(p.position.x() - 500.0f), 2.0f);
            EXPECT_LE(osg::Vec2f(p.position.y(), p.position.z()).length(), 25.0f + 1e-3f);
            EXPECT_EQ(osg::Vec3f(), p.velocity);
        }
    }
    f->update();
    EXPECT_TRUE(takeSounds().empty());  // the hum is refreshed, not restarted
}

TEST_F(ObjectsTest, DiodeSparksStreamThroughAlongItsAxis)
{
    osg::ref_ptr<Diode> d = placeBarrier<Diode>(Asset::DIODE, osg::Vec3f(0, 0, 0), 90.0f);
    d->on();
    gGame->update();
    lookAt(d->mPos);
    gParticleManager->clear();
    setFrameRate(10.0f);
    d->update();
    // Yaw 90: the open direction is -z.
    const osg::Vec3f u = d->getAxis();
    EXPECT_NEAR(-1.0f, u.z(), 1e-5f);
    int seen = 0;
    for (unsigned s = 0; s < gParticleManager->getNumSystems(); ++s)
    {
        ParticleSystem* ps = gParticleManager->getParticleSystem(static_cast<int>(s));
        for (int i = 0; i < ps->getNumParticles(); ++i)
        {
            const Particle& p = ps->getParticle(i);
            const float speed = p.velocity * u;
            EXPECT_GE(speed, 6.0f - 1e-3f);
            EXPECT_LE(speed, 12.0f + 1e-3f);
            // Each spark travels 6 units in its life.
            EXPECT_NEAR(6.0f, speed * p.totalLife, 1e-3f);
            ++seen;
        }
    }
    EXPECT_EQ(10, seen);
}

TEST_F(ObjectsTest, DeathFieldBuildsUpForThreeSecondsBeforeItShows)
{
    osg::ref_ptr<DeathField> f = placeBarrier<DeathField>(Asset::DEATHFIELD, osg::Vec3f(1e6f, 0, 0));
    takeSounds();
    gParticleManager->clear();
    f->on();
    EXPECT_EQ(0u, f->getNodeMask());
    EXPECT_EQ(3000, f->mWarmUp);
    EXPECT_EQ((std::vector<std::string>{"force_field_activate_slow"}), takeSounds());
    EXPECT_EQ(0, particleCount());  // no burst
    // Off screen the build-up still runs.
    setFrameRate(10.0f);
    gGame->update();
    for (int i = 0; i < 28; ++i)
        gGame->update();
    EXPECT_EQ(0u, f->getNodeMask());
    gGame->update();
    gGame->update();
    EXPECT_EQ(0x20100000u, f->getNodeMask());
    EXPECT_TRUE(takeSounds().empty());  // no hum off screen

    // On screen the hum rises by 0.5 a second to 0.3.
    lookAt(f->mPos);
    f->update();
    Sound* hum = dynamic_cast<Sound*>(f->mSoundLink.getFirstPeer());
    ASSERT_NE(nullptr, hum);
    EXPECT_NEAR(0.05f, hum->mVolume, 1e-5f);
    for (int i = 0; i < 10; ++i)
        f->update();
    EXPECT_NEAR(0.3f, hum->mVolume, 1e-5f);
}

TEST_F(ObjectsTest, DeathFieldSwitchedOffDuringItsBuildUpIsSilenced)
{
    osg::ref_ptr<DeathField> f = placeBarrier<DeathField>(Asset::DEATHFIELD, osg::Vec3f(0, 0, 0));
    lookAt(f->mPos);
    f->on();
    gGame->update();
    Sound* buildUp = lastSound("force_field_activate_slow");
    ASSERT_NE(nullptr, buildUp);
    EXPECT_TRUE(buildUp->isLinkedTo(&f->mActivateLink));
    gParticleManager->clear();
    // During the build-up the sparks gather toward the plane.
    setFrameRate(10.0f);
    f->update();
    EXPECT_GT(particleCount(), 0);
    takeSounds();

    f->off();
    EXPECT_EQ((std::vector<std::string>{"force_field_deactivate"}), takeSounds());
    EXPECT_FLOAT_EQ(0.0f, buildUp->mVolume);
    EXPECT_EQ(nullptr, f->mActivateLink.getFirstPeer());
    EXPECT_EQ(0x20100000u, f->getNodeMask());
    gGame->update();
    EXPECT_FALSE(isActive(f.get()));
}
