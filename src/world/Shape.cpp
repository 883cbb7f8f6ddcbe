/*
 * Sets up the base of every collision shape: building it without the entity light callback, a
 * reset that clears shape state, and the drawing state its geodes use. setupShapeState turns depth
 * testing off, so on an exit's geode showAsExit has to run after it, or the depth test it turns on
 * is switched off again.
 */
#include "world/Shape.h"

#include <osg/BlendFunc>
#include <osg/Depth>

#include "assets/Asset.h"

namespace qv
{
Shape::Shape()
{
    // Shapes are not lit: they drop the light selection every entity gets.
    setCullCallback(nullptr);
}

Shape::~Shape() = default;

void Shape::reset()
{
    // Only the four shape bits are cleared; any other flag bits the entity holds survive a reset.
    mFlags &= ~(SHAPE_SOLID | SHAPE_CHECKPOINT | SHAPE_START | SHAPE_EXIT);
    mText.clear();
}

void Shape::setupShapeState(osg::Geode* geode)
{
    osg::StateSet* ss = geode->getOrCreateStateSet();
    ss->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
    ss->setMode(GL_BLEND, osg::StateAttribute::ON);
    ss->setRenderingHint(osg::StateSet::TRANSPARENT_BIN);
    ss->setRenderBinDetails(10, "DepthSortedBin");
    // Without the asset store the geode keeps only the modes and render bin set above.
    if (!gAsset)
        return;
    if (gAsset->mDepthNoWrite.valid())
        ss->setAttribute(gAsset->mDepthNoWrite.get());
    if (gAsset->mBlendFunc.valid())
        ss->setAttributeAndModes(gAsset->mBlendFunc.get(), osg::StateAttribute::ON);
    auto program = gAsset->mPrograms.find(Asset::PRG_SIMPLE_MRT);
    if (program != gAsset->mPrograms.end())
        ss->setAttributeAndModes(program->second.get(), osg::StateAttribute::ON);
}

void Shape::showAsExit(osg::Geode* geode)
{
    osg::StateSet* ss = geode->getOrCreateStateSet();
    ss->setMode(GL_DEPTH_TEST, osg::StateAttribute::ON);
    if (gAsset)
    {
        auto texture = gAsset->mTextures.find(Asset::TEX_FINISH_LINE);
        if (texture != gAsset->mTextures.end())
            ss->setTextureAttributeAndModes(0, texture->second.get(), osg::StateAttribute::ON);
    }
    setNodeMask(MASK_SCENE_PASS);
}
} // namespace qv
