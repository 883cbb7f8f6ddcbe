#pragma once
// A floating-point RGBA picture with straight (not premultiplied) alpha and
// row 0 at the bottom, which is texture coordinate t = 0 once written. The
// drawing calls evaluate a shader-like function per pixel of a region.
#include <functional>
#include <string>
#include <vector>

#include <osg/Vec2f>
#include <osg/Vec4f>

using Color = osg::Vec4f;

class Canvas
{
public:
    Canvas(int width, int height, const Color& fill = Color(0, 0, 0, 0));

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    Color& at(int x, int y) { return mPixels[static_cast<size_t>(y) * mWidth + x]; }
    const Color& at(int x, int y) const { return mPixels[static_cast<size_t>(y) * mWidth + x]; }

    // Paints `color` over a pixel with the given coverage (straight alpha "over").
    void over(int x, int y, const Color& color, float coverage);
    // Adds light: rgb grows by color.rgb * amount, alpha by color.a * amount.
    void add(int x, int y, const Color& color, float amount);

    // Calls `f` for every pixel of the region x0..x1, y0..y1 (pixels, the
    // upper ends excluded) with the pixel centre in region coordinates that
    // run from -1 to 1 across it, and paints the colour it returns over the
    // pixel (its alpha is the coverage).
    void paint(float x0, float y0, float x1, float y1, const std::function<Color(const osg::Vec2f&)>& f);
    // The same, but adding the returned colour (its rgb times its alpha).
    void glow(float x0, float y0, float x1, float y1, const std::function<Color(const osg::Vec2f&)>& f);
    // The same, but replacing the pixel by the returned colour.
    void fill(float x0, float y0, float x1, float y1, const std::function<Color(const osg::Vec2f&)>& f);

    enum Format
    {
        RGB,              // alpha dropped
        RGBA,             // colour cleared where alpha is 0, so filtering never bleeds it
        RGBA_KEEP_COLOR,  // colour kept everywhere (normal maps keep alpha 0)
    };
    bool save(const std::string& path, Format format = RGBA) const;

private:
    void forEach(float x0, float y0, float x1, float y1,
                 const std::function<void(int, int, const osg::Vec2f&)>& visit);

    int mWidth, mHeight;
    std::vector<Color> mPixels;
};

// Signed distances (negative inside) and coverage, in region units.
namespace sd
{
float circle(const osg::Vec2f& p, const osg::Vec2f& centre, float radius);
float box(const osg::Vec2f& p, const osg::Vec2f& centre, const osg::Vec2f& half, float round = 0.0f);
float segment(const osg::Vec2f& p, const osg::Vec2f& a, const osg::Vec2f& b, float radius);
// A convex or concave simple polygon.
float polygon(const osg::Vec2f& p, const std::vector<osg::Vec2f>& points);
// Anti-aliased coverage of a shape from its distance; `width` is about a pixel.
float cover(float distance, float width);
}

// Small helpers shared by the pictures.
float clamp01(float x);
float smoothstep(float edge0, float edge1, float x);
Color mix(const Color& a, const Color& b, float t);
Color rgb(float r, float g, float b, float a = 1.0f);
