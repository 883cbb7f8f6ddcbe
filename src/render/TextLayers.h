#pragma once
// Draws an outlined text in two layers: the outlines of all its glyphs
// first, then the bodies of all its glyphs over them. The font library
// draws each glyph with its outline in one quad, and the quads overlap, so
// in one pass each glyph's outline darkens the strokes of the glyph drawn
// before it. One callback object serves every text.
#include <osg/Drawable>
#include <osg/Program>
#include <osg/StateSet>
#include <osg/Uniform>
#include <osg/ref_ptr>

namespace osgText
{
class Text;
}

class TextLayers : public osg::Drawable::DrawCallback
{
public:
    // Gives the text the shared callback. Texts without an outline, and
    // every text while the font library uses its own shaders, are drawn as
    // before, in one pass.
    static void attach(osgText::Text* text);

    void drawImplementation(osg::RenderInfo& renderInfo, const osg::Drawable* drawable) const override;

private:
    TextLayers();
    // Puts the asset registry's text program into the layers' state.
    void useProgram(osg::Program* program) const;

    mutable osg::ref_ptr<osg::Program> mProgram;
    osg::ref_ptr<osg::Uniform> mBackdropColor;
    // The state of each layer, for straight [0] and premultiplied [1]
    // blending.
    osg::ref_ptr<osg::StateSet> mOutline[2];
    osg::ref_ptr<osg::StateSet> mGlyphs[2];
};
