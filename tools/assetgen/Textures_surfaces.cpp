// Pictures that cover surfaces: the ship's hull paint, menu pieces, the
// exit band and the title logo.
#include "Textures.h"

#include "Noise.h"
#include "Random.h"
#include "TextRaster.h"

#include <algorithm>
#include <cmath>

namespace
{
// The players' colours: cyan, orange, green, magenta.
const Color kPlayerColors[4] = {
    Color(0.1f, 0.8f, 1.0f, 1), Color(1.0f, 0.55f, 0.12f, 1), Color(0.3f, 0.95f, 0.35f, 1), Color(0.95f, 0.3f, 0.85f, 1)};

float lineDistance(float x, float period)
{
    const float f = x / period - std::floor(x / period);
    return std::min(f, 1.0f - f) * period;
}

// Hull paint in the ship's texture layout: v 0.3-1 wraps the hull (u around
// it, v from the base to the nose), v 0.05-0.25 the engine pods, v 0-0.05 a
// plain patch for doors and struts. Returns the colour; `height` gets the
// relief for the normal map.
Color hullPaint(float u, float v, const Color& paint, float& height)
{
    const Color dark(0.16f, 0.17f, 0.2f, 1), light(0.92f, 0.94f, 0.96f, 1);
    Color col = paint * 0.85f;
    col.a() = 1.0f;
    height = 0.0f;
    if (v >= 0.3f)
    {
        const float h = (v - 0.3f) / 0.7f;  // 0 at the base, 1 at the nose
        if (h < 0.08f || h > 0.9f)
            col = dark;
        // Accent stripes down the flanks (u 0 and 0.5 face along x).
        const float flank = std::min(lineDistance(u, 0.5f), 1.0f);
        if (flank < 0.025f && h > 0.2f && h < 0.8f)
            col = light;
        // Canopies on the two broad sides (u 0.25 and 0.75).
        const float cu = lineDistance(u - 0.25f, 0.5f) / 0.07f, cv = (h - 0.68f) / 0.12f;
        const float canopy = cu * cu + cv * cv;
        if (canopy < 1.0f)
        {
            const float glint = std::exp(-((cu + 0.3f) * (cu + 0.3f) + (cv - 0.4f) * (cv - 0.4f)) * 6.0f);
            col = mix(Color(0.03f, 0.05f, 0.09f, 1), Color(0.6f, 0.75f, 0.9f, 1), glint * 0.7f);
            height = 0.4f;
        }
        else if (canopy < 1.35f)
        {
            col = dark;
            height = 0.6f;
        }
        // Panel lines: eight around, three across.
        const bool line = lineDistance(u, 0.125f) < 0.004f || std::fabs(h - 0.35f) < 0.006f ||
                          std::fabs(h - 0.55f) < 0.006f || std::fabs(h - 0.8f) < 0.006f;
        if (line && canopy >= 1.35f)
        {
            col = col * 0.45f;
            col.a() = 1.0f;
            height = -1.0f;
        }
    }
    else if (v >= 0.05f)
    {
        const float h = (v - 0.05f) / 0.2f;  // along a pod, nozzle to tip
        col = paint * 0.7f;
        col.a() = 1.0f;
        if (h < 0.15f || h > 0.9f)
            col = dark;
        if (std::fabs(h - 0.55f) < 0.04f)
            col = light;
        if (lineDistance(u, 0.25f) < 0.006f)
        {
            col = col * 0.5f;
            col.a() = 1.0f;
            height = -1.0f;
        }
    }
    else
    {
        // The plain patch: paint with a dark frame.
        const float edge = std::min(std::min(u, 1.0f - u) * 4.0f, std::min(v, 0.05f - v) * 20.0f);
        if (edge < 0.08f)
        {
            col = dark;
            height = -1.0f;
        }
    }
    return col;
}

void ownship(Output& out)
{
    const int size = 256;
    Canvas height(size, size);
    for (int player = 0; player < 4; ++player)
    {
        Canvas c(size, size);
        c.fill(0, 0, size, size, [&](const osg::Vec2f& p) {
            float h = 0.0f;
            const Color col = hullPaint(0.5f * (p.x() + 1.0f), 0.5f * (p.y() + 1.0f), kPlayerColors[player], h);
            return col;
        });
        out.image("ownship" + std::to_string(player + 1) + ".png", c, Canvas::RGB);
    }
    height.fill(0, 0, size, size, [&](const osg::Vec2f& p) {
        float h = 0.0f;
        hullPaint(0.5f * (p.x() + 1.0f), 0.5f * (p.y() + 1.0f), kPlayerColors[0], h);
        return Color(h, h, h, 1);
    });
    out.image("tex/ownship_n.png", normalMapFromHeight(height, 1.5f), Canvas::RGBA_KEEP_COLOR);
}

void sliderHandle(Output& out)
{
    Canvas c(32, 64);
    c.fill(0, 0, 32, 64, [](const osg::Vec2f& p) {
        const float d = sd::box(p, osg::Vec2f(), osg::Vec2f(0.9f, 0.94f), 0.35f);
        const float body = sd::cover(d, 0.06f);
        const float rim = sd::cover(std::fabs(d + 0.08f) - 0.05f, 0.06f);
        const float grip = std::fabs(p.x()) < 0.5f && lineDistance(p.y() + 1.0f, 0.3f) < 0.04f && std::fabs(p.y()) < 0.5f;
        Color col = mix(Color(0.0f, 0.55f, 0.3f, 1), Color(0.2f, 1.0f, 0.6f, 1), 0.5f + 0.5f * p.y());
        col = mix(col, Color(0.85f, 1.0f, 0.95f, 1), std::max(rim, grip ? 0.7f : 0.0f));
        col.a() = body;
        return col;
    });
    out.image("slider_handle.png", c);
}

// Chequers one unit square: the band is four units wide and repeats every
// four units along s.
void finishLine(Output& out)
{
    Canvas c(64, 64);
    c.fill(0, 0, 64, 64, [](const osg::Vec2f& p) {
        const int cx = static_cast<int>(std::floor((p.x() + 1.0f) * 2.0f));
        const int cy = static_cast<int>(std::floor((p.y() + 1.0f) * 2.0f));
        const bool lightSquare = ((cx + cy) & 1) == 0;
        return lightSquare ? Color(1, 1, 1, 1) : Color(0.05f, 0.05f, 0.08f, 0.55f);
    });
    out.image("finish_line.png", c);
}

// The menu backdrop: a deep, tileable field of faint nebula and stars.
void backdrop(Output& out)
{
    const int size = 1024;
    Canvas c(size, size, Color(0, 0, 0, 1));
    Noise cloud(41), tint(42);
    c.fill(0, 0, size, size, [&](const osg::Vec2f& p) {
        const float u = 0.5f * (p.x() + 1.0f), v = 0.5f * (p.y() + 1.0f);
        const float d = std::pow(smoothstep(0.4f, 0.9f, cloud.fbm(u, v, 3, 6, 0.55f)), 1.6f);
        const Color blue(0.1f, 0.16f, 0.38f, 1), violet(0.3f, 0.12f, 0.4f, 1);
        Color col = Color(0.008f, 0.01f, 0.022f, 1) + mix(blue, violet, tint.fbm(u, v, 2, 3)) * (0.45f * d);
        col.a() = 1.0f;
        return col;
    });
    Random r(43);
    for (int i = 0; i < 1500; ++i)
    {
        const float x = r.uniform() * size, y = r.uniform() * size;
        const float b = 0.15f + 0.85f * std::pow(r.uniform(), 4.0f);
        const float radius = 1.2f + 2.0f * b;
        const Color star = mix(Color(0.75f, 0.85f, 1.0f, 1), Color(1.0f, 0.9f, 0.75f, 1), r.uniform());
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
            {
                const float cx = x + dx * size, cy = y + dy * size;
                c.glow(cx - radius * 2, cy - radius * 2, cx + radius * 2, cy + radius * 2, [&](const osg::Vec2f& q) {
                    Color s = star;
                    s.a() = b * std::exp(-q.length2() * 9.0f);
                    return s;
                });
            }
    }
    out.image("tex/backdrop.png", c, Canvas::RGB);
}

std::vector<float> blur(const std::vector<float>& in, int w, int h, int radius, int passes)
{
    std::vector<float> a = in, b(in.size());
    for (int pass = 0; pass < passes; ++pass)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                float sum = 0.0f;
                for (int k = -radius; k <= radius; ++k)
                    sum += a[static_cast<size_t>(y) * w + std::min(std::max(x + k, 0), w - 1)];
                b[static_cast<size_t>(y) * w + x] = sum / (2 * radius + 1);
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                float sum = 0.0f;
                for (int k = -radius; k <= radius; ++k)
                    sum += b[static_cast<size_t>(std::min(std::max(y + k, 0), h - 1)) * w + x];
                a[static_cast<size_t>(y) * w + x] = sum / (2 * radius + 1);
            }
    }
    return a;
}

