#include "render/UberView.h"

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
