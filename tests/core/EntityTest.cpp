/*
 * Tests the shared Entity base through a test subclass: reading a level record, building the
 * transform from yaw, roll and position, the emissive colour uniform and its damage flash, the
 * off-screen timer that stops updates, snapping onto the game plane, placing the last particle
 * emitter, and `baseReset`. `setFrameRate` sets the frame time that every per-frame countdown here
 * scales with. Tests that need a camera or the emitter pool call `freshGame` first.
 * `ReadingEntity` counts its `readSpecific` calls so a test can tell whether `read` got past the
 * common fields.
 */
#include "core/Entity.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/Force.h"
#include "core/Supplier.h"
#include "render/ParticleEmitter.h"
#include "world/WorldTestSupport.h"

namespace
{
// Counts how often the class's own level fields are read.
class ReadingEntity : public TestEntity
{
public:
    // Reads one integer after the common fields and fails only if that extraction fails; the
    // counter shows whether `read` reached this step at all.
    bool readSpecific(std::stringstream& in) override
    {
        ++mSpecificReads;
        in >> mExtra;
        return !in.fail();
    }
    int mSpecificReads = 0;
    int mExtra = 0;
};
} // namespace

TEST(Entity, ReadTakesNameFiveNumbersAndTheClassFields)
{
    osg::ref_ptr<ReadingEntity> e = new ReadingEntity;
    // Braces hold a name that may contain spaces; then come x, y, z, yaw and roll, and the
    // trailing 7 goes to the class field. A y of 0 leaves the entity on the game plane.
    std::stringstream good(" {left door} 10 0.0 -5 90 45 7");
    EXPECT_TRUE(e->read(good));
    EXPECT_EQ(e->getName(), "left door");
    EXPECT_EQ(e->mPos, osg::Vec3f(10, 0, -5));
    EXPECT_FLOAT_EQ(e->mYaw, 90.0f);
    EXPECT_FLOAT_EQ(e->mRoll, 45.0f);
    EXPECT_EQ(e->mExtra, 7);
    EXPECT_TRUE(e->mOnGamePlane);
    EXPECT_EQ(e->getMatrix().getTrans(), osg::Vec3d(10, 0, -5));

    // Four numbers only: nothing changes and the class fields are not read.
    std::stringstream shortLine(" {other} 1 2 3 4");
    // The record fails before the class fields are read, so the read count stays at 1 and the
    // earlier name and position are kept.
    EXPECT_FALSE(e->read(shortLine));
    EXPECT_EQ(e->getName(), "left door");
    EXPECT_EQ(e->mPos, osg::Vec3f(10, 0, -5));
    EXPECT_EQ(e->mSpecificReads, 1);

    // A failed class field does not fail the common record.
    std::stringstream offPlane(" {high} 0 0.5 0 0 0 nonsense");
    // `readSpecific` fails on "nonsense", yet `read` still returns true; the y of 0.5 takes the
    // entity off the game plane, and the description for index 0 is the name.
    EXPECT_TRUE(e->read(offPlane));
    EXPECT_FALSE(e->mOnGamePlane);
    EXPECT_EQ(e->getName(), "high");
    EXPECT_EQ(e->getDescription(0), "high");
}

TEST(Entity, UpdateMatrixRollsThenTurns)
{
    osg::ref_ptr<TestEntity> e = new TestEntity;
    e->mYaw = 90.0f;
    e->mPos.set(1, 2, 3);
    e->updateMatrix();
    // The heading convention: yaw 90 points +z along +x.
    const osg::Vec3d nose = osg::Vec3d(0, 0, 1) * e->getMatrix();
    EXPECT_NEAR(nose.x(), 2.0, 1e-6);
    EXPECT_NEAR(nose.y(), 2.0, 1e-6);
    EXPECT_NEAR(nose.z(), 3.0, 1e-6);

    e->mYaw = 0.0f;
    e->mRoll = 90.0f;
    e->mPos.set(0, 0, 0);
    e->updateMatrix();
    // With yaw 0 and roll 90, local +x is turned onto +y.
    const osg::Vec3d side = osg::Vec3d(1, 0, 0) * e->getMatrix();
    EXPECT_NEAR(side.y(), 1.0, 1e-6);

    e->mPos.set(4, 0, 4);
    e->updateMatrixOnlyTranslate();
    EXPECT_EQ(e->getMatrix().getTrans(), osg::Vec3d(4, 0, 4));
    EXPECT_NEAR((osg::Vec3d(1, 0, 0) * e->getMatrix()).y(), 1.0, 1e-6);
}