// "QUELLVANE" in the game's font: bevelled letters, white fading to the
// widget teal downwards, a dark outline and a teal glow around them.
void title(Output& out, const TextRaster& font)
{
    const int w = 1024, h = 256;
    Canvas c(w, h);
    const TextRaster::Mask text = font.render("QUELLVANE", 150, 0, 6.0f);
    if (text.width == 0)
    {
        out.fail("title: the font did not render");
        return;
    }
    // Centre the letters, scaled down if they would not fit with the glow.
    const float scale = std::min(1.0f, std::min((w - 80.0f) / text.width, (h - 70.0f) / text.height));
    const int tw = static_cast<int>(text.width * scale), th = static_cast<int>(text.height * scale);
    const int ox = (w - tw) / 2, oy = (h - th) / 2;
    std::vector<float> mask(static_cast<size_t>(w) * h, 0.0f);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x)
            mask[static_cast<size_t>(y + oy) * w + x + ox] = text.at(static_cast<int>(x / scale), static_cast<int>(y / scale));

    const std::vector<float> outline = blur(mask, w, h, 3, 2);
    const std::vector<float> halo = blur(mask, w, h, 10, 3);
    const std::vector<float> soft = blur(mask, w, h, 2, 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const size_t i = static_cast<size_t>(y) * w + x;
            const float letter = mask[i];
            // Light from the upper left on the softened letter edges.
            const float gx = soft[i + (x + 1 < w ? 1 : 0)] - soft[i - (x > 0 ? 1 : 0)];
            const float gy = soft[i + (y + 1 < h ? w : 0)] - soft[i - (y > 0 ? w : 0)];
            const float bevel = clamp01(0.5f + 2.5f * (-gx * 0.7f + gy * 0.7f));
            const float t = clamp01(static_cast<float>(y - oy) / std::max(th, 1));
            Color face = mix(Color(0.0f, 0.9f, 0.48f, 1), Color(0.92f, 1.0f, 0.97f, 1), std::pow(t, 1.3f));
            face = mix(face * (0.75f + 0.25f * bevel), Color(1, 1, 1, 1), std::max(0.0f, bevel - 0.6f));
            Color px = Color(0.0f, 0.9f, 0.5f, clamp01(halo[i] * 1.6f) * 0.55f);
            const float edge = clamp01(outline[i] * 2.5f);
            px = mix(px, Color(0.0f, 0.08f, 0.06f, 1.0f), edge);
            px.a() = std::max(px.a(), edge);
            face.a() = 1.0f;
            px = mix(px, face, letter);
            c.at(x, y) = px;
        }
    out.image("tex/title.png", c);
}
} // namespace

