// What the passes put in the window, judged by image statistics. With
// QV_SCREENSHOT_DIR set, each test also leaves its pictures there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include <osg/MatrixTransform>

#include "core/Game.h"
#include "core/Globals.h"
#include "gui/GUI.h"
#include "render/Galaxy.h"
#include "render/GeneralView.h"
#include "render/LightManager.h"
#include "render/RenderTestSupport.h"
#include "render/SceneSetup.h"
#include "render/UberView.h"
#include "world/SceneText.h"

namespace
{
// Every test clears to this; a window pixel left exactly (255, 0, 255) means no pass drew there.
const osg::Vec4f kMagenta(1, 0, 1, 1);

// Mean luminance of a ring around a point: between r0 and r1 pixels away.
double ringLuminance(const Image& im, const osg::Vec2f& c, float r0, float r1)
{
    // Scans the bounding square of the outer circle and keeps pixels from r0 to r1 away that lie
    // inside the image. A ring wholly off the image gives 0.
    double sum = 0.0;
    int n = 0;
    for (int y = int(c.y() - r1); y <= int(c.y() + r1); ++y)
        for (int x = int(c.x() - r1); x <= int(c.x() + r1); ++x)
        {
            const float d = (osg::Vec2f(x, y) - c).length();
            if (d < r0 || d > r1 || x < 0 || y < 0 || x >= im.width || y >= im.height)
                continue;
            sum += im.luminance(x, y);
            ++n;
        }
    return n ? sum / n : 0.0;
}

// prepareGame clears the level, so each call discards whatever scene was built before. Three
// frames are drawn, each after a clear, and only the last is read back.
Image drawLevel(bool glow, const std::string& name)
{
    const osg::Vec3f target(0, 0, 0);
    prepareGame(1, target);
    buildTestLevel(glow);
    for (int i = 0; i < 3; ++i)
    {
        clearWindow(kMagenta);
        drawGameFrame(target);
    }
    Image im = grabWindow();
    saveScreenshot(im, name);
    return im;
}
} // namespace

TEST(Screenshots, LevelInOneViewGlowsAroundGlowingObjects)
{
    QV_REQUIRE_RENDER();
    const Image plain = drawLevel(false, "level-without-glow");
    const Image glowing = drawLevel(true, "level-with-glow");
    // This TestLevel is used only for its default positions, which are the ones buildTestLevel
    // placed the balls at.
    TestLevel level;
    const osg::Vec2f at = projectToWindow(0, level.glowingAt);
    const osg::Vec2f other = projectToWindow(0, level.plainAt);
    // The ball's radius in pixels: the window distance from its centre to a point 5 world units
    // (its radius) to one side.
    const float radius = (projectToWindow(0, level.glowingAt + osg::Vec3f(5, 0, 0)) - at).length();
    ASSERT_GT(radius, 10.0f);

    // The composite covers the whole window, and a good part of it is lit.
    EXPECT_EQ(glowing.countBrighterThan(-1.0f, 0, 0, glowing.width, glowing.height), glowing.width * glowing.height);
    EXPECT_GT(glowing.countNonBlack(), glowing.width * glowing.height / 4);
    // Samples the left edge, centre and right edge of the middle row for the untouched clear
    // colour.
    for (int x : {0, glowing.width / 2, glowing.width - 1})
        EXPECT_FALSE(glowing.at(x, glowing.height / 2)[0] == 255 && glowing.at(x, glowing.height / 2)[2] == 255 &&
                     glowing.at(x, glowing.height / 2)[1] == 0)
            << "window pixel left uncovered at x " << x;

    // Just outside the glowing ball it is clearly brighter than without the
    // glow; the plain ball's surroundings do not change.
    const double haloOn = ringLuminance(glowing, at, radius * 1.15f, radius * 1.6f);
    // The ring from 1.15 to 1.6 radii lies just beyond the ball's projected edge, so it measures
    // only the halo.
    const double haloOff = ringLuminance(plain, at, radius * 1.15f, radius * 1.6f);
    EXPECT_GT(haloOn, haloOff + 10.0) << "on " << haloOn << " off " << haloOff;
    // Around the plain ball the two images must agree within 3 of 255.
    EXPECT_NEAR(ringLuminance(glowing, other, radius * 1.15f, radius * 1.6f),
                ringLuminance(plain, other, radius * 1.15f, radius * 1.6f), 3.0);
}

