#include "render/UberView.h"

#include <cmath>

#include <gtest/gtest.h>

#include "player/PlayerState.h"
#include "world/WorldTestSupport.h"

TEST(UberView, CameraDepthFollowsSpeedAndMultiplier)
{
    freshGame(1);
    setFrameRate(60.0f);
    UberView view;
    view.setViewport(0, 0, 800, 600);
    view.resetViewDepth();
    EXPECT_FLOAT_EQ(view.mViewDepth, 121.24355f);
    PlayerState* ps = view.getPlayerState();
    ps->mMultiplier = 4;
    ps->mSpeed = 50.0f;
    view.update(osg::Vec3f(0, 0, 0));
    // One frame moves 0.7 dt of the way toward the wanted depth.
    EXPECT_NEAR(view.mViewDepth, 121.24355f + 0.7f / 60.0f * (1454.9226f - 121.24355f), 1e-2f);
    for (int i = 0; i < 3000; ++i)
        view.update(osg::Vec3f(0, 0, 0));
    EXPECT_NEAR(view.mViewDepth, 1454.92f, 0.05f);
    ps->mSpeed = 0.0f;
    for (int i = 0; i < 3000; ++i)
        view.update(osg::Vec3f(0, 0, 0));
    EXPECT_NEAR(view.mViewDepth, 1039.23f, 0.05f);
    EXPECT_TRUE(std::isfinite(view.mZoom));
}

TEST(UberView, VisibilityOfSpheres)
{
    freshGame(1);
    UberView view;
    view.setViewport(0, 0, 1000, 500);
    view.mCameraTarget.set(100, 0, 100);
    EXPECT_TRUE(view.isOnScreen(osg::Vec3f(100, 0, 100), 0.0f));
    EXPECT_FALSE(view.isOnScreen(osg::Vec3f(100 + 2 * view.mVisibleRadius, 0, 100), 1.0f));
    // A wide view sees farther across than up.
    const float across = view.mHalfWidthSine * view.mViewDepth;
    const float up = view.mHalfHeightSine * view.mViewDepth;
    EXPECT_GT(across, up);
    EXPECT_TRUE(view.isOnScreen(osg::Vec3f(100 + across * 0.95f, 0, 100), 0.0f));
    EXPECT_FALSE(view.isOnScreen(osg::Vec3f(100, 0, 100 + up * 1.05f), 0.0f));
    EXPECT_TRUE(view.isOnScreen(osg::Vec3f(100, 0, 100 + up * 1.05f), up * 0.1f));
    // Only light indices 0 and 1 exist.
    view.setWsDirLightVec(2, osg::Vec3f(9, 9, 9));
    view.setWsDirLightVec(-1, osg::Vec3f(9, 9, 9));
    EXPECT_EQ(view.mWsDirLightVec[0], osg::Vec3f(1, -1, 1));
    EXPECT_EQ(view.mWsDirLightVec[1], osg::Vec3f(-1, -1, -1));
}

namespace
{
// A point at distance r from the origin whose radial "up" is `degrees`
// (0 = +z, 90 = +x).
osg::Vec3f around(float degrees, float r)
{
    const float a = degrees * 0.017453292f;
    return osg::Vec3f(r * std::sin(a), 0.0f, r * std::cos(a));
}
} // namespace

