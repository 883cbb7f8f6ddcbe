// The camera graphs of the views: sizes, viewports, targets and masks after
// resizing and switching multiple render targets, and the passes a frame runs.
#include <gtest/gtest.h>

#include <cmath>

#include <osg/Geode>

#include "assets/Asset.h"
#include "core/Globals.h"
#include "gui/GUI.h"
#include "player/PlayerState.h"
#include "render/GeneralView.h"
#include "render/GlowView.h"
#include "render/LightLocal.h"
#include "render/RenderTestSupport.h"
#include "render/UberView.h"

namespace
{
// Counts how often a node appears among the group's direct children, compared by pointer, so a
// camera added twice counts 2 and a missing one 0.
int countChild(osg::Group* group, osg::Node* child)
{
    int n = 0;
    for (unsigned i = 0; i < group->getNumChildren(); ++i)
        n += group->getChild(i) == child ? 1 : 0;
    return n;
}

// ASSERT_NE inside a void helper ends only this helper on a null viewport; the calling test
// carries on with its later checks.
void expectViewport(const osg::Viewport* v, double x, double y, double w, double h)
{
    ASSERT_NE(v, nullptr);
    EXPECT_DOUBLE_EQ(v->x(), x);
    EXPECT_DOUBLE_EQ(v->y(), y);
    EXPECT_DOUBLE_EQ(v->width(), w);
    EXPECT_DOUBLE_EQ(v->height(), h);
}

// Counts how often a drawable is drawn.
struct DrawCounter : public osg::Drawable::DrawCallback
{
    // mutable because drawImplementation is const; one counter is shared by every pass that draws
    // the drawable, so it sums the draws of all passes in a frame.
    mutable int draws = 0;
    void drawImplementation(osg::RenderInfo& info, const osg::Drawable* d) const override
    {
        ++draws;
        // Forwards to the drawable's own drawing, so each pass still renders the box while being
        // counted.
        d->drawImplementation(info);
    }
};
} // namespace

TEST(GlowView, TargetSizesFollowTheShapeOfTheView)
{
    struct Case
    {
        float w, h;
        int smallW, smallH, largeW, largeH;
    };
    // The last two cases fix the boundary: 1000x500, exactly twice as wide as high, takes the wide
    // sizes 256x128 and 1024x512, while 999x500 keeps the square 128x128 and 512x512 of 1024x768.
    for (const Case& c : {Case{1024, 768, 128, 128, 512, 512}, Case{2048, 768, 256, 128, 1024, 512},
                          Case{200, 800, 128, 512, 512, 2048}, Case{1000, 500, 256, 128, 1024, 512},
                          Case{999, 500, 128, 128, 512, 512}})
    {
        // Labels any failure with the size, which std::to_string prints with six decimals, e.g.
        // "1024.000000x768.000000".
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const GlowView::Sizes s = GlowView::computeSizes(c.w, c.h);
        EXPECT_EQ(s.smallW, c.smallW);
        EXPECT_EQ(s.smallH, c.smallH);
        EXPECT_EQ(s.largeW, c.largeW);
        EXPECT_EQ(s.largeH, c.largeH);
    }

    GlowView glow;
    // The final viewport keeps the window offset 100, 50, while the glow and blur viewports start
    // at the origin with the sizes computeSizes gives for 2048x768: large 1024x512, small 256x128.
    glow.setGlowViewport(100, 50, 2048, 768);
    expectViewport(glow.mFinalViewport.get(), 100, 50, 2048, 768);
    expectViewport(glow.mGlowViewport.get(), 0, 0, 1024, 512);
    expectViewport(glow.mBlurViewport.get(), 0, 0, 256, 128);
    EXPECT_EQ(glow.mGlowTexture->getTextureWidth(), 1024);
    EXPECT_EQ(glow.mDepthTexture->getTextureHeight(), 512);
    EXPECT_EQ(glow.mBlurVTexture->getTextureWidth(), 256);
    EXPECT_EQ(glow.mDownsampleTexture->getTextureHeight(), 128);
    osg::Vec2f offset, size;
    glow.mTexelOffsetUniform->get(offset);
    glow.mTexelSizeUniform->get(size);
    // The offset is a quarter of the ratio of view to small target: 0.25 * 2048 / 256 = 2 across
    // and 0.25 * 768 / 128 = 1.5 up; the texel size is one texel of the 256x128 target.
    EXPECT_FLOAT_EQ(offset.x(), 0.25f * 2048 / 256);
    EXPECT_FLOAT_EQ(offset.y(), 0.25f * 768 / 128);
    EXPECT_FLOAT_EQ(size.x(), 1.0f / 256);
    EXPECT_FLOAT_EQ(size.y(), 1.0f / 128);
    // The fourth rectangle coordinate holds the view size in pixels, 2048x768, not a normalised 1,
    // 1.
    EXPECT_EQ((*glow.mRectTexCoords)[3], osg::Vec2(2048, 768));
    EXPECT_EQ(glow.mDepthCamera->getRenderingCache(), nullptr);
}

