// What the game's scene root gives every node it draws, and the game's
// render entry points.
#include <gtest/gtest.h>

#include <osg/AlphaFunc>
#include <osg/BlendFunc>

#include "assets/Asset.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "gui/GUI.h"
#include "render/GeneralView.h"
#include "render/LightManager.h"
#include "render/RenderTestSupport.h"
#include "render/UberView.h"

TEST(GameRenderState, RootCarriesTheSharedStateAndZeroPointLights)
{
    // Skips the test where no rendering context is available.
    QV_REQUIRE_RENDER();
    prepareGame(1, osg::Vec3f());
    osg::Group* root = gGame->getRoot();
    // The root is expected to hold exactly three children, with the flare group of the light
    // manager last; each of the four player views draws this same root.
    ASSERT_EQ(root->getNumChildren(), 3u);
    EXPECT_EQ(root->getChild(2), LightManager::instance()->getFlareGroup());
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(gGame->mUberView[i]->getSceneData(), root);

    const osg::StateSet* ss = root->getStateSet();
    EXPECT_EQ(ss->getAttribute(osg::StateAttribute::MATERIAL), gAsset->mMaterial.get());
    EXPECT_EQ(ss->getTextureAttribute(0, osg::StateAttribute::TEXTURE), gAsset->mTextures[Asset::TEX_WHITE].get());
    EXPECT_EQ(ss->getTextureAttribute(1, osg::StateAttribute::TEXTURE),
              gAsset->mTextures[Asset::TEX_FLAT_NORMAL].get());
    EXPECT_EQ(ss->getTextureAttribute(2, osg::StateAttribute::TEXTURE), gAsset->mTextures[Asset::TEX_AIR].get());
    // The unit starts at -1, so an "airtex" uniform that leaves it unset fails the check.
    int unit = -1;
    ss->getUniform("airtex")->get(unit);
    EXPECT_EQ(unit, 2);
    EXPECT_EQ(ss->getUniform("glowIntensity"), gAsset->mGlowOffUniform.get());
    EXPECT_EQ(ss->getUniform("timer"), gAsset->mTimerUniform.get());
    EXPECT_EQ(ss->getAttribute(osg::StateAttribute::BLENDFUNC), gAsset->mPremultipliedBlendFunc.get());
    EXPECT_EQ(ss->getAttribute(osg::StateAttribute::ALPHAFUNC), gAsset->mAlphaFunc.get());
    EXPECT_TRUE(ss->getMode(GL_BLEND) & osg::StateAttribute::ON);
    EXPECT_TRUE(ss->getMode(GL_ALPHA_TEST) & osg::StateAttribute::ON);
    EXPECT_EQ(ss->getMode(GL_LIGHTING), osg::StateAttribute::OFF);
    // The four point-light slots default to a black light at the origin. A node that binds fewer
    // lights falls back on these, so its unbound slots add nothing.
    for (int k = 0; k < 4; ++k)
    {
        osg::Vec4f p;
        osg::Vec3f c;
        ss->getUniform("wsLight" + std::to_string(k) + "Position")->get(p);
        ss->getUniform("light" + std::to_string(k) + "Color")->get(c);
        EXPECT_EQ(p, osg::Vec4f(0, 0, 0, 1));
        EXPECT_EQ(c, osg::Vec3f(0, 0, 0));
    }
}

TEST(GameRenderState, AntiAliasingReattachesEveryPlayerView)
{
    QV_REQUIRE_RENDER();
    prepareGame(2, osg::Vec3f());
    // The GUI lives on the stack and is published through gGUI only for this test.
    GUI gui;
    gGUI = &gui;
    // The window size is set before the anti-aliasing change, because the views are laid out again
    // from it.
    gWinW = RenderEnv::kWidth;
    gWinH = RenderEnv::kHeight;
    // Setting 2 is expected to give four samples on the first colour buffer and none on the
    // second.
    gui.setAntiAliasing(2);
    gGame->applyAntiAliasing();
    for (UberView* view : gGame->mUberView)
    {
        const auto& map = view->getGeneralView()->mSceneCamera->getBufferAttachmentMap();
        EXPECT_EQ(map.at(osg::Camera::COLOR_BUFFER0)._multisampleSamples, 4u);
        EXPECT_EQ(map.at(osg::Camera::COLOR_BUFFER1)._multisampleSamples, 0u);
    }
    // The resize lays the two views out again and they still draw.
    EXPECT_FLOAT_EQ(gGame->mUberView[1]->mViewport[0], RenderEnv::kWidth / 2.0f);
    // Clearing to magenta means any pixel the views fail to cover keeps full red.
    clearWindow(osg::Vec4f(1, 0, 1, 1));
    drawGameFrame(osg::Vec3f());
    const Image im = grabWindow();
    EXPECT_EQ(im.at(10, 10)[1], 0);
    EXPECT_NE(im.at(10, 10)[0], 255) << "the views cover the window";
    // Clears the global before the local GUI goes out of scope.
    gGUI = nullptr;
}
