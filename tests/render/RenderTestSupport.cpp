/*
 * Builds one test window and asset registry, reads pixels back from the window or from a pass's
 * render target, and computes simple statistics over them. It also sets the Game up to draw
 * hand-built or shipped scenes. RenderEnv::get creates the context once and loads a GL registry
 * into gAsset, and ensureRegistry falls back to a registry without GL. Static flags in prepareGame
 * and startShippedLevel make init and postInit run once per program. prepareGame must run before
 * drawGameFrame, projectToWindow or any scene building, because it clears the level and resets the
 * views. Read-back images hold three bytes per pixel, bottom row first.
 */
#include "render/RenderTestSupport.h"

#include <cstdlib>
#include <iostream>
#include <sstream>

#include <SDL.h>
#include <osg/GL>
#include <osg/Image>
#include <osg/Material>
#include <osg/Texture2D>
#include <osg/ShapeDrawable>
#include <osgDB/FileUtils>
#include <osgDB/Registry>
#include <osgDB/WriteFile>

#include "assets/Asset.h"
#include "core/EventManager.h"
#include "core/ForceManager.h"
#include "core/Game.h"
#include "gui/GUI.h"
#include "core/Globals.h"
#include "render/GeneralView.h"
#include "render/LightManager.h"
#include "render/UberView.h"
#include "support/TestPaths.h"

#ifndef GL_FRAMEBUFFER
// Supplied only when the GL headers in use do not define this name.
#define GL_FRAMEBUFFER 0x8D40
#endif

RenderEnv& RenderEnv::get()
{
    // Kept for the whole program: the library caches objects per context
    // number, and a second context under the same number would inherit them.
    static RenderEnv* env = new RenderEnv;
    return *env;
}

// If the context fails, construction stops here with gAsset untouched and mAssetReady false, so
// ok() reports failure and error() gives the context's message.
RenderEnv::RenderEnv()
{
    mGL = new GLContext(kWidth, kHeight);
    if (!mGL->ok())
        return;
    // Data files must be findable from the build's data directory before the registry loads
    // anything.
    osgDB::Registry::instance()->setDataFilePathList(buildDataDir());
    // The registry's start-up lines are not what these tests look at.
    std::ostringstream quiet;
    // cout is pointed at a string stream only for the registry's construction and init, then
    // restored.
    std::streambuf* old = std::cout.rdbuf(quiet.rdbuf());
    gAsset = new Asset(Asset::WITH_GL);
    gAsset->init();
    std::cout.rdbuf(old);
    // Until the data set has its depth haze, a clear one keeps the white
    // stand-in from washing every lit pixel out.
    if (osgDB::findDataFile("air.png").empty())
    {
        // A 1 by 1 RGBA image with all four bytes zero becomes the air texture.
        osg::ref_ptr<osg::Image> clearAir = new osg::Image;
        clearAir->allocateImage(1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE);
        std::fill(clearAir->data(), clearAir->data() + 4, 0);
        gAsset->mTextures[Asset::TEX_AIR] = new osg::Texture2D(clearAir.get());
    }
    // The light manager's per-node limit is taken from the loaded registry, so it needs gAsset
    // initialised first.
    LightManager::instance()->setMaxLightsPerNode(gAsset->mMaxLightsPerNode);
    gLoadingFinished = true;
    mAssetReady = true;
}

// "no window" is returned only when no context object exists; otherwise the context reports its
// own error.
std::string RenderEnv::error() const
{
    return mGL ? mGL->error() : std::string("no window");
}

// An existing registry is kept. With a display, RenderEnv::get builds the GL registry and this
// returns when that succeeded. Only without a display, or when the context failed, is a registry
// without GL made here.
void ensureRegistry()
{
    if (gAsset)
        return;
    if (!GLContext::noDisplay() && RenderEnv::get().ok())
        return;
    osgDB::Registry::instance()->setDataFilePathList(buildDataDir());
    std::ostringstream quiet;
    std::streambuf* old = std::cout.rdbuf(quiet.rdbuf());
    gAsset = new Asset(Asset::NO_GL);
    std::cout.rdbuf(old);
}

float Image::luminance(int x, int y) const
{
    const unsigned char* p = at(x, y);
    // Rec. 709 luma weights summing to 1, so white (255, 255, 255) gives 255 and pure red gives
    // about 54.
    return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
}