TEST(GlowView, FinalPassOnlyWithoutMultipleRenderTargets)
{
    GlowView glow;
    osg::Group* downsample = glow.mDownsampleCamera.get();
    EXPECT_EQ(countChild(downsample, glow.mFinalCamera.get()), 1);
    // Each state is set twice in a row, so a repeated switch must neither add a second final
    // camera nor leave one behind; countChild would show 2 or 1 where 0 is wanted.
    for (bool on : {true, true, false, false, true, false})
    {
        glow.useMultipleRenderTargets(on);
        EXPECT_EQ(countChild(downsample, glow.mFinalCamera.get()), on ? 0 : 1);
    }
    // After the last switch back the final camera must be the downsample camera's last child, not
    // inserted among its earlier children.
    EXPECT_EQ(downsample->getChild(downsample->getNumChildren() - 1), glow.mFinalCamera.get());
}

TEST(GeneralView, MultipleRenderTargetsSwitchTheSceneCamera)
{
    ensureRegistry();
    GeneralView view;
    osg::Camera* scene = view.mSceneCamera.get();
    // A fresh view starts without multiple targets: cull mask 0x10000000, a plain frame buffer and
    // no attachments.
    EXPECT_FALSE(view.mUseMRT);
    EXPECT_EQ(scene->getCullMask(), 0x10000000u);
    EXPECT_EQ(scene->getRenderTargetImplementation(), osg::Camera::FRAME_BUFFER);
    EXPECT_TRUE(scene->getBufferAttachmentMap().empty());

    // Two rounds check that turning multiple targets off fully restores the first state, so
    // turning them on a second time works from a clean camera.
    for (int round = 0; round < 2; ++round)
    {
        view.useMultipleRenderTargets(true);
        // With targets the cull mask widens to 0x30000000, colour buffer 0 gets the scene colour
        // and buffer 1 the glow texture, and the glow view drops its final camera.
        EXPECT_EQ(scene->getCullMask(), 0x30000000u);
        EXPECT_EQ(scene->getRenderTargetImplementation(), osg::Camera::FRAME_BUFFER_OBJECT);
        EXPECT_EQ(scene->getBufferAttachmentMap().size(), 2u);
        EXPECT_EQ(scene->getBufferAttachmentMap().at(osg::Camera::COLOR_BUFFER0)._texture.get(),
                  view.mSceneColorTexture.get());
        EXPECT_EQ(scene->getBufferAttachmentMap().at(osg::Camera::COLOR_BUFFER1)._texture.get(),
                  view.mSceneGlowTexture.get());
        EXPECT_EQ(countChild(view.getGlowView()->mDownsampleCamera.get(), view.getGlowView()->mFinalCamera.get()), 0);

        view.useMultipleRenderTargets(false);
        EXPECT_EQ(scene->getCullMask(), 0x10000000u);
        EXPECT_EQ(scene->getRenderTargetImplementation(), osg::Camera::FRAME_BUFFER);
        EXPECT_TRUE(scene->getBufferAttachmentMap().empty());
        EXPECT_EQ(countChild(view.getGlowView()->mDownsampleCamera.get(), view.getGlowView()->mFinalCamera.get()), 1);
    }

    // Anti-aliasing multisamples the scene colour only; off, nothing is attached.
    GUI gui;
    // attachTextures reads the anti-aliasing choice through gGUI; the local GUI is unset again at
    // the end, before it goes out of scope.
    gGUI = &gui;
    view.attachTextures();
    // Targets are off here after the last round above, so attachTextures attaches nothing.
    EXPECT_TRUE(scene->getBufferAttachmentMap().empty());
    view.useMultipleRenderTargets(true);
    // For each choice, colour buffer 0 gets samplesFor(choice) as both sample and colour-sample
    // count, and the glow buffer stays unsampled.
    for (int choice : {0, 1, 2, 7})
    {
        gui.setAntiAliasing(choice);
        view.attachTextures();
        const auto& map = scene->getBufferAttachmentMap();
        EXPECT_EQ(map.at(osg::Camera::COLOR_BUFFER0)._multisampleSamples,
                  static_cast<unsigned>(GeneralView::samplesFor(choice)));
        EXPECT_EQ(map.at(osg::Camera::COLOR_BUFFER0)._multisampleColorSamples,
                  static_cast<unsigned>(GeneralView::samplesFor(choice)));
        EXPECT_EQ(map.at(osg::Camera::COLOR_BUFFER1)._multisampleSamples, 0u);
    }
    // Two values are pinned directly; choices 0 and 7 are only checked against samplesFor itself.
    EXPECT_EQ(GeneralView::samplesFor(2), 4);
    EXPECT_EQ(GeneralView::samplesFor(1), 2);
    gGUI = nullptr;
}