TEST(Screenshots, PointLightsColourWhatTheyReach)
{
    QV_REQUIRE_RENDER();
    const osg::Vec3f target(0, 0, 0);
    prepareGame(1, target);
    TestLevel level = buildTestLevel(false);
    // A strong red light and its flare next to the plain ball only.
    LightManager::instance()->instantLight(osg::Vec4f(level.plainAt + osg::Vec3f(0, -8, 6), 25.0f),
                                           osg::Vec3f(3.0f, 0.2f, 0.1f), 1000.0f, osg::Vec3f(0.1f, 0.05f, 0.02f),
                                           osg::Vec3f());
    for (int i = 0; i < 3; ++i)
    {
        clearWindow(kMagenta);
        drawGameFrame(target);
    }
    // The lit image is grabbed before drawLevel below clears and rebuilds the level for the
    // comparison.
    Image im = grabWindow();
    saveScreenshot(im, "point-light");
    Image before = drawLevel(false, "point-light-off");
    const osg::Vec2f at = projectToWindow(0, level.plainAt);
    const int r = 8;
    // Mean red over a 16 by 16 square centred on the plain ball. The float corners are truncated
    // to int, and red must rise by more than 30.
    const double redWith = im.meanChannel(0, at.x() - r, at.y() - r, at.x() + r, at.y() + r);
    const double redWithout = before.meanChannel(0, at.x() - r, at.y() - r, at.x() + r, at.y() + r);
    EXPECT_GT(redWith, redWithout + 30.0) << "with " << redWith << " without " << redWithout;
}

TEST(Screenshots, SplitScreenRectanglesFollowThePlayerCount)
{
    QV_REQUIRE_RENDER();
    // A big emissive ball at each player's place, far apart, each its own colour.
    const osg::Vec3f places[4] = {osg::Vec3f(0, 0, 0), osg::Vec3f(3000, 0, 0), osg::Vec3f(0, 0, 3000),
                                  osg::Vec3f(3000, 0, 3000)};
    const osg::Vec4f colours[4] = {osg::Vec4f(1, 0, 0, 1), osg::Vec4f(0, 1, 0, 1), osg::Vec4f(0, 0, 1, 1),
                                   osg::Vec4f(1, 1, 0, 1)};
    // Covers two, three and four players; each pass rebuilds the Game and its scene.
    for (unsigned players = 2; players <= 4; ++players)
    {
        SCOPED_TRACE(std::to_string(players) + " players");
        // Every view starts at the first place; drawGameFrame then moves view k to targets[k].
        prepareGame(players, places[0]);
        for (int k = 0; k < 4; ++k)
        {
            // All four balls are added for every player count, but only the first `players` views
            // are checked.
            osg::ref_ptr<TestEntity> ball = new TestEntity(Asset::NONE, 0x10004000);
            ball->mPos = places[k];
            ball->updateMatrix();
            osg::Geode* g = makeSphere(osg::Vec3f(), 45.0f);
            setDiffuse(g, colours[k]);
            ball->addChild(g);
            ball->setEmitColor(colours[k]);
            gGame->getSceneRoot()->addChild(ball.get());
        }
        // Views beyond the player count are never updated, so their targets go unused.
        std::vector<osg::Vec3f> targets(places, places + 4);
        for (int i = 0; i < 3; ++i)
        {
            clearWindow(kMagenta);
            drawGameFrame(targets);
        }
        Image im = grabWindow();
        saveScreenshot(im, "split-" + std::to_string(players));

        Game::Viewport layout[4];
        // Expected rectangles are computed over the same window rectangle that prepareGame gave
        // the Game.
        Game::computeLayout(players, 0, 0, RenderEnv::kWidth, RenderEnv::kHeight, layout);
        for (unsigned k = 0; k < players; ++k)
        {
            SCOPED_TRACE("view " + std::to_string(k));
            const Game::Viewport& v = layout[k];
            const int cx = int(v.x + v.w / 2), cy = int(v.y + v.h / 2);
            // The view's centre pixel must show its own ball. Each channel is above 100 exactly
            // where the ball's colour has that channel at 1, so view 3's yellow needs red and
            // green bright and blue dark.
            const unsigned char* p = im.at(cx, cy);
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(p[c] > 100, colours[k][c] > 0.5f) << "channel " << c << " = " << int(p[c]);
            // Near the rectangle's corners only this view's black background.
            for (int dx : {2, int(v.w) - 3})
                for (int dy : {2, int(v.h) - 3})
                    EXPECT_LT(im.luminance(int(v.x) + dx, int(v.y) + dy), 60.0f);
        }
        // Any pixel still in the clear colour lies outside every view's rectangle.
        int uncovered = 0;
        for (int y = 0; y < im.height; ++y)
            for (int x = 0; x < im.width; ++x)
                uncovered += (im.at(x, y)[0] == 255 && im.at(x, y)[1] == 0 && im.at(x, y)[2] == 255) ? 1 : 0;
        EXPECT_EQ(uncovered, 0) << "pixels no view drew";
    }
}

