// The ship's parts on their own: the shield bubble's tint, flash and hum,
// the exhaust flame's length and smoke, and the laser sight against a
// target entity and a wall.
#include <cmath>

#include <gtest/gtest.h>

#include "core/CollisionTestSupport.h"
#include "player/JetFire.h"
#include "player/Laser.h"
#include "player/PlayerTestSupport.h"
#include "player/Shield.h"
#include "render/ParticleSystem.h"

namespace
{
// The bubble's tint is the front diffuse colour of its material.
osg::Vec4f bubbleColour(Shield* s)
{
    return s->mBubbleMaterial->getDiffuse(osg::Material::FRONT);
}

// Makes a shield, resets it to 100, then overwrites the energy and shows it with an all-ones node
// mask, since a hidden shield neither tints nor hums as the tests below expect.
osg::ref_ptr<Shield> shownShield(float energy)
{
    osg::ref_ptr<Shield> s = new Shield(3.1f);
    s->reset(100.0f);
    s->mEnergy = energy;
    s->setNodeMask(0xFFFFFFFF);
    return s;
}
} // namespace

TEST(ShieldBubble, LowEnergyFlickersWithinItsBoundsAndAQuarterIsSteady)
{
    ensureAsset();
    setFrameTime(1.0f / 60.0f);
    // 24 lies just below a quarter of the 100 that reset set, where the steady look begins at 25.
    osg::ref_ptr<Shield> low = shownShield(24.0f);
    bool flickered = false;
    for (int i = 0; i < 300; ++i)
    {
        low->update(osg::Vec3f(), osg::Vec3f());
        const osg::Vec4f c = bubbleColour(low.get());
        ASSERT_GE(c.r(), 0.5f);
        ASSERT_LE(c.r(), 1.0f) << "a red shift of at most 0.5";
        // Red and blue always sum to 1.5: any red added to the steady 0.5 is taken off the steady
        // blue of 1.0.
        ASSERT_NEAR(c.r() + c.b(), 1.5f, 1e-5f);
        ASSERT_GE(c.a(), 0.4f);
        ASSERT_LE(c.a(), 1.0f);
        ASSERT_LE(low->mVolume, 0.3f);
        // One frame off the steady colour or alpha in 300 frames (5 s) is enough.
        flickered = flickered || c.r() > 0.5f || c.a() < 1.0f;
    }
    EXPECT_TRUE(flickered);

    // Exactly a quarter of 100: steady blue, with no flicker at all.
    osg::ref_ptr<Shield> steady = shownShield(25.0f);
    for (int i = 0; i < 30; ++i)
    {
        steady->update(osg::Vec3f(), osg::Vec3f());
        ASSERT_EQ(bubbleColour(steady.get()), osg::Vec4f(0.5f, 0.5f, 1.0f, 1.0f));
    }
    EXPECT_FLOAT_EQ(steady->mVolume, 0.3f);
}

TEST(ShieldBubble, AHitFlashesRedAndFadesWithinASecond)
{
    ensureAsset();
    // At 0.1 s a frame, the 10 updates below make one second.
    setFrameTime(0.1f);
    osg::ref_ptr<Shield> s = shownShield(80.0f);
    s->mHitFlash = 1.0f;
    s->update(osg::Vec3f(), osg::Vec3f());
    // A full flash shows at least full red and at most half the blue.
    EXPECT_GE(bubbleColour(s.get()).r(), 1.0f);
    EXPECT_LE(bubbleColour(s.get()).b(), 0.5f);
    for (int i = 0; i < 10; ++i)
        s->update(osg::Vec3f(), osg::Vec3f());
    const osg::Vec4f c = bubbleColour(s.get());
    // After a second the tint is back to the steady 0.5 red and 1.0 blue.
    EXPECT_NEAR(c.r(), 0.5f, 1e-5f);
    EXPECT_NEAR(c.b(), 1.0f, 1e-5f);
}