TEST(Entity, EmitColourUniformComesAndGoesWithTheColourAndTheFlash)
{
    setFrameRate(60.0f);
    osg::ref_ptr<TestEntity> plain = new TestEntity;
    EXPECT_FALSE(plain->hasEmitColorUniform());
    plain->setEmitColor(osg::Vec4f(0.2f, 0, 0, 1));
    EXPECT_TRUE(plain->hasEmitColorUniform());
    plain->setEmitColor(osg::Vec4f(0, 0, 0, 1));
    EXPECT_FALSE(plain->hasEmitColorUniform());

    // A flash on an uncoloured entity adds the uniform only for its duration.
    plain->damageFlash();
    EXPECT_TRUE(plain->hasEmitColorUniform());
    osg::Vec4f shown;
    plain->mEmitColorUniform->get(shown);
    EXPECT_EQ(shown, osg::Vec4f(0.5f, 0, 0, 1));
    int frames = 0;
    // The flash counts down at 3 per second, which is 0.05 a frame at 60 fps, so 0.5 runs out in
    // 10 frames. The test expects the value to land on -1 when spent, which ends the loop; the
    // 100-frame bound only stops a runaway loop.
    while (plain->mDamageFlash > -0.5f && frames < 100)
    {
        plain->damageFlashDecay();
        ++frames;
    }
    EXPECT_EQ(frames, 10);  // 0.5 at 3 per second
    EXPECT_FLOAT_EQ(plain->mDamageFlash, -1.0f);
    EXPECT_FALSE(plain->hasEmitColorUniform());

    osg::ref_ptr<TestEntity> glowing = new TestEntity;
    glowing->setEmitColor(osg::Vec4f(0, 0.3f, 0, 1));
    // An entity that already glows keeps its uniform after the flash and shows its own colour
    // again.
    glowing->damageFlash();
    for (int i = 0; i < 20; ++i)
        glowing->damageFlashDecay();
    EXPECT_TRUE(glowing->hasEmitColorUniform());
    glowing->mEmitColorUniform->get(shown);
    EXPECT_EQ(shown, osg::Vec4f(0, 0.3f, 0, 1));
}

TEST(Entity, OffScreenTimerRunsFourSecondsThenStopsUpdates)
{
    Game* game = freshGame(1);
    osg::ref_ptr<TestEntity> e = new TestEntity;
    e->mPos.set(500, 0, 500);
    game->mUberView[0]->mCameraTarget = e->mPos;
    // With the camera on the entity, the check returns false and refills the timer to 4 seconds.
    EXPECT_FALSE(e->offScreenTooLongForUpdate(1.0f));
    EXPECT_FLOAT_EQ(e->mOffScreenTimer, 4.0f);

    game->mUberView[0]->mCameraTarget.set(1e7f, 0, 0);
    for (float fps : {60.0f, 10.0f})
    {
        setFrameRate(fps);
        e->mOffScreenTimer = 4.0f;
        int awake = 0;
        // With the camera far away, the timer drains one frame time per call, so about 4 × fps
        // calls return false before the first true, at both rates.
        while (!e->offScreenTooLongForUpdate(1.0f) && awake < 10000)
            ++awake;
        EXPECT_NEAR(awake, 4.0f * fps, 1.0f) << fps;
        EXPECT_TRUE(e->offScreenTooLongForUpdate(1.0f));
    }
    game->mUberView[0]->mCameraTarget = e->mPos;
    EXPECT_FALSE(e->offScreenTooLongForUpdate(1.0f));
    // A reset entity that was never seen is not updated off screen at all.
    e->baseReset();
    game->mUberView[0]->mCameraTarget.set(1e7f, 0, 0);
    EXPECT_TRUE(e->offScreenTooLongForUpdate(1.0f));
}

TEST(Entity, CrossingTheGamePlaneSnapsOntoIt)
{
    setFrameRate(10.0f);
    osg::ref_ptr<TestEntity> e = new TestEntity;
    e->mOnGamePlane = false;
    e->mPos.set(0, 1, 0);
    // At 10 fps a y speed of -5 moves 0.5 in a frame, so it falls short of the plane from y = 1; a
    // speed of -10 covers the full unit.
    e->mVel.set(0, -5, 0);
    EXPECT_FALSE(e->checkCrossingGamePlane());
    EXPECT_FALSE(e->mOnGamePlane);
    e->mVel.set(3, -10, 0);
    EXPECT_TRUE(e->checkCrossingGamePlane());
    // Crossing snaps y to 0 and zeroes only the y part of the velocity; x keeps its 3.
    EXPECT_EQ(e->mPos, osg::Vec3f(0, 0, 0));
    EXPECT_EQ(e->mVel, osg::Vec3f(3, 0, 0));
    EXPECT_TRUE(e->mOnGamePlane);
    e->mPos.set(0, -1, 0);
    e->mVel.set(0, 20, 0);
    // A crossing from below counts as well; once on the plane there is nothing left to cross.
    EXPECT_TRUE(e->checkCrossingGamePlane());
    // Already on the plane: nothing to cross.
    EXPECT_FALSE(e->checkCrossingGamePlane());
}