TEST(GeneralView, ViewportPlacesTargetsAtTheOriginAndTheCompositeInTheWindow)
{
    ensureRegistry();
    GeneralView view;
    view.useMultipleRenderTargets(true);
    // A right-half viewport: targets are sized 512x768 and drawn from the origin, while the
    // composite and the glow's final pass land at 512, 0 in the window.
    view.setViewport(512, 0, 512, 768);
    EXPECT_EQ(view.mSceneColorTexture->getTextureWidth(), 512);
    EXPECT_EQ(view.mSceneGlowTexture->getTextureHeight(), 768);
    expectViewport(view.mSceneCamera->getViewport(), 0, 0, 512, 768);
    expectViewport(view.mCompositeCamera->getViewport(), 512, 0, 512, 768);
    expectViewport(view.getGlowView()->mFinalViewport.get(), 512, 0, 512, 768);
    // The rectangle coordinates are pixel corners of the 512x768 target, (512, 0) and (0, 768).
    EXPECT_EQ((*view.mRectTexCoords)[1], osg::Vec2(512, 0));
    EXPECT_EQ((*view.mRectTexCoords)[2], osg::Vec2(0, 768));
    EXPECT_FALSE(view.mEmpty);

    // A minimised window: one-pixel targets, nothing drawn, no NaN.
    view.setViewport(0, 0, 0, 0);
    // A zero size marks the view empty, and its scene textures stay at least one pixel.
    EXPECT_TRUE(view.mEmpty);
    EXPECT_EQ(view.mSceneColorTexture->getTextureWidth(), 1);
    EXPECT_EQ(view.mSceneGlowTexture->getTextureHeight(), 1);
    EXPECT_EQ(view.getGlowView()->mGlowTexture->getTextureWidth(), 512);
    osg::Vec2f offset;
    // The texel offset is derived from the view size, as traced in the glow test above, so a zero
    // view must still give finite numbers.
    view.getGlowView()->mTexelOffsetUniform->get(offset);
    EXPECT_TRUE(std::isfinite(offset.x()) && std::isfinite(offset.y()));

    // Scene uniforms reach the glow scene pass as well.
    osg::ref_ptr<osg::Uniform> u = new osg::Uniform("viewMatrix", osg::Matrixf());
    // One uniform object is put on both the scene camera and the glow camera, so a single set()
    // reaches both passes.
    view.addUniform(u.get());
    EXPECT_EQ(view.mSceneCamera->getStateSet()->getUniform("viewMatrix"), u.get());
    EXPECT_EQ(view.getGlowView()->mGlowCamera->getStateSet()->getUniform("viewMatrix"), u.get());
}