Canvas normalMapFromHeight(const Canvas& height, float strength)
{
    const int w = height.width(), h = height.height();
    Canvas normals(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Central differences that wrap, so tileable heights stay tileable.
            const float dx = height.at((x + 1) % w, y).r() - height.at((x + w - 1) % w, y).r();
            const float dy = height.at(x, (y + 1) % h).r() - height.at(x, (y + h - 1) % h).r();
            osg::Vec3f n(-dx * strength, -dy * strength, 1.0f);
            n.normalize();
            // Alpha 0 marks a real normal map for the shaders.
            normals.at(x, y) = Color(0.5f + 0.5f * n.x(), 0.5f + 0.5f * n.y(), 0.5f + 0.5f * n.z(), 0.0f);
        }
    return normals;
}

void makeSurfaceTextures(Output& out, const TextRaster& font)
{
    ownship(out);
    sliderHandle(out);
    finishLine(out);
    backdrop(out);
    title(out, font);
}

void makeModelTextures(Output& out)
{
    // Riveted plates for the obstacle block, tileable.
    const int size = 256;
    Canvas c(size, size, Color(0, 0, 0, 1));
    Noise grime(51);
    c.fill(0, 0, size, size, [&](const osg::Vec2f& p) {
        const float u = 0.5f * (p.x() + 1.0f), v = 0.5f * (p.y() + 1.0f);
        const float seam = std::min(lineDistance(u, 0.5f), lineDistance(v, 0.5f));
        const float ru = lineDistance(u - 0.04f, 0.5f), rv = lineDistance(v - 0.04f, 0.5f);
        const float rivet = std::min(ru * ru + lineDistance(v - 0.25f, 0.25f) * lineDistance(v - 0.25f, 0.25f),
                                     rv * rv + lineDistance(u - 0.25f, 0.25f) * lineDistance(u - 0.25f, 0.25f));
        const float dirt = grime.fbm(u, v, 4, 5);
        float shade = 0.55f + 0.2f * dirt;
        if (seam < 0.006f)
            shade *= 0.35f;
        if (rivet < 0.0001f)
            shade = 0.8f;
        return Color(shade * 0.85f, shade * 0.9f, shade, 1.0f);
    });
    out.image("tex/block.png", c, Canvas::RGB);
}
