/*
 * Checks Game's gravity queries in planar mode 0 and radial mode 1. In radial mode the pull acts
 * along the line to the origin: at a distance below 100 its strength is mGravityAccel scaled by
 * distance / 100, and beyond that it is full. The gravity up vector always points against the
 * pull, while in radial mode the camera up points away from the centre whatever the sign, and in
 * planar mode it stays +z. Angles are degrees in the x–z plane, with +x at 90. Entity forms ask at
 * mPos, and clearLevel brings back planar mode with -5.
 */
#include "core/Game.h"

#include <gtest/gtest.h>

#include "world/WorldTestSupport.h"

namespace
{
void expectVec(const osg::Vec3f& got, const osg::Vec3f& want)
{
    EXPECT_NEAR((got - want).length(), 0.0f, 1e-5f) << got.x() << " " << got.y() << " " << got.z();
}
} // namespace

TEST(Gravity, RadialPullFallsLinearlyInsideRadius100)
{
    // A fresh game starts planar with an acceleration of -5.
    Game* game = freshGame(1);
    game->mGravityMode = 1;
    game->mGravityAccel = -5.0f;
    // The pull vanishes at the centre.
    expectVec(game->getGravityAccel(osg::Vec3f(0, 0, 0)), osg::Vec3f(0, 0, 0));
    // 50 / 100 of -5 gives -2.5.
    expectVec(game->getGravityAccel(osg::Vec3f(0, 0, 50)), osg::Vec3f(0, 0, -2.5f));
    expectVec(game->getGravityAccel(osg::Vec3f(0, 0, 200)), osg::Vec3f(0, 0, -5));
    // At distance 500 the full 5 acts along (-0.6, 0, -0.8).
    expectVec(game->getGravityAccel(osg::Vec3f(300, 0, 400)), osg::Vec3f(-3, 0, -4));

    expectVec(game->getGravityUpVector(osg::Vec3f(0, 0, -300)), osg::Vec3f(0, 0, -1));
    EXPECT_FLOAT_EQ(game->getGravityUpAngle(osg::Vec3f(0, 0, -300)), 180.0f);
    EXPECT_FLOAT_EQ(game->getGravityUpAngle(osg::Vec3f(100, 0, 0)), 90.0f);
    EXPECT_FLOAT_EQ(game->getCameraUpAngle(osg::Vec3f(-100, 0, 0)), -90.0f);
    expectVec(game->getCameraUpVector(osg::Vec3f(-100, 0, 0)), osg::Vec3f(-1, 0, 0));
    // The centre itself has no direction: up stays +z.
    expectVec(game->getGravityUpVector(osg::Vec3f(0, 7, 0)), osg::Vec3f(0, 0, 1));
    EXPECT_FLOAT_EQ(game->getCameraUpAngle(osg::Vec3f(0, 7, 0)), 0.0f);

    // Pushing outward turns "up" toward the centre.
    game->mGravityAccel = 5.0f;
    expectVec(game->getGravityUpVector(osg::Vec3f(100, 0, 0)), osg::Vec3f(-1, 0, 0));
    EXPECT_FLOAT_EQ(game->getGravityUpAngle(osg::Vec3f(100, 0, 0)), -90.0f);
    // The camera keeps pointing away from the centre even though gravity's up has turned toward
    // it.
    EXPECT_FLOAT_EQ(game->getCameraUpAngle(osg::Vec3f(100, 0, 0)), 90.0f);
}

TEST(Gravity, PlanarUpFollowsTheSignOfGWhileTheCameraStaysUpright)
{
    Game* game = freshGame(1);
    // Planar gravity does not depend on position.
    expectVec(game->getGravityAccel(osg::Vec3f(500, 0, -300)), osg::Vec3f(0, 0, -5));
    expectVec(game->getGravityUpVector(osg::Vec3f(500, 0, -300)), osg::Vec3f(0, 0, 1));
    EXPECT_FLOAT_EQ(game->getGravityUpAngle(osg::Vec3f(500, 0, -300)), 0.0f);

    game->mGravityAccel = 3.0f;
    // A positive acceleration pushes up, so "up" points to -z.
    expectVec(game->getGravityUpVector(osg::Vec3f(10, 0, 10)), osg::Vec3f(0, 0, -1));
    EXPECT_FLOAT_EQ(game->getGravityUpAngle(osg::Vec3f(10, 0, 10)), 180.0f);
    expectVec(game->getCameraUpVector(osg::Vec3f(10, 0, 10)), osg::Vec3f(0, 0, 1));
    EXPECT_FLOAT_EQ(game->getCameraUpAngle(osg::Vec3f(10, 0, 10)), 0.0f);

    // The entity forms ask at the entity's position.
    osg::ref_ptr<TestEntity> e = new TestEntity;
    e->mPos.set(0, 0, 50);
    game->mGravityMode = 1;
    game->mGravityAccel = -5.0f;
    // At mPos (0, 0, 50) in radial mode, the same answer as the Game query at that point.
    expectVec(e->getGravityAccel(), osg::Vec3f(0, 0, -2.5f));
    expectVec(e->getGravityUpVector(), osg::Vec3f(0, 0, 1));
    EXPECT_FLOAT_EQ(e->getGravityUpAngle(), 0.0f);
    EXPECT_FLOAT_EQ(e->getCameraUpAngle(), 0.0f);
    expectVec(e->getCameraUpVector(), osg::Vec3f(0, 0, 1));

    // A level clear brings planar gravity back.
    game->clearLevel();
    EXPECT_EQ(game->mGravityMode, 0);
    EXPECT_FLOAT_EQ(game->mGravityAccel, -5.0f);
}