TEST(Screenshots, SceneTextsLeaveOnlyATraceInTheGlowTarget)
{
    QV_REQUIRE_RENDER();
    prepareGame(1, osg::Vec3f(0, 0, 0));
    osg::ref_ptr<SceneText> text = new SceneText;
    std::stringstream line(" {sign} -12 0 -2 0 0 0 {HHHH}");
    // The stream holds one sign description, and reading it must succeed.
    ASSERT_TRUE(text->read(line));
    gGame->getSceneRoot()->addChild(text.get());
    // The window is not cleared; only the render targets are read afterwards.
    for (int i = 0; i < 2; ++i)
        drawGameFrame(osg::Vec3f(0, 0, 0));
    GeneralView* view = gGame->mUberView[0]->getGeneralView();
    const Image color = readTargetTexture(view->mSceneColorTexture.get());
    const Image glow = readTargetTexture(view->mSceneGlowTexture.get());
    saveScreenshot(color, "scene-text-colour");
    saveScreenshot(glow, "scene-text-glow");
    ASSERT_GT(color.width, 0);
    ASSERT_GT(glow.width, 0);

    // Where the glyphs cover a pixel, the glow target holds 0.15 of what
    // the colour target shows; outside the text it stays black.
    int covered = 0;
    float worst = 0.0f;
    for (int y = 0; y < color.height; ++y)
        for (int x = 0; x < color.width; ++x)
        {
            const float c = color.luminance(x, y), g = glow.luminance(x, y);
            // Colour pixels dimmer than 100 count as outside the text, and there the glow target
            // must stay under 30.
            if (c < 100.0f)
            {
                EXPECT_LT(g, 30.0f) << "at " << x << ", " << y;
                continue;
            }
            ++covered;
            // The largest glow-to-colour ratio over covered pixels must land between 0.08 and
            // 0.22, around the expected 0.15.
            worst = std::max(worst, g / c);
        }
    EXPECT_GT(covered, 50) << "the text was not drawn";
    EXPECT_GT(worst, 0.08f);
    EXPECT_LT(worst, 0.22f);
    // The text is taken off the scene root shared with later tests.
    gGame->getSceneRoot()->removeChild(text.get());
}

TEST(Screenshots, AntiAliasedTargetsDrawTheSameScene)
{
    QV_REQUIRE_RENDER();
    // The GUI lives on the stack and stands in as gGUI only until the end of this test, when the
    // pointer is reset to null.
    GUI gui;
    gGUI = &gui;
    const Image plain = drawLevel(true, "level-aa-off");
    gui.setAntiAliasing(2);
    // After each change of the setting, every view's textures are attached again before drawing;
    // the same follows after restoring 0.
    for (UberView* view : gGame->mUberView)
        view->getGeneralView()->attachTextures();
    const Image smooth = drawLevel(true, "level-aa-4x");
    // The whole-window mean luminance may differ by at most 4 of 255 between the two settings.
    EXPECT_NEAR(smooth.meanLuminance(0, 0, smooth.width, smooth.height),
                plain.meanLuminance(0, 0, plain.width, plain.height), 4.0);
    gui.setAntiAliasing(0);
    for (UberView* view : gGame->mUberView)
        view->getGeneralView()->attachTextures();
    gGUI = nullptr;
}