TEST(ShieldBubble, ThePowerUpShowsAnEmptyBubbleAndTheHumFadesWhenHiddenOrEmpty)
{
    ensureAsset();
    setFrameTime(0.05f);
    // With 0 energy, only the power-up time can keep the bubble shown.
    osg::ref_ptr<Shield> s = shownShield(0.0f);
    s->mPowerUpTime = 10.0f;
    s->update(osg::Vec3f(), osg::Vec3f());
    EXPECT_NE(s->getNodeMask(), 0u) << "the power-up stands for the energy";

    s->mVolume = 0.3f;
    s->setNodeMask(0);
    s->mEnergy = 50.0f;
    s->mPowerUpTime = 0.0f;
    s->update(osg::Vec3f(), osg::Vec3f());
    // 0.3 - 2 x 0.05 = 0.2 in one frame.
    EXPECT_NEAR(s->mVolume, 0.2f, 1e-5f) << "hidden: 2 per second";

    // Run dry while shown: the hum fades the same way instead of humming on.
    s->setNodeMask(0xFFFFFFFF);
    s->mVolume = 0.3f;
    s->mEnergy = 0.0f;
    s->update(osg::Vec3f(), osg::Vec3f());
    // Run dry, the bubble is hidden even though its node mask was set.
    EXPECT_EQ(s->getNodeMask(), 0u);
    EXPECT_NEAR(s->mVolume, 0.2f, 1e-5f);
    for (int i = 0; i < 10; ++i)
        s->update(osg::Vec3f(), osg::Vec3f());
    // At 0.1 a frame the hum reaches 0 in two more frames and must not drop below it.
    EXPECT_FLOAT_EQ(s->mVolume, 0.0f);
}

TEST(ExhaustFlame, FullLengthAtOnceThenDyingAwayAtSixPerSecond)
{
    ensureAsset();
    setFrameTime(1.0f / 60.0f);
    osg::ref_ptr<JetFire> flame = new JetFire;
    EXPECT_EQ(flame->mBillboard->getNodeMask(), 0u) << "starts hidden";
    flame->setIntensity(1.0f);
    EXPECT_FLOAT_EQ(flame->mIntensity, 1.0f);
    EXPECT_EQ(flame->mBillboard->getNodeMask(), 0x30000000u);
    // The flicker factor is drawn within 0.8 to 1.2 and scales the flame's vertices.
    const float k = flame->mFlameFlicker;
    EXPECT_GE(k, 0.8f);
    EXPECT_LE(k, 1.2f);
    // The flame reaches 5 x k back along z and is 0.3 x k wide.
    EXPECT_FLOAT_EQ((*flame->mVertices)[0].z(), -5.0f * k);
    EXPECT_FLOAT_EQ((*flame->mVertices)[1].x(), 0.3f * k);

    flame->setIntensity(0.0f);
    // An intensity of 0 does not cut the flame: it scales the last intensity by 0.9, so 1.0
    // becomes 0.9.
    EXPECT_FLOAT_EQ(flame->mIntensity, 0.9f);
    // The call above counts as frame 1; the cap keeps a flame that never hides from hanging the
    // test.
    int frames = 1;
    while (flame->mBillboard->getNodeMask() != 0 && frames < 1000)
    {
        flame->setIntensity(0.0f);
        ++frames;
    }
    // 0.9^n <= 0.01 from n = 44 on.
    EXPECT_EQ(frames, 44);
    // The last exhaust point is reset to zero once the flame hides.
    EXPECT_EQ(flame->mLastExhaust, osg::Vec3f());
}

TEST(ExhaustFlame, SmokePuffsFollowTheIntervalAndNeedAFrame)
{
    ensureAsset();
    collisionWorld(1);
    setFrameTime(0.06f);
    osg::ref_ptr<ParticleSystem> system = new ParticleSystem(99);
    osg::ref_ptr<JetFire> flame = new JetFire;

    flame->setIntensity(0.3f);
    flame->spewSmoke(osg::Vec3f(), osg::Matrixf::identity(), 1.0f, system.get());
    // An intensity of 0.3 gives no smoke at all.
    EXPECT_EQ(system->getNumParticles(), 0) << "no smoke at 0.3";

    flame->setIntensity(1.0f);
    flame->spewSmoke(osg::Vec3f(), osg::Matrixf::identity(), 1.0f, system.get());
    // A puff every 0.005 s over 0.06 s.
    EXPECT_NEAR(system->getNumParticles(), 12, 1);
    EXPECT_NE(flame->mLastExhaust, osg::Vec3f());

    // A zero frame time must add nothing.
    setFrameTime(0.0f);
    const int before = system->getNumParticles();
    flame->spewSmoke(osg::Vec3f(), osg::Matrixf::identity(), 1.0f, system.get());
    EXPECT_EQ(system->getNumParticles(), before) << "no frame, no puffs (and no division by it)";
}

