/*
 * Walks a level's scene graph and adjusts each node by substrings found anywhere in its name:
 * "cross_section" gets a texture on unit 0 and a shader program, and "tangent_space" gets tangents
 * and then setupTerrainLighting. Both apply overloads call modify before traversing, and geodes
 * also lose kd-tree shapes.
 */
#include "core/ModifyByNameVisitor.h"

#include <osg/Geode>
#include <osg/KdTree>
#include <osg/Program>

#include "render/LightCullCallback.h"
#include "render/TangentVisitor.h"

ModifyByNameVisitor::ModifyByNameVisitor(osg::Texture* texture, Asset::OsgProgram program)
    : osg::NodeVisitor(osg::NodeVisitor::TRAVERSE_ALL_CHILDREN), mCrossSectionTexture(texture),
      mCrossSectionProgram(program)
{
}

void ModifyByNameVisitor::modify(osg::Node& node)
{
    const std::string& name = node.getName();
    if (name.find("cross_section") != std::string::npos)
    {
        osg::StateSet* ss = node.getOrCreateStateSet();
        // A level without a cross-section texture gets white rather than none.
        osg::Texture* texture = mCrossSectionTexture;
        // count guards the lookup, because operator[] would insert an empty entry for a missing
        // key.
        if (!texture && gAsset && gAsset->mTextures.count(Asset::TEX_WHITE))
            texture = gAsset->mTextures[Asset::TEX_WHITE].get();
        if (texture)
            ss->setTextureAttributeAndModes(0, texture, osg::StateAttribute::ON);
        if (gAsset)
        {
            auto it = gAsset->mPrograms.find(mCrossSectionProgram);
            // A program id that is absent from gAsset, or that maps to a null pointer, leaves the
            // state set's program as it was.
            if (it != gAsset->mPrograms.end() && it->second.valid())
                ss->setAttributeAndModes(it->second.get(), osg::StateAttribute::ON);
        }
    }
    if (name.find("tangent_space") != std::string::npos)
    {
        TangentVisitor tangents;
        node.accept(tangents);
        setupTerrainLighting(&node);
    }
}

void ModifyByNameVisitor::apply(osg::Node& node)
{
    modify(node);
    traverse(node);
}

void ModifyByNameVisitor::apply(osg::Geode& geode)
{
    modify(geode);
    for (unsigned int i = 0; i < geode.getNumDrawables(); ++i)
    {
        osg::Drawable* drawable = geode.getDrawable(i);
        // Only kd-tree shapes are cleared; every other shape stays on its drawable.
        if (drawable && dynamic_cast<osg::KdTree*>(drawable->getShape()))
            drawable->setShape(nullptr);
    }
    traverse(geode);
}