TEST(UberView, OwnsAMultipleTargetViewAndAHUDThatClearsNothing)
{
    ensureRegistry();
    UberView view;
    GeneralView* general = view.getGeneralView();
    ASSERT_NE(general, nullptr);
    // UberView's general view uses multiple targets from the start, and its scene camera carries
    // UberView's own matrix and light uniform objects.
    EXPECT_TRUE(general->mUseMRT);
    osg::StateSet* ss = general->mSceneCamera->getStateSet();
    EXPECT_EQ(ss->getUniform("viewMatrix"), view.mViewMatrixUniform.get());
    EXPECT_EQ(ss->getUniform("invViewMatrix"), view.mInvViewMatrixUniform.get());
    EXPECT_EQ(ss->getUniform("vsDirLight0Vec"), view.mVsDirLightVecUniform[0].get());
    EXPECT_EQ(ss->getUniform("vsDirLight1Vec"), view.mVsDirLightVecUniform[1].get());
    EXPECT_EQ(view.mHUDSceneView->getSceneData(), view.getPlayerState());
    // Both the HUD view's camera and the player state clear nothing, so the HUD is drawn over the
    // composited scene without wiping it.
    EXPECT_EQ(view.mHUDSceneView->getCamera()->getClearMask(), 0u);
    EXPECT_EQ(view.getPlayerState()->getClearMask(), 0u);

    view.setViewport(0, 384, 1024, 384);
    expectViewport(general->mCompositeCamera->getViewport(), 0, 384, 1024, 384);
    // The aspect ratio follows the viewport: 1024 / 384, about 2.67.
    EXPECT_FLOAT_EQ(view.mAspectRatio, 1024.0f / 384.0f);

    // A zero-height rectangle keeps the projection finite and draws nothing.
    view.setViewport(0, 0, 1024, 0);
    EXPECT_TRUE(general->mEmpty);
    EXPECT_TRUE(std::isfinite(view.mVisibleRadius));
    EXPECT_TRUE(std::isfinite(view.mFovY));
    EXPECT_FALSE(general->mSceneCamera->getProjectionMatrix().isNaN());

    // The matrices reach the scene pass and the glow scene pass.
    view.setViewport(0, 0, 800, 600);
    // The view depth is reset before the update, as a level start does.
    view.resetViewDepth();
    view.update(osg::Vec3f(10, 0, 20));
    EXPECT_EQ(osg::Matrixf(general->mSceneCamera->getViewMatrix()), view.getViewMatrix());
    EXPECT_EQ(osg::Matrixf(general->getGlowView()->mGlowCamera->getProjectionMatrix()), view.getProjectionMatrix());
    // The camera sits in front of the target, looking along +y.
    const osg::Vec3d eye = osg::Matrixd::inverse(general->mSceneCamera->getViewMatrix()).getTrans();
    EXPECT_NEAR(eye.x(), 10.0, 1e-3);
    EXPECT_NEAR(eye.z(), 20.0, 1e-3);
    EXPECT_LT(eye.y(), -100.0);
}

TEST(UberView, CameraStaysFiniteBeforeItsFirstReset)
{
    // The zoom depth starts at 1; the first update must not turn the zoom
    // into NaN for good.
    UberView view;
    view.setViewport(0, 0, 800, 600);
    // The updates run with a fixed frame time of 1/60 s, without resetViewDepth.
    gFrameTime = 1.0f / 60.0f;
    for (int i = 0; i < 3; ++i)
        view.update(osg::Vec3f());
    EXPECT_TRUE(std::isfinite(view.mZoom));
    EXPECT_TRUE(std::isfinite(view.mFovY));
}