namespace
{
// Clamps each edge to the image but does not reorder corners; when x1 <= x0 or y1 <= y0 after
// clamping, callers' loops visit no pixel.
void clip(const Image& im, int& x0, int& y0, int& x1, int& y1)
{
    x0 = std::max(0, x0);
    y0 = std::max(0, y0);
    x1 = std::min(im.width, x1);
    y1 = std::min(im.height, y1);
}
} // namespace

double Image::meanLuminance(int x0, int y0, int x1, int y1) const
{
    clip(*this, x0, y0, x1, y1);
    double sum = 0.0;
    long n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n)
            sum += luminance(x, y);
    // An empty rectangle gives 0 instead of dividing by zero.
    return n ? sum / n : 0.0;
}

// channel is 0, 1 or 2 for red, green, blue; it indexes straight into the pixel's three bytes.
double Image::meanChannel(int channel, int x0, int y0, int x1, int y1) const
{
    clip(*this, x0, y0, x1, y1);
    double sum = 0.0;
    long n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n)
            sum += at(x, y)[channel];
    return n ? sum / n : 0.0;
}

// The comparison is strict, so a threshold of -1 counts every pixel in the rectangle.
int Image::countBrighterThan(float threshold, int x0, int y0, int x1, int y1) const
{
    clip(*this, x0, y0, x1, y1);
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += luminance(x, y) > threshold ? 1 : 0;
    return n;
}

Image grabWindow()
{
    // The passes leave the window's framebuffer bound; make sure of it.
    typedef void (*BindFramebuffer)(GLenum, GLuint);
    // The bind entry point is looked up through SDL at run time; when the lookup returns null, the
    // binding step is skipped.
    BindFramebuffer bind = reinterpret_cast<BindFramebuffer>(SDL_GL_GetProcAddress("glBindFramebuffer"));
    if (bind)
        bind(GL_FRAMEBUFFER, 0);
    Image im;
    im.width = RenderEnv::kWidth;
    im.height = RenderEnv::kHeight;
    im.rgb.resize(3 * im.width * im.height);
    // Waits for all queued drawing so the read sees the finished frame.
    glFinish();
    glReadBuffer(GL_BACK);
    // Alignment 1 packs rows at exactly 3 * width bytes, matching the vector's layout for any
    // width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // glReadPixels fills from the bottom row upward, which makes (0, 0) the bottom-left pixel of
    // the Image.
    glReadPixels(0, 0, im.width, im.height, GL_RGB, GL_UNSIGNED_BYTE, im.rgb.data());
    return im;
}

// Returns an empty image (width 0) when the texture has no object in the current context, as
// before it has ever been drawn.
Image readTargetTexture(osg::TextureRectangle* texture)
{
    Image im;
    osg::Texture::TextureObject* object = texture->getTextureObject(gState->getContextID());
    if (!object)
        return im;
    im.width = texture->getTextureWidth();
    im.height = texture->getTextureHeight();
    im.rgb.resize(3 * im.width * im.height);
    glFinish();
    // The rectangle texture is bound only to read it back, and the binding is reset to 0
    // afterwards.
    glBindTexture(GL_TEXTURE_RECTANGLE, object->id());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_RECTANGLE, 0, GL_RGB, GL_UNSIGNED_BYTE, im.rgb.data());
    glBindTexture(GL_TEXTURE_RECTANGLE, 0);
    return im;
}

void saveScreenshot(const Image& image, const std::string& name)
{
    // Nothing is written when the variable is unset or empty.
    const char* dir = std::getenv("QV_SCREENSHOT_DIR");
    if (!dir || !dir[0])
        return;
    osg::ref_ptr<osg::Image> out = new osg::Image;
    out->allocateImage(image.width, image.height, 1, GL_RGB, GL_UNSIGNED_BYTE);
    std::copy(image.rgb.begin(), image.rgb.end(), out->data());
    osgDB::writeImageFile(*out, std::string(dir) + "/" + name + ".png");
}

