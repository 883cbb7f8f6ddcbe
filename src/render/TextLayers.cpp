#include "render/TextLayers.h"

#include <osg/BlendFunc>
#include <osg/Depth>
#include <osg/State>
#include <osgText/Text>

#include "assets/Asset.h"

namespace
{
// Whether the text is blended as premultiplied colour (source factor 1):
// the text shader must then scale its colour by its coverage itself.
bool premultiplied(const osg::State& state)
{
    const osg::StateAttribute* applied = state.getLastAppliedAttribute(osg::StateAttribute::BLENDFUNC);
    const auto* blend = dynamic_cast<const osg::BlendFunc*>(applied);
    return blend && blend->getSource() == GL_ONE;
}
} // namespace

TextLayers::TextLayers() : mBackdropColor(new osg::Uniform("backdropColor", osg::Vec4f(0, 0, 0, 1)))
{
    for (int p = 0; p < 2; ++p)
    {
        mOutline[p] = new osg::StateSet;
        mGlyphs[p] = new osg::StateSet;
        for (osg::StateSet* ss : {mOutline[p].get(), mGlyphs[p].get()})
        {
            // The layers take the backdrop colour from the uniform, so that
            // texts of every colour share one program variant.
            ss->setDefine("BACKDROP_COLOR", "vec4(0.0, 0.0, 0.0, 1.0)");
            if (p == 1)
                ss->setDefine("PREMULTIPLIED_ALPHA");
        }
        mOutline[p]->setDefine("OUTLINE_LAYER");
        mOutline[p]->addUniform(mBackdropColor.get());
        mGlyphs[p]->setDefine("GLYPH_LAYER");
        // The glyph layer reads no outline, whatever its width.
        mGlyphs[p]->setDefine("OUTLINE", "0.0");
        // The glyphs lie exactly on the outline layer, which has written
        // the text's depth already.
        mGlyphs[p]->setAttribute(new osg::Depth(osg::Depth::LEQUAL));
    }
}

void TextLayers::attach(osgText::Text* text)
{
    static osg::ref_ptr<TextLayers> shared = new TextLayers;
    if (text)
        text->setDrawCallback(shared.get());
}

void TextLayers::useProgram(osg::Program* program) const
{
    if (program == mProgram)
        return;
    for (int p = 0; p < 2; ++p)
        for (osg::StateSet* ss : {mOutline[p].get(), mGlyphs[p].get()})
            ss->setAttribute(program);
    mProgram = program;
}

void TextLayers::drawImplementation(osg::RenderInfo& renderInfo, const osg::Drawable* drawable) const
{
    const auto* text = dynamic_cast<const osgText::Text*>(drawable);
    osg::State* state = renderInfo.getState();
    osg::Program* program = gAsset ? gAsset->mTextLayersProgram.get() : nullptr;
    if (!text || !state || !program || text->getBackdropType() != osgText::Text::OUTLINE)
    {
        drawable->drawImplementation(renderInfo);
        return;
    }
    useProgram(program);
    mBackdropColor->set(text->getBackdropColor());
    const int p = premultiplied(*state) ? 1 : 0;
    // The render leaf applied the text's own state without pushing it: push
    // it, so that each layer's state is applied on top of it.
    const osg::StateSet* own = text->getStateSet();
    state->pushStateSet(own);

    // The outline layer writes the depth of the whole text, as one pass did;
    // the glyph layer only adds colour.
    state->pushStateSet(mOutline[p].get());
    state->apply();
    text->drawImplementation(renderInfo);
    state->popStateSet();

    auto* writable = const_cast<osgText::Text*>(text);
    const bool depthWrites = text->getEnableDepthWrites();
    writable->setEnableDepthWrites(false);
    state->pushStateSet(mGlyphs[p].get());
    state->apply();
    text->drawImplementation(renderInfo);
    state->popStateSet();
    writable->setEnableDepthWrites(depthWrites);

    state->popStateSet();
    state->apply(own);
}
