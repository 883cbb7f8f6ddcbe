// The conveyor beam: its level fields, its curve and how it carries movable
// entities; the kind has no pool.
#include "world/ConveyorBeam.h"
#include "world/ObjectsTestSupport.h"

TEST_F(ObjectsTest, ConveyorBeamHasNoPoolButReadsAndWritesItsPoints)
{
    EXPECT_EQ(nullptr, Supplier::instance()->get(Asset::CONVEYORBEAM));
    osg::ref_ptr<ConveyorBeam> beam = new ConveyorBeam;
    std::stringstream in("0  0 0 0  10 0 0   100 0 0  20 0 0");
    ASSERT_TRUE(beam->readSpecific(in));
    // The first number is the closed flag; each point then gives a position and a velocity vector,
    // here (0, 0, 0) moving 10 along x and (100, 0, 0) moving 20 along x.
    ASSERT_EQ(2u, beam->mPoints.size());
    ASSERT_EQ(1u, beam->mCurves.size());
    EXPECT_FLOAT_EQ(10.0f, beam->mPoints[0].speed);
    EXPECT_EQ(osg::Vec3f(1, 0, 0), beam->mPoints[1].direction);
    // Halfway along the only curve the speed is the mean of 10 and 20, and the position lies
    // halfway between x 0 and x 100.
    EXPECT_NEAR(15.0f, beam->mCurves[0].getSpeed(0.5f), 1e-5f);
    EXPECT_NEAR(50.0f, beam->mCurves[0].getPosition(0.5f).x(), 1e-3f);
    EXPECT_GT(beam->mRings->getNumChildren(), 0u);

    std::stringstream cut("1  0 0 0  10 0 0   100 0");
    // The second point lacks its last coordinate and its velocity, and "x" is no number, so both
    // reads fail.
    EXPECT_FALSE(beam->readSpecific(cut));
    std::stringstream none("x");
    EXPECT_FALSE(beam->readSpecific(none));

    // A closed beam joins its last point to the first.
    std::stringstream ring("1  0 0 0  10 0 0   100 0 0  0 0 10   100 0 100  -10 0 0");
    ASSERT_TRUE(beam->readSpecific(ring));
    // Three points on a closed beam give two curves between neighbours plus one from the last
    // point back to the first.
    EXPECT_EQ(3u, beam->mCurves.size());
}

TEST_F(ObjectsTest, ConveyorBeamCarriesMovableEntitiesNearIt)
{
    osg::ref_ptr<ConveyorBeam> beam = new ConveyorBeam;
    // Both ends move at 10, so the beam carries at 10 along its whole length.
    std::stringstream in("0  0 0 0  10 0 0   100 0 0  10 0 0");
    ASSERT_TRUE(beam->readSpecific(in));
    gGame->addEntity(beam.get());
    beam->mFlags |= ENTITY_ACTIVE;

    osg::ref_ptr<TestEntity> rider = new TestEntity;
    rider->mFlags |= ENTITY_MOVABLE;
    rider->mPos.set(50, 0, 5);
    gGame->addEntity(rider.get());
    osg::ref_ptr<TestEntity> far = new TestEntity;
    far->mFlags |= ENTITY_MOVABLE;
    // At z 31 this entity is out of the beam's reach, and fixed lacks ENTITY_MOVABLE, so neither
    // gets pushed.
    far->mPos.set(50, 0, 31);
    gGame->addEntity(far.get());
    osg::ref_ptr<TestEntity> fixed = new TestEntity;
    fixed->mPos.set(50, 0, 1);
    gGame->addEntity(fixed.get());

    // At 10 frames per second each step is 0.1 s, which scales the velocity change checked below.
    setFrameRate(10.0f);
    beam->influenceEntities();
    EXPECT_NEAR(10.0f, rider->mRefVel.x(), 1e-3f);
    EXPECT_NEAR(1.0f, rider->mVel.x(), 1e-3f);    // (10 - 0) x 0.1
    EXPECT_NEAR(-1.5f, rider->mVel.z(), 1e-3f);   // pulled toward the beam
    // Being carried keeps the rider's off-screen timer at 2 s or more.
    EXPECT_GE(rider->mOffScreenTimer, 2.0f);
    EXPECT_EQ(osg::Vec3f(), far->mVel);
    EXPECT_EQ(osg::Vec3f(), fixed->mVel);

    // Switched off, it carries nothing and leaves the active set once faded.
    beam->off();
    rider->mVel.set(0, 0, 0);
    beam->influenceEntities();
    EXPECT_EQ(osg::Vec3f(), rider->mVel);
    // Twelve updates at 0.1 s give the switched-off beam 1.2 s to fade.
    for (int i = 0; i < 12; ++i)
        gGame->update();
    EXPECT_FALSE(gGame->getActiveGroup()->containsNode(beam.get()));
}