void clearWindow(const osg::Vec4f& color)
{
    glViewport(0, 0, RenderEnv::kWidth, RenderEnv::kHeight);
    glClearColor(color.r(), color.g(), color.b(), color.a());
    // Clears depth too, so geometry from an earlier test cannot hide this frame's.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

osg::Geode* makeBox(const osg::Vec3f& centre, const osg::Vec3f& size)
{
    // The Geode is returned unreferenced; the caller must add it to a parent or hold it in a
    // ref_ptr.
    osg::Geode* geode = new osg::Geode;
    geode->addDrawable(new osg::ShapeDrawable(new osg::Box(centre, size.x(), size.y(), size.z())));
    return geode;
}

osg::Geode* makeSphere(const osg::Vec3f& centre, float radius)
{
    osg::Geode* geode = new osg::Geode;
    osg::ref_ptr<osg::TessellationHints> hints = new osg::TessellationHints;
    hints->setDetailRatio(1.0f);
    geode->addDrawable(new osg::ShapeDrawable(new osg::Sphere(centre, radius), hints.get()));
    return geode;
}

void setDiffuse(osg::Node* node, const osg::Vec4f& color, const osg::Vec4f& emission)
{
    osg::Material* m = new osg::Material;
    // With colour mode off, the material colours apply instead of vertex colours. Black specular
    // removes highlights, so a pixel's brightness comes from diffuse, ambient and emission alone.
    m->setColorMode(osg::Material::OFF);
    m->setDiffuse(osg::Material::FRONT_AND_BACK, color);
    m->setAmbient(osg::Material::FRONT_AND_BACK, color);
    m->setSpecular(osg::Material::FRONT_AND_BACK, osg::Vec4f(0, 0, 0, 1));
    m->setEmission(osg::Material::FRONT_AND_BACK, emission);
    node->getOrCreateStateSet()->setAttributeAndModes(m, osg::StateAttribute::ON);
}

// init runs only on the first call in the program. Every call clears the level and resets all four
// views whatever the player count, so a view left over from an earlier test keeps no old target.
void prepareGame(unsigned players, const osg::Vec3f& target)
{
    static bool initialised = false;
    gGame = Game::instance();
    if (!initialised)
    {
        gGame->init();
        initialised = true;
    }
    gGame->clearLevel();
    gGame->mNumPlayers = players;
    gGame->setViewport(0.0f, 0.0f, RenderEnv::kWidth, RenderEnv::kHeight);
    for (unsigned i = 0; i < 4; ++i)
    {
        UberView* view = gGame->mUberView[i];
        view->resetViewDepth();
        view->mSnapUpAngle = true;
        view->mCameraTarget = target;
    }
    // A fixed 60 frames per second; 16 ms is 1000 / 60 rounded down.
    gFrameTime = 1.0f / 60.0f;
    gFrameTime_ms = 16;
}

// Only the first mNumPlayers views are updated. With two players and one target, both views follow
// targets[0].
void drawGameFrame(const std::vector<osg::Vec3f>& targets)
{
    gFrameTime = 1.0f / 60.0f;
    for (unsigned i = 0; i < gGame->mNumPlayers; ++i)
        gGame->mUberView[i]->update(targets[i < targets.size() ? i : 0]);
    LightManager::instance()->update();
    GeneralView::newFrame(gFrameTime);
    gGame->draw();
}

osg::Vec2f projectToWindow(unsigned player, const osg::Vec3f& p)
{
    UberView* view = gGame->mUberView[player];
    // OSG's row-vector convention applies the view matrix first, then the projection; multiplying
    // a Vec3f by a matrix divides by w, giving normalised device coordinates.
    const osg::Vec3f ndc = p * view->getViewMatrix() * view->getProjectionMatrix();
    const float* r = view->mViewport;
    // Maps -1..1 onto the viewport's x, y, width and height; ndc x of 0 in a viewport at 0 with
    // width 1024 lands at 512.
    return osg::Vec2f(r[0] + (ndc.x() + 1.0f) * 0.5f * r[2], r[1] + (ndc.y() + 1.0f) * 0.5f * r[3]);
}

// The Game is prepared with views at the origin. Managers, a GUI when none exists, and postInit
// are set up only on the first call.
bool startShippedLevel(unsigned players, const std::string& file)
{
    prepareGame(players, osg::Vec3f());
    static bool started = false;
    if (!started)
    {
        gEventManager = EventManager::instance();
        gForceManager = ForceManager::instance();
        if (!gGUI)
            gGUI = new GUI;
        gGame->postInit();
        started = true;
    }
    const int index = gAsset->getLevelFileIndex(file);
    // A file not in the registry's level list gives false before any start is tried.
    if (index < 0)
        return false;
    gGame->mDeathmatch = false;
    gGame->setLevelIndex(static_cast<unsigned>(index));
    if (!gGame->startGame(false, false))
        return false;
    for (unsigned i = 0; i < players; ++i)
        gGame->pressFire(i);
    return true;
}

// Unlike drawGameFrame, this runs the Game's own update, which moves the views and entities.
void playFrame()
{
    gFrameTime = 1.0f / 60.0f;
    gFrameTime_ms = 16;
    gGame->update();
    GeneralView::newFrame(gFrameTime);
    gGame->draw();
}