TEST(UberView, RollFollowsRadialGravityAtALimitedRateAndWrapsThrough180)
{
    freshGame(1);
    gGame->mGravityMode = 1;  // radial
    setFrameRate(60.0f);
    UberView view;
    view.setViewport(0, 0, 800, 600);
    view.resetViewDepth();

    // Near the centre the turn is capped at 0.5 r degrees per second.
    view.update(around(90.0f, 100.0f));
    EXPECT_NEAR(view.mUpAngle, 0.5f * 100.0f / 60.0f, 1e-4f);
    // Farther out the turn is 3 dt of the remaining angle.
    view.mUpAngle = 0.0f;
    view.update(around(90.0f, 1000.0f));
    EXPECT_NEAR(view.mUpAngle, 3.0f / 60.0f * 90.0f, 1e-4f);
    EXPECT_NEAR(view.mUpSin, std::sin(4.5f * 0.017453292f), 1e-5f);
    EXPECT_NEAR(view.mUpCos, std::cos(4.5f * 0.017453292f), 1e-5f);
    // At the origin itself nothing turns.
    view.mUpAngle = 30.0f;
    view.update(osg::Vec3f(0, 0, 0));
    EXPECT_FLOAT_EQ(view.mUpAngle, 30.0f);

    // The short way round: from 179.5 to -170 is 10.5 degrees forward,
    // crossing 180 into the negative half.
    view.mUpAngle = 179.5f;
    view.update(around(-170.0f, 1000.0f));
    EXPECT_NEAR(view.mUpAngle, -180.0f + 0.025f, 1e-3f);
    view.mUpAngle = -179.5f;
    view.update(around(170.0f, 1000.0f));
    EXPECT_NEAR(view.mUpAngle, 180.0f - 0.025f, 1e-3f);

    // A snap reaches the target at once, once, and is wrapped likewise.
    view.mUpAngle = 170.0f;
    view.mSnapUpAngle = true;
    view.update(around(-170.0f, 10.0f));
    EXPECT_FALSE(view.mSnapUpAngle);
    EXPECT_NEAR(view.mUpAngle, -170.0f, 1e-3f);
    view.mUpAngle = 0.0f;
    view.update(around(-170.0f, 10.0f));
    EXPECT_NEAR(view.mUpAngle, -0.5f * 10.0f / 60.0f, 1e-4f) << "the next frame is rate-limited again";

    // Snapped to 90 degrees, away from the centre (+x) is up on screen.
    view.mSnapUpAngle = true;
    view.update(around(90.0f, 500.0f));
    const osg::Vec3f above = around(90.0f, 510.0f) * view.getViewMatrix();
    const osg::Vec3f centre = around(90.0f, 500.0f) * view.getViewMatrix();
    EXPECT_NEAR(above.y() - centre.y(), 10.0f, 1e-2f);
    EXPECT_NEAR(above.x() - centre.x(), 0.0f, 1e-2f);

    // Planar gravity never rolls.
    gGame->mGravityMode = 0;
    view.mUpAngle = 0.0f;
    view.update(around(90.0f, 1000.0f));
    EXPECT_FLOAT_EQ(view.mUpAngle, 0.0f);
}

TEST(UberView, SplitScreenViewsKeepThirtyDegreesOnTheirShortSide)
{
    UberView view;
    double fovy, aspect, zNear, zFar;
    const double rad = 0.017453292519943295;

    // An ordinary view keeps its 60-degree diagonal.
    view.setViewport(0, 0, 800, 600);
    EXPECT_NEAR(view.mHalfHeightSine, 0.3f, 1e-5f);
    EXPECT_NEAR(view.mHalfWidthSine, 0.4f, 1e-5f);
    EXPECT_NEAR(view.mVisibleRadius, 0.5f * view.mViewDepth, 1e-3f);

    // A wide half of the window (players above each other): 30 degrees up.
    view.setViewport(0, 512, 1280, 512);
    EXPECT_FLOAT_EQ(view.mFovY, 30.0f);
    EXPECT_NEAR(view.mHalfHeightSine, std::sin(15.0 * rad), 1e-6);
    EXPECT_NEAR(view.mHalfWidthSine, 2.5 * std::sin(15.0 * rad), 1e-5);
    EXPECT_NEAR(view.mVisibleRadius, view.mViewDepth * std::sqrt(7.25) * std::sin(15.0 * rad), 1e-2);
    view.getProjectionMatrix().getPerspective(fovy, aspect, zNear, zFar);
    EXPECT_NEAR(fovy, 30.0, 1e-3);
    EXPECT_NEAR(aspect, 2.5, 1e-5);
    EXPECT_NEAR(zNear, 10.0, 1e-3);
    EXPECT_NEAR(zFar, view.mViewDepth + 1010.0, 1e-1);

    // A tall one (side by side): 30 degrees across, the height follows.
    view.setViewport(0, 0, 400, 1000);
    EXPECT_NEAR(view.mHalfWidthSine, std::sin(15.0 * rad), 1e-6);
    EXPECT_NEAR(view.mHalfHeightSine, std::sin(15.0 * rad) / 0.4, 1e-5);
    EXPECT_NEAR(view.mFovY, 2.0 * std::asin(std::sin(15.0 * rad) / 0.4) / rad, 1e-3);
    view.getProjectionMatrix().getPerspective(fovy, aspect, zNear, zFar);
    EXPECT_NEAR(fovy, view.mFovY, 1e-3);
    EXPECT_NEAR(aspect, 0.4, 1e-5);

    // A sliver: the height stops at asin(0.9) each way.
    view.setViewport(0, 0, 100, 1000);
    EXPECT_FLOAT_EQ(view.mHalfHeightSine, 0.9f);
    EXPECT_NEAR(view.mFovY, 2.0 * std::asin(0.9) / rad, 1e-3);
    EXPECT_NEAR(view.mVisibleRadius, view.mViewDepth * std::sqrt(0.81 + std::pow(std::sin(15.0 * rad), 2)), 1e-2);
}
