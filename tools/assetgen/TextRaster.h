#pragma once
// Draws text with a TrueType font into a coverage mask, glyph by glyph,
// through the scene-graph library's font reader (no OpenGL needed).
#include <string>
#include <vector>

#include <osg/ref_ptr>
#include <osgText/Font>

class TextRaster
{
public:
    // A coverage mask (0..1), row 0 at the bottom.
    struct Mask
    {
        int width = 0, height = 0;
        std::vector<float> coverage;
        float at(int x, int y) const
        {
            if (x < 0 || y < 0 || x >= width || y >= height)
                return 0.0f;
            return coverage[static_cast<size_t>(y) * width + x];
        }
    };

    explicit TextRaster(const std::string& fontFile);
    bool valid() const { return mFont.valid(); }

    // Renders a line of text with its glyphs `pixelSize` pixels tall, with
    // `margin` empty pixels around it; `tracking` adds space between letters.
    Mask render(const std::string& text, int pixelSize, int margin, float tracking = 0.0f) const;

private:
    osg::ref_ptr<osgText::Font> mFont;
};