TEST(UberView, VisibilityFollowsTheRoll)
{
    UberView view;
    // A 4:1 viewport; across and up are the half extents at the view depth, and the assertion
    // keeps the test's premise that across is over twice up.
    view.setViewport(0, 0, 1600, 400);
    view.mCameraTarget.set(0, 0, 0);
    // Rolled by 90 degrees the wide axis of the screen runs along world z.
    view.mUpAngle = 90.0f;
    view.mUpSin = 1.0f;
    view.mUpCos = 0.0f;
    const float across = view.mHalfWidthSine * view.mViewDepth;
    const float up = view.mHalfHeightSine * view.mViewDepth;
    ASSERT_GT(across, 2.0f * up);
    // With the roll at 90 degrees the wide extent lies along z: 0.9 * across is visible along z
    // but not along x, where only 0.9 * up fits.
    EXPECT_TRUE(view.isOnScreen(osg::Vec3f(0, 0, 0.9f * across), 0.0f));
    EXPECT_FALSE(view.isOnScreen(osg::Vec3f(0.9f * across, 0, 0), 0.0f));
    EXPECT_TRUE(view.isOnScreen(osg::Vec3f(0.9f * up, 0, 0), 0.0f));
}

TEST(GeneralView, FrameRunsOneScenePassWithTargetsAndTwoWithoutThem)
{
    QV_REQUIRE_RENDER();
    osg::ref_ptr<osg::Geode> glowing = makeBox(osg::Vec3f(0, 0, 0), osg::Vec3f(1, 1, 1));
    // The mask 0x30000000 equals the cull mask with targets, so the box is seen by the scene pass
    // and by the glow scene pass.
    glowing->setNodeMask(0x30000000);
    osg::ref_ptr<DrawCounter> counter = new DrawCounter;
    // Drawn afresh every time, so that each pass reaches the callback.
    glowing->getDrawable(0)->setUseDisplayList(false);
    glowing->getDrawable(0)->setDrawCallback(counter.get());
    for (bool mrt : {true, false})
    {
        SCOPED_TRACE(mrt ? "with targets" : "without");
        GeneralView view;
        view.useMultipleRenderTargets(mrt);
        view.setSceneData(glowing.get());
        view.setViewport(0, 0, 256, 256);
        view.setProjectionMatrix(osg::Matrixf::perspective(60, 1, 1, 100));
        view.setViewMatrix(osg::Matrixf::lookAt(osg::Vec3f(0, -5, 0), osg::Vec3f(), osg::Vec3f(0, 0, 1)));
        counter->draws = 0;
        view.cullAndDraw(true);
        // With targets one scene pass writes colour and glow, so the box is drawn once; without
        // them the glow pass draws it again, 2; cullAndDraw(false) draws it once in both modes.
        EXPECT_EQ(counter->draws, mrt ? 1 : 2);
        EXPECT_TRUE(gUseLightingCallbacks) << "the glow pass turns the light selection back on";
        counter->draws = 0;
        view.cullAndDraw(false);
        EXPECT_EQ(counter->draws, 1);
        // An empty rectangle draws nothing at all.
        view.setViewport(0, 0, 256, 0);
        counter->draws = 0;
        view.cullAndDraw(true);
        EXPECT_EQ(counter->draws, 0);
    }
}

// A resize moves drawing to a new context ID; the glow pass's window-sized
// targets must go with the rest of the view, not stay behind.
TEST(GeneralView, ReleasingDropsTheGlowPassTargetsOfTheContext)
{
    QV_REQUIRE_RENDER();
    osg::ref_ptr<osg::Geode> glowing = makeBox(osg::Vec3f(0, 0, 0), osg::Vec3f(1, 1, 1));
    glowing->setNodeMask(0x30000000);
    GeneralView view;
    view.setSceneData(glowing.get());
    view.setViewport(0, 0, 256, 256);
    view.setProjectionMatrix(osg::Matrixf::perspective(60, 1, 1, 100));
    view.setViewMatrix(osg::Matrixf::lookAt(osg::Vec3f(0, -5, 0), osg::Vec3f(), osg::Vec3f(0, 0, 1)));
    view.cullAndDraw(true);
    // The context is read after a frame has drawn, and the assertion ensures the blur texture
    // really exists for it; otherwise the null checks after the release would pass trivially.
    const unsigned context = gState->getContextID();
    GlowView* glow = view.getGlowView();
    ASSERT_NE(glow->mBlurVTexture->getTextureObject(context), nullptr);

    // Releasing the general view must also release the glow view's textures for that context.
    view.releaseGLObjects();
    EXPECT_EQ(glow->mBlurVTexture->getTextureObject(context), nullptr);
    EXPECT_EQ(glow->mGlowTexture->getTextureObject(context), nullptr);
}
