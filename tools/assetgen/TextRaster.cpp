/*
 * Lays out a line of text from a font's glyph bitmaps into one coverage mask: render places each
 * glyph by pen position, kerning and bearing, tracks the bounding box, then sizes the mask to that
 * box plus the margin and copies each glyph's coverage in.
 */
#include "TextRaster.h"

#include <osgText/Glyph>

#include <algorithm>
#include <cmath>

TextRaster::TextRaster(const std::string& fontFile) : mFont(osgText::readRefFontFile(fontFile))
{
}

TextRaster::Mask TextRaster::render(const std::string& text, int pixelSize, int margin, float tracking) const
{
    Mask mask;
    // Without a loaded font the mask is empty, 0 by 0.
    if (!mFont)
        return mask;
    const osgText::FontResolution resolution(pixelSize, pixelSize);
    // The library gives glyph metrics in ems; the images are in pixels.
    const float em = static_cast<float>(pixelSize);

    struct Placed
    {
        osgText::Glyph* glyph;
        float x, y;
    };
    std::vector<Placed> placed;
    // Bounds start inverted so the first glyph sets them.
    float pen = 0.0f, minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    unsigned int previous = 0;
    // Text is taken byte by byte, so each byte is looked up as its own character code.
    for (unsigned char c : text)
    {
        osgText::Glyph* glyph = mFont->getGlyph(resolution, c);
        // A character with no glyph is skipped and does not move the pen.
        if (!glyph)
            continue;
        if (previous)
            pen += em * mFont->getKerning(resolution, previous, c, osgText::KERNING_DEFAULT).x();
        const osg::Vec2 bearing = glyph->getHorizontalBearing() * em;
        const float x = pen + bearing.x(), y = bearing.y();
        placed.push_back({glyph, x, y});
        minX = std::min(minX, x);
        maxX = std::max(maxX, x + glyph->s());
        minY = std::min(minY, y);
        maxY = std::max(maxY, y + glyph->t());
        pen += em * glyph->getHorizontalAdvance() + tracking;
        previous = c;
    }
    if (placed.empty())
        return mask;

    // For example, glyphs spanning 37.3 pixels with margin 4 give 38 + 8 = 46 pixels.
    mask.width = static_cast<int>(std::ceil(maxX - minX)) + 2 * margin;
    mask.height = static_cast<int>(std::ceil(maxY - minY)) + 2 * margin;
    mask.coverage.assign(static_cast<size_t>(mask.width) * mask.height, 0.0f);
    for (const Placed& p : placed)
    {
        const osgText::Glyph* g = p.glyph;
        const int ox = static_cast<int>(std::lround(p.x - minX)) + margin;
        const int oy = static_cast<int>(std::lround(p.y - minY)) + margin;
        const unsigned int bytes = osg::Image::computeNumComponents(g->getPixelFormat());
        for (int gy = 0; gy < g->t(); ++gy)
            for (int gx = 0; gx < g->s(); ++gx)
            {
                // Coverage sits in the last component (alpha, or the only one).
                const unsigned char* texel = g->data(gx, gy);
                const float value = texel[bytes - 1] / 255.0f;
                const int x = ox + gx, y = oy + gy;
                if (x < 0 || y < 0 || x >= mask.width || y >= mask.height)
                    continue;
                float& dst = mask.coverage[static_cast<size_t>(y) * mask.width + x];
                // Max rather than sum keeps coverage at most 1 where glyphs overlap.
                dst = std::max(dst, value);
            }
    }
    return mask;
}