TEST(Entity, LastEmitterIsPlacedOnceHalfAUnitOutward)
{
    freshGame(1);
    osg::ref_ptr<TestEntity> e = new TestEntity;
    e->mPos.set(10, 0, 0);
    e->mYaw = 90.0f;
    e->updateMatrix();
    e->positionLastEmitter(osg::Vec3f(12, 0, 0));  // no emitter: nothing happens
    e->addEmitter();
    ASSERT_EQ(e->getEmitters()->getNumChildren(), 1u);
    EXPECT_EQ(e->getEmitters()->getNodeMask(), 0x40000000u);
    Entity* emitter = static_cast<Entity*>(e->getEmitters()->getChild(0));
    EXPECT_EQ(emitter->getType(), Asset::PARTICLEEMITTER);

    // The point is 2 from the entity; it moves to 2.5 along the same local direction.
    e->positionLastEmitter(osg::Vec3f(12, 0, 0));
    const osg::Vec3f local = osg::Vec3f(12, 0, 0) * osg::Matrix::inverse(e->getMatrix());
    EXPECT_NEAR((emitter->mPos - local * (2.5f / 2.0f)).length(), 0.0f, 1e-5f);
    EXPECT_NEAR(emitter->mPos.length(), 2.5f, 1e-5f);

    // Placed already: a second point changes nothing.
    const osg::Vec3f placed = emitter->mPos;
    e->positionLastEmitter(osg::Vec3f(10, 0, 9));
    EXPECT_EQ(emitter->mPos, placed);

    // Removing the emitters returns one to the supplier pool, so its used count drops by one, and
    // the group's mask is cleared.
    const unsigned used = Supplier::instance()->poolUsed(Asset::PARTICLEEMITTER);
    e->removeEmitters();
    EXPECT_EQ(e->getEmitters()->getNumChildren(), 0u);
    EXPECT_EQ(e->getEmitters()->getNodeMask(), 0u);
    EXPECT_EQ(Supplier::instance()->poolUsed(Asset::PARTICLEEMITTER), used - 1);
}

TEST(Entity, BaseResetClearsEverythingButTheFlags)
{
    freshGame(1);
    osg::ref_ptr<TestEntity> e = new TestEntity;
    osg::ref_ptr<TestEntity> shooter = new TestEntity;
    Force light;
    e->setName("x");
    e->mPos.set(1, 2, 3);
    e->mPrevPos.set(1, 1, 1);
    e->mVel.set(4, 5, 6);
    e->mRefVel.set(1, 0, 0);
    e->mYaw = e->mYawVel = e->mRoll = e->mRollVel = 30.0f;
    e->mHealth = 0.2f;
    e->mOffScreenTimer = 3.0f;
    e->mScoreValue = 150;
    e->mOnGamePlane = false;
    e->mDamageFlash = 0.3f;
    e->mMotionState = 3;
    e->mOwner = shooter.get();
    e->mFlags = ENTITY_MOVABLE | SHAPE_EXIT;
    e->setEmitColor(osg::Vec4f(1, 0, 0, 1));
    e->addEmitter();
    e->updateMatrix();
    // Links the entity to a force, so the reset below can be checked for unlinking both sides.
    ASSERT_TRUE(e->mConnection.connect(&light));

    e->baseReset();
    EXPECT_EQ(e->getName(), "");
    EXPECT_EQ(e->mPos, osg::Vec3f());
    EXPECT_EQ(e->mVel, osg::Vec3f());
    EXPECT_EQ(e->mRefVel, osg::Vec3f());
    EXPECT_EQ(e->mYaw + e->mYawVel + e->mRoll + e->mRollVel, 0.0f);
    EXPECT_EQ(e->mHealth, 1.0f);
    EXPECT_EQ(e->mOffScreenTimer, -1.0f);
    EXPECT_EQ(e->mScoreValue, 0);
    EXPECT_TRUE(e->mOnGamePlane);
    EXPECT_EQ(e->mDamageFlash, 0.0f);
    EXPECT_EQ(e->mMotionState, 1);
    // After the reset the owner points back at the entity itself, not at the shooter.
    EXPECT_EQ(e->mOwner, e.get());
    EXPECT_FALSE(e->hasEmitColorUniform());
    EXPECT_EQ(e->getEmitters()->getNumChildren(), 0u);
    EXPECT_TRUE(e->getMatrix().isIdentity());
    EXPECT_TRUE(e->mConnection.getPeers().empty());
    EXPECT_TRUE(light.getPeers().empty());
    // The flags are the one thing `baseReset` keeps.
    EXPECT_EQ(e->mFlags, ENTITY_MOVABLE | SHAPE_EXIT);
}
