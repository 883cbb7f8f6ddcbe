#pragma once
// Helpers of the render tests: one window with an OpenGL context and one
// asset registry for the whole test program, window read-back with simple
// image statistics, and small scenes built by hand.
#include <string>
#include <vector>

#include <osg/Geode>
#include <osg/Group>
#include <osg/TextureRectangle>
#include <osg/Vec3f>
#include <osg/Vec4f>

#include "support/GLContext.h"

// The window, its context and the registry (gAsset, gState), made once.
class RenderEnv
{
public:
    static const int kWidth = 1024;
    static const int kHeight = 768;

    static RenderEnv& get();
    bool ok() const { return mGL && mGL->ok() && mAssetReady; }
    std::string error() const;

private:
    RenderEnv();
    GLContext* mGL = nullptr;
    bool mAssetReady = false;
};

// A registry for tests that only look programs and textures up: the
// window's when a display exists, else one without compiled programs.
void ensureRegistry();

#define QV_REQUIRE_RENDER()                                                          \
    do                                                                               \
    {                                                                                \
        if (!RenderEnv::get().ok())                                                  \
        {                                                                            \
            if (GLContext::noDisplay())                                              \
                GTEST_SKIP() << "no X display for an OpenGL context";              \
            FAIL() << "no OpenGL context: " << RenderEnv::get().error();            \
        }                                                                            \
    } while (0)

// An RGB read-back of part of the window; (0, 0) is the bottom left.
struct Image
{
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    const unsigned char* at(int x, int y) const { return &rgb[3 * (y * width + x)]; }
    float luminance(int x, int y) const;
    // Over the rectangle [x0, x1) by [y0, y1), clipped to the image.
    double meanLuminance(int x0, int y0, int x1, int y1) const;
    double meanChannel(int channel, int x0, int y0, int x1, int y1) const;
    int countBrighterThan(float luminance, int x0, int y0, int x1, int y1) const;
    int countNonBlack() const { return countBrighterThan(8.0f, 0, 0, width, height); }
};

// The back buffer as drawn so far this frame.
Image grabWindow();
// What a pass left in one of its render targets (a rectangle texture).
Image readTargetTexture(osg::TextureRectangle* texture);
// Writes the image as a PNG into $QV_SCREENSHOT_DIR, when that is set, so
// a person can look at what a test drew.
void saveScreenshot(const Image& image, const std::string& name);
// Clears the window to a colour that no pass draws, so that untouched
// pixels can be told apart.
void clearWindow(const osg::Vec4f& color);

// A unit-normal box of terrain or model geometry with texture coordinates.
osg::Geode* makeBox(const osg::Vec3f& centre, const osg::Vec3f& size);
// A sphere with normals and texture coordinates.
osg::Geode* makeSphere(const osg::Vec3f& centre, float radius);
// The material colour a node is drawn with.
void setDiffuse(osg::Node* node, const osg::Vec4f& color, const osg::Vec4f& emission = osg::Vec4f(0, 0, 0, 1));

// The Game prepared for drawing: root state built with the registry, the
// given number of players laid out over the whole window, every view
// looking at `target`, no level. The scene root is emptied first.
void prepareGame(unsigned players, const osg::Vec3f& target);
// One frame of lights, cameras and every player view, as the frame loop
// runs it while playing (without the entity update); view i follows
// targets[i], or targets[0] when there are fewer.
void drawGameFrame(const std::vector<osg::Vec3f>& targets);
inline void drawGameFrame(const osg::Vec3f& target) { drawGameFrame(std::vector<osg::Vec3f>{target}); }
// A shipped level of the list started as a menu would start it, with every
// ship launched; false when it did not start.
bool startShippedLevel(unsigned players, const std::string& file);
// One frame of play: the game's update, then its views.
void playFrame();

// Where a world point lands in the window, in pixels, for a player view.
osg::Vec2f projectToWindow(unsigned player, const osg::Vec3f& p);