TEST(Screenshots, MenuViewAddsGlowOnlyAroundGlowingWidgets)
{
    QV_REQUIRE_RENDER();
    // A standalone view, not one of the Game's, drawing only this root.
    GeneralView view;
    osg::ref_ptr<osg::Group> root = new osg::Group;
    osg::Geode* lit = makeBox(osg::Vec3f(-0.5f, 0, 0), osg::Vec3f(0.3f, 0.01f, 0.3f));
    osg::Geode* dull = makeBox(osg::Vec3f(0.5f, 0, 0), osg::Vec3f(0.3f, 0.01f, 0.3f));
    // The two boxes differ only in node mask and position.
    lit->setNodeMask(0x30000000);
    dull->setNodeMask(0x10000000);
    root->addChild(lit);
    root->addChild(dull);
    // Lighting is off, so each box's brightness does not depend on any light.
    root->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    view.setSceneData(root.get());
    view.setViewport(0, 0, RenderEnv::kWidth, RenderEnv::kHeight);
    const double aspect = double(RenderEnv::kWidth) / RenderEnv::kHeight;
    // The frustum's half-height is 0.05 at the near distance 0.1. With the view matrix below
    // putting the y = 0 plane 2 units ahead, 1 unit spans half the window height, 384 pixels.
    view.setProjectionMatrix(osg::Matrixf::frustum(-0.05 * aspect, 0.05 * aspect, -0.05, 0.05, 0.1, 503));
    view.setViewMatrix(osg::Matrixf::translate(0, 2, 0) * osg::Matrixf::rotate(-osg::PI_2, osg::Vec3f(1, 0, 0)));

    clearWindow(kMagenta);
    view.cullAndDraw(true);
    Image im = grabWindow();
    saveScreenshot(im, "menu-glow");
    // The boxes are 0.3 wide at 2 units: 0.15 of the half-height 1 each side.
    const float px = RenderEnv::kHeight / 2.0f;  // pixels per unit at the plane
    // The boxes' centres at x = -0.5 and 0.5 land at 512 - 192 = 320 and 512 + 192 = 704 pixels,
    // on the middle row.
    const osg::Vec2f litAt(RenderEnv::kWidth / 2.0f - 0.5f * px, RenderEnv::kHeight / 2.0f);
    const osg::Vec2f dullAt(RenderEnv::kWidth / 2.0f + 0.5f * px, RenderEnv::kHeight / 2.0f);
    EXPECT_GT(im.luminance(int(litAt.x()), int(litAt.y())), 200.0f);
    EXPECT_GT(im.luminance(int(dullAt.x()), int(dullAt.y())), 200.0f);
    // Half a box width in pixels, 0.15 * 384 = 57.6; the ring from 1.5 to 1.9 times that lies
    // outside each box.
    const float edge = 0.15f * px;
    const double glowLit = ringLuminance(im, litAt, edge * 1.5f, edge * 1.9f);
    const double glowDull = ringLuminance(im, dullAt, edge * 1.5f, edge * 1.9f);
    EXPECT_GT(glowLit, glowDull + 10.0) << "lit " << glowLit << " dull " << glowDull;
}

TEST(Screenshots, MenuBackdropShowsTheGalaxy)
{
    QV_REQUIRE_RENDER();
    GeneralView view;
    osg::ref_ptr<osg::Group> root = new osg::Group;
    view.setSceneData(root.get());
    view.setViewport(0, 0, RenderEnv::kWidth, RenderEnv::kHeight);
    const double aspect = double(RenderEnv::kWidth) / RenderEnv::kHeight;
    view.setProjectionMatrix(osg::Matrixf::frustum(-0.05 * aspect, 0.05 * aspect, -0.05, 0.05, 0.1, 503));
    view.setViewMatrix(osg::Matrixf::translate(0, 2, 0) * osg::Matrixf::rotate(-osg::PI_2, osg::Vec3f(1, 0, 0)));

    clearWindow(kMagenta);
    // The empty root is drawn first as a baseline, which must come out nearly black.
    view.cullAndDraw(false);
    const Image empty = grabWindow();

    srand(4);
    osg::ref_ptr<Galaxy> galaxy = new Galaxy;
    // Placed as the menus place it: tilted toward the eye, 100 units away.
    const float tilt = 0.35f * osg::PI;
    // OSG applies these left to right: a spin of 0.6 about Z, the tilt about X, a move to 100
    // units out and 15 * sin(0.7 pi), about 12.1, up, then a turn of 0.3 about Y.
    galaxy->setMatrix(osg::Matrix::rotate(0.6, osg::Z_AXIS) * osg::Matrix::rotate(tilt, osg::X_AXIS) *
                      osg::Matrix::translate(0, 100, 15 * std::sin(2 * tilt)) * osg::Matrix::rotate(0.3, osg::Y_AXIS));
    root->addChild(galaxy.get());
    clearWindow(kMagenta);
    view.cullAndDraw(false);
    const Image im = grabWindow();
    saveScreenshot(im, "menu-galaxy");

    EXPECT_LT(empty.meanLuminance(0, 0, empty.width, empty.height), 1.0);
    const int w = im.width, h = im.height;
    // An 80 by 80 square at the window centre must average above 30.
    EXPECT_GT(im.meanLuminance(w / 2 - 40, h / 2 - 40, w / 2 + 40, h / 2 + 40), 30.0) << "the core";
    EXPECT_GT(im.countNonBlack(), w * h / 20);
    // Beyond the disc the backdrop stays near black.
    EXPECT_LT(im.meanLuminance(0, 0, 60, 60), 20.0);
    EXPECT_LT(im.meanLuminance(w - 60, h - 60, w, h), 20.0);
}

