/*
 * Implements a floating-point RGBA canvas whose region calls all go through forEach, which maps
 * each covered pixel centre to -1..1 region coordinates and passes it to a per-pixel function; the
 * result is blended with over, added with add, or stored. save turns the pixels into bytes in an
 * osg::Image and writes it. The sd functions give signed distances that the per-pixel functions
 * turn into coverage with cover.
 */
#include "Canvas.h"

#include <osg/Image>
#include <osgDB/WriteFile>

#include <algorithm>
#include <cmath>

Canvas::Canvas(int width, int height, const Color& fill)
    : mWidth(width), mHeight(height), mPixels(static_cast<size_t>(width) * height, fill)
{
}

void Canvas::over(int x, int y, const Color& color, float coverage)
{
    // Fully transparent paint returns early and leaves the pixel as it was.
    const float a = clamp01(color.a() * coverage);
    if (a <= 0.0f)
        return;
    Color& dst = at(x, y);
    // Straight-alpha over: the result alpha is src + dst·(1 − src), and each channel is the
    // alpha-weighted sum divided by it. Example: half-transparent blue over half-transparent red
    // gives alpha 0.75 and red (1·0.5·0.5) / 0.75 ≈ 0.33.
    const float outA = a + dst.a() * (1.0f - a);
    if (outA <= 0.0f)
        return;
    for (int i = 0; i < 3; ++i)
        dst[i] = (color[i] * a + dst[i] * dst.a() * (1.0f - a)) / outA;
    dst.a() = outA;
}

void Canvas::add(int x, int y, const Color& color, float amount)
{
    Color& dst = at(x, y);
    // Nothing is clamped here; channels can pass 1 until save clamps them.
    for (int i = 0; i < 4; ++i)
        dst[i] += color[i] * amount;
}

void Canvas::forEach(float x0, float y0, float x1, float y1,
                     const std::function<void(int, int, const osg::Vec2f&)>& visit)
{
    // The pixel range is clipped to the canvas, but region coordinates still come from the
    // unclipped x0..x1, so a shape partly off the canvas keeps its size.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int ix1 = std::min(mWidth, static_cast<int>(std::ceil(x1)));
    const int iy1 = std::min(mHeight, static_cast<int>(std::ceil(y1)));
    const float w = x1 - x0, h = y1 - y0;
    for (int y = iy0; y < iy1; ++y)
        for (int x = ix0; x < ix1; ++x)
        {
            // Example: x0 = 0, x1 = 4 gives -0.75, -0.25, 0.25 and 0.75 for pixels 0 to 3.
            const osg::Vec2f p(((x + 0.5f) - x0) / w * 2.0f - 1.0f, ((y + 0.5f) - y0) / h * 2.0f - 1.0f);
            visit(x, y, p);
        }
}

void Canvas::paint(float x0, float y0, float x1, float y1, const std::function<Color(const osg::Vec2f&)>& f)
{
    forEach(x0, y0, x1, y1, [&](int x, int y, const osg::Vec2f& p) { over(x, y, f(p), 1.0f); });
}

void Canvas::glow(float x0, float y0, float x1, float y1, const std::function<Color(const osg::Vec2f&)>& f)
{
    forEach(x0, y0, x1, y1, [&](int x, int y, const osg::Vec2f& p) {
        const Color c = f(p);
        add(x, y, Color(c.r(), c.g(), c.b(), 1.0f), c.a());
    });
}

void Canvas::fill(float x0, float y0, float x1, float y1, const std::function<Color(const osg::Vec2f&)>& f)
{
    forEach(x0, y0, x1, y1, [&](int x, int y, const osg::Vec2f& p) { at(x, y) = f(p); });
}

bool Canvas::save(const std::string& path, Format format) const
{
    const bool withAlpha = format != RGB;
    osg::ref_ptr<osg::Image> image = new osg::Image;
    const int channels = withAlpha ? 4 : 3;
    image->allocateImage(mWidth, mHeight, 1, withAlpha ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE);
    unsigned char* out = image->data();
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x)
        {
            const Color& c = at(x, y);
            const float a = clamp01(c.a());
            // In RGBA mode a pixel whose alpha rounds to byte 0 has its colour written as black.
            const bool clear = format == RGBA && a * 255.0f < 0.5f;
            for (int i = 0; i < channels; ++i)
            {
                const float v = i == 3 ? a : (clear ? 0.0f : clamp01(c[i]));
                *out++ = static_cast<unsigned char>(std::lround(v * 255.0f));
            }
        }
    return osgDB::writeImageFile(*image, path);
}

namespace sd
{
float circle(const osg::Vec2f& p, const osg::Vec2f& centre, float radius)
{
    return (p - centre).length() - radius;
}

float box(const osg::Vec2f& p, const osg::Vec2f& centre, const osg::Vec2f& half, float round)
{
    // The box is shrunk by round and the distance inflated back by round, which rounds its corners
    // with that radius; d is how far p lies past the shrunk half size on each axis.
    const osg::Vec2f d(std::fabs(p.x() - centre.x()) - half.x() + round, std::fabs(p.y() - centre.y()) - half.y() + round);
    const osg::Vec2f outside(std::max(d.x(), 0.0f), std::max(d.y(), 0.0f));
    return outside.length() + std::min(std::max(d.x(), d.y()), 0.0f) - round;
}

float segment(const osg::Vec2f& p, const osg::Vec2f& a, const osg::Vec2f& b, float radius)
{
    const osg::Vec2f pa = p - a, ba = b - a;
    // h is the projection of p onto a→b clamped to the segment; the 1e-12 floor stops a
    // zero-length segment from dividing by zero, so it acts as a circle.
    const float h = clamp01((pa * ba) / std::max(ba * ba, 1e-12f));
    return (pa - ba * h).length() - radius;
}

float polygon(const osg::Vec2f& p, const std::vector<osg::Vec2f>& v)
{
    const size_t n = v.size();
    // Needs at least one vertex; d holds the smallest squared distance to any edge so far.
    float d = (p - v[0]) * (p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i)
    {
        const osg::Vec2f e = v[j] - v[i];
        const osg::Vec2f w = p - v[i];
        const osg::Vec2f b = w - e * clamp01((w * e) / std::max(e * e, 1e-12f));
        d = std::min(d, b * b);
        // Each edge whose y range spans p, with p on the matching side of it, flips the sign, so
        // an odd number of crossings leaves s negative, meaning inside.
        const bool c1 = p.y() >= v[i].y(), c2 = p.y() < v[j].y(), c3 = e.x() * w.y() > e.y() * w.x();
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
            s = -s;
    }
    return s * std::sqrt(d);
}

float cover(float distance, float width)
{
    // Distance 0 gives coverage 0.5; -width/2 or less gives 1, +width/2 or more gives 0.
    return clamp01(0.5f - distance / width);
}
} // namespace sd

float clamp01(float x)
{
    return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
}

float smoothstep(float edge0, float edge1, float x)
{
    const float t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

Color mix(const Color& a, const Color& b, float t)
{
    return a + (b - a) * t;
}

Color rgb(float r, float g, float b, float a)
{
    return Color(r, g, b, a);
}
