/*
 * Keeps one quad whose four corners set rewrites in place. The vertex array is marked dirty and
 * display lists are off, so the edited corners are drawn without rebuilding the geometry. One
 * black colour covers the whole quad. The texture, program, blend function and timer are added
 * only when the assets exist.
 */
#include "gui/ShadeBox.h"

#include "assets/Asset.h"
#include "gui/Widget.h"

ShadeBox::ShadeBox() : mGeometry(new osg::Geometry), mVertices(new osg::Vec3Array(4)), mColors(new osg::Vec4Array)
{
    mColors->push_back(osg::Vec4f(0.0f, 0.0f, 0.0f, 1.0f));
    mGeometry->setUseDisplayList(false);
    mGeometry->setVertexArray(mVertices.get());
    mGeometry->setColorArray(mColors.get(), osg::Array::BIND_OVERALL);
    mGeometry->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, 4));
    addDrawable(mGeometry.get());

    osg::StateSet* ss = getOrCreateStateSet();
    // Render bin 10 is depth sorted, so the panel draws after the lower-numbered bins.
    ss->setRenderBinDetails(10, "DepthSortedBin");
    ss->addUniform(new osg::Uniform("tex", 0));
    ss->setMode(GL_BLEND, osg::StateAttribute::ON);
    if (gAsset)
    {
        ss->setTextureAttributeAndModes(0, gAsset->mTextures[Asset::TEX_DUSTSTARS].get(), osg::StateAttribute::ON);
        ss->setAttributeAndModes(gAsset->mPrograms[Asset::PRG_SHADEBOX].get(), osg::StateAttribute::ON);
        ss->setAttributeAndModes(gAsset->mPremultipliedBlendFunc.get(), osg::StateAttribute::ON);
        ss->addUniform(gAsset->mTimerUniform.get());
    }
}

void ShadeBox::set(const float& left, const float& right, const float& bottom, const float& top)
{
    (*mVertices)[0].set(left, 0.0f, bottom);
    (*mVertices)[1].set(right, 0.0f, bottom);
    (*mVertices)[2].set(right, 0.0f, top);
    (*mVertices)[3].set(left, 0.0f, top);
    mVertices->dirty();
    mGeometry->dirtyBound();
}

void ShadeBox::set(osg::Node* node)
{
    const osg::BoundingBox box = computeNodeBox(node);
    // An empty node hides the panel. set does not restore the mask afterwards.
    if (!box.valid())
    {
        setNodeMask(0);
        return;
    }
    set(box.xMin() - 0.1f, box.xMax() + 0.1f, box.zMin() - 0.1f, box.zMax() + 0.1f);
}