TEST(Screenshots, ShippedLevelInOneAndFourViews)
{
    QV_REQUIRE_RENDER();
    // The data set may list no levels, and then the test is skipped rather than failed.
    if (gAsset->mLevels.empty())
        GTEST_SKIP() << "no levels in the data set";
    // The first level starts its ships beside terrain.
    const std::string level = gAsset->mLevels.front();
    for (unsigned players : {1u, 4u})
    {
        SCOPED_TRACE(std::to_string(players) + " players");
        ASSERT_TRUE(startShippedLevel(players, level));
        // Thirty frames of play, each after a clear, before the last frame is read.
        for (int i = 0; i < 30; ++i)
        {
            clearWindow(kMagenta);
            playFrame();
        }
        const Image im = grabWindow();
        saveScreenshot(im, "shipped-level-" + std::to_string(players));
        // More than an eighth of the window must be lit.
        EXPECT_GT(im.countNonBlack(), im.width * im.height / 8) << "the terrain shows";
        int uncovered = 0;
        for (int y = 0; y < im.height; ++y)
            for (int x = 0; x < im.width; ++x)
                uncovered += (im.at(x, y)[0] == 255 && im.at(x, y)[1] == 0 && im.at(x, y)[2] == 255) ? 1 : 0;
        EXPECT_EQ(uncovered, 0);
    }
}

TEST(Screenshots, MenusDrawTheirBackdropThroughTheirOwnView)
{
    QV_REQUIRE_RENDER();
    // The global GUI and frame time are saved here and restored after the scoped GUI is destroyed.
    GUI* const saved = gGUI;
    const float savedFrameTime = gFrameTime;
    srand(11);
    {
        GUI gui;
        gGUI = &gui;
        gui.setViewport(0, 0, RenderEnv::kWidth, RenderEnv::kHeight);
        gui.pushScreen(GUI::SCREEN_MAIN_MENU);
        // Long enough for the fade-in to clear and the galaxy to come near.
        gFrameTime = 1.0f;
        for (int i = 0; i < 40; ++i)
            gui.update();
        clearWindow(kMagenta);
        gui.draw();
        const Image im = grabWindow();
        saveScreenshot(im, "menus");
        int uncovered = 0;
        for (int y = 0; y < im.height; ++y)
            for (int x = 0; x < im.width; ++x)
                uncovered += (im.at(x, y)[0] == 255 && im.at(x, y)[1] == 0 && im.at(x, y)[2] == 255) ? 1 : 0;
        EXPECT_EQ(uncovered, 0) << "the main menu clears the window";
        EXPECT_GT(im.countNonBlack(), im.width * im.height / 10) << "stars, galaxy and widgets";
        // Bluish galaxy light beyond the widgets' green: blue outweighs red
        // over the whole picture.
        EXPECT_GT(im.meanChannel(2, 0, 0, im.width, im.height), im.meanChannel(0, 0, 0, im.width, im.height));
    }
    gGUI = saved;
    gFrameTime = savedFrameTime;
}