TEST(LaserSight, ReachesTwoHundredStopsAtTargetsAndWalls)
{
    ensureAsset();
    collisionWorld(1);
    setFrameTime(1.0f / 60.0f);
    osg::ref_ptr<TestEntity> owner = new TestEntity(Asset::NONE, 0x10000001);
    // The owner sits at the origin and the laser starts 3 along z from it, so the beam runs along
    // z.
    owner->mPos.set(0.0f, 0.0f, 0.0f);
    gGame->addEntity(owner.get());
    osg::ref_ptr<Laser> laser = new Laser(osg::Vec3f(0.0f, 0.0f, 3.0f), 0.3f, 200.0f);
    const osg::Vec3f red(1.0f, 0.0f, 0.0f);
    // The target starts as the owner, so an update that finds nothing has to write nullptr.
    Entity* target = owner.get();

    laser->update(owner.get(), &target, 0.0f, osg::Vec3f(), red);
    EXPECT_EQ(target, nullptr);
    EXPECT_FLOAT_EQ(laser->mDrawnLength, 200.0f);
    // Colour 2 holds the full beam colour and colour 4 the beam's end.
    EXPECT_EQ((*laser->mColors)[4], osg::Vec3f()) << "fades to black at its end";
    EXPECT_EQ((*laser->mColors)[2], red);
    EXPECT_EQ(laser->getNodeMask(), 0x10000000u);

    // An enemy whose near face is 50 ahead.
    osg::ref_ptr<DamageSpy> enemy = addSpy(Asset::NONE, 0x10004000, osg::Vec3f(0.0f, 0.0f, 55.0f),
                                           osg::Vec3f(10.0f, 10.0f, 10.0f));
    laser->update(owner.get(), &target, 0.0f, osg::Vec3f(), red);
    EXPECT_EQ(target, enemy.get());
    EXPECT_NEAR(laser->mDrawnLength, 50.0f, 1e-3f);
    // 1 - 50 / 200 = 0.75 of the colour remains at 50 of the 200 units.
    EXPECT_NEAR((*laser->mColors)[4].x(), 0.75f, 1e-4f);
    EXPECT_NEAR(laser->mEndLight.z(), 49.7f, 1e-3f) << "the light sits 0.3 short of the hit";
    // Hidden, the enemy no longer stops the beam, which leaves the wall below.
    enemy->setNodeMask(0);

    addTerrainBox(osg::Vec3f(0.0f, 0.0f, 105.0f), osg::Vec3f(10.0f, 10.0f, 10.0f));
    laser->update(owner.get(), &target, 0.0f, osg::Vec3f(), red);
    EXPECT_EQ(target, nullptr) << "scenery is no target";
    // A box of depth 10 centred at 105 has its near face at 100.
    EXPECT_NEAR(laser->mDrawnLength, 100.0f, 1e-3f);
}

TEST(LaserSight, TheAimFollowsAtSevenRadiansASecondAndHidesBeyondOneAndAHalf)
{
    ensureAsset();
    collisionWorld(1);
    // At 7 radians a second and 0.1 s a frame, the aim moves at most 0.7 per update.
    setFrameTime(0.1f);
    osg::ref_ptr<TestEntity> owner = new TestEntity(Asset::NONE, 0x10000001);
    osg::ref_ptr<Laser> laser = new Laser(osg::Vec3f(0.0f, 0.0f, 3.0f), 0.3f, 200.0f);
    Entity* target = nullptr;
    laser->update(owner.get(), &target, 1.6f, osg::Vec3f(), osg::Vec3f(1, 1, 1));
    EXPECT_FLOAT_EQ(laser->mAngle, 0.7f);
    // At 0.7 the beam is still shown.
    EXPECT_NE(laser->getNodeMask(), 0u);
    laser->update(owner.get(), &target, 1.6f, osg::Vec3f(), osg::Vec3f(1, 1, 1));
    EXPECT_FLOAT_EQ(laser->mAngle, 1.4f);
    laser->update(owner.get(), &target, 1.6f, osg::Vec3f(), osg::Vec3f(1, 1, 1));
    // At 1.6, past 1.5, the aim arrives and the beam hides.
    EXPECT_FLOAT_EQ(laser->mAngle, 1.6f);
    EXPECT_EQ(laser->getNodeMask(), 0u);
    // Wrapped to -pi..pi: 2 pi + 0.1 is 0.1.
    laser->update(owner.get(), &target, 2.0f * osg::PIf + 0.1f, osg::Vec3f(), osg::Vec3f(1, 1, 1));
    // From 1.6 toward 0.1 is 1.5, more than one step, so the aim moves 0.7 and stops at 0.9.
    EXPECT_NEAR(laser->mAngle, 0.9f, 1e-4f);
}
