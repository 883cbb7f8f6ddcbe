// Models: loading and preparing model files, the "dummy" stand-in and the
// icon quads that read the token atlas.
#include "assets/Asset.h"

#include "render/ShaderUseMRTVisitor.h"
#include "render/TangentVisitor.h"

#include <osg/Geometry>
#include <osg/Group>
#include <osg/Shape>
#include <osg/ShapeDrawable>
#include <osgDB/ReadFile>
#include <osgDB/Registry>
#include <osgUtil/Optimizer>

#include <iostream>

// Icon i uses this name as its model key, its slot in mIcons and atlas cell (i mod 5, i div 5). So
// "ion_bolt_icon" reads cell (0, 0) and "missile_icon", index 5, reads cell (0, 1).
const char* const Asset::kIconNames[Asset::NUM_ICONS] = {
    "ion_bolt_icon",     "thermite_icon",     "lightning_icon",      "slug_icon",         "death_ray_icon",
    "missile_icon",      "defender_icon",     "ion_storm_icon",      "wmd_icon",          "teslarazer_icon",
    "triple_shot_icon",  "bounce_shot_icon",  "guided_shot_icon",    "shield_powerup_icon", "shield_icon",
    "repair_icon",       "shield_mini_icon",  "repair_mini_icon",    "ship_icon",         "give_p1_ship_icon",
    "give_p2_ship_icon", "give_p3_ship_icon", "give_p4_ship_icon",
};

// On success the model is stored under `name` after flattening, tangent and MRT passes. If the
// file cannot be read, `name` shares the "dummy" entry, so makeDummyModel must have run first for
// that fallback to be a cube.
void Asset::loadNode(const std::string& name, const std::string& file)
{
    osg::ref_ptr<osg::Node> node = osgDB::readRefNodeFile(file, osgDB::Registry::instance()->getOptions());
    if (!node)
    {
        std::cout << "Asset::loadNode() - can't read \"" << file << "\", \"" << name << "\" is the dummy cube"
                  << std::endl;
        // This shares the dummy's node under a second key instead of building a new cube.
        mModels[name] = mModels["dummy"];
        return;
    }

    // The optimizer may replace the node, so it works under a scratch parent.
    osg::ref_ptr<osg::Group> holder = new osg::Group;
    // Holding the node as a child lets the optimizer swap in a flattened replacement, which is
    // read back as child 0.
    holder->addChild(node.get());
    osgUtil::Optimizer optimizer;
    optimizer.optimize(holder.get(), osgUtil::Optimizer::FLATTEN_STATIC_TRANSFORMS);
    // If the optimizer left nothing, `name` keeps whatever entry it had before, and the visitors
    // are not run.
    if (holder->getNumChildren() == 0)
        return;
    osg::ref_ptr<osg::Node> model = holder->getChild(0);
    // Detaching leaves the stored model with no parent from the scratch group once that group is
    // released.
    holder->removeChildren(0, holder->getNumChildren());
    mModels[name] = model;

    // Both visitors run on the stored node itself, so every later lookup of `name` sees tangents
    // and MRT settings.
    TangentVisitor tangents;
    model->accept(tangents);
    ShaderUseMRTVisitor mrt;
    model->accept(mrt);
}

// The cube is 1 unit across, centred on the origin. Models that fail to load alias this node.
void Asset::makeDummyModel()
{
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3(0.0f, 0.0f, 0.0f), 1.0f)));
    mModels["dummy"] = geode;
}

// Each quad draws one cell of the token atlas. This reads mTextures[TEX_TOKENS],
// mPrograms[PRG_TOKEN] and mBlendFunc, so textures, programs and shared state must exist first.
void Asset::makeIcons()
{
    const float h = 0.556f;
    for (int i = 0; i < NUM_ICONS; ++i)
    {
        osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
        osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
        // Vertex order is bottom-left, bottom-right, top-left, top-right, which the four-vertex
        // triangle strip below turns into two triangles. The quad lies in the XZ plane, 2h = 1.112
        // units wide.
        vertices->push_back(osg::Vec3(-h, 0.0f, -h));
        vertices->push_back(osg::Vec3(h, 0.0f, -h));
        vertices->push_back(osg::Vec3(-h, 0.0f, h));
        vertices->push_back(osg::Vec3(h, 0.0f, h));
        geometry->setVertexArray(vertices.get());

        osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array(osg::Array::BIND_OVERALL);
        normals->push_back(osg::Vec3(0.0f, -1.0f, 0.0f));
        geometry->setNormalArray(normals.get(), osg::Array::BIND_OVERALL);

        // Cell (i mod 5, i div 5) of the 5 by 5 atlas; row 0 is the bottom.
        const float u = 0.2f * static_cast<float>(i % 5);
        // For example, i = 7 gives u = 0.4 and v = 0.2, so the quad samples [0.4, 0.6] by [0.2,
        // 0.4].
        const float v = 0.2f * static_cast<float>(i / 5);
        osg::ref_ptr<osg::Vec2Array> texCoords = new osg::Vec2Array;
        texCoords->push_back(osg::Vec2(u, v));
        texCoords->push_back(osg::Vec2(u + 0.2f, v));
        texCoords->push_back(osg::Vec2(u, v + 0.2f));
        texCoords->push_back(osg::Vec2(u + 0.2f, v + 0.2f));
        geometry->setTexCoordArray(0, texCoords.get());

        geometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLE_STRIP, 0, 4));
        geometry->setUseDisplayList(false);
        geometry->setUseVertexBufferObjects(true);

        osg::ref_ptr<osg::Geode> geode = new osg::Geode;
        geode->addDrawable(geometry.get());
        osg::StateSet* stateSet = geode->getOrCreateStateSet();
        stateSet->setTextureAttributeAndModes(0, mTextures[TEX_TOKENS].get(), osg::StateAttribute::ON);
        // Sampler "tex" is bound to unit 0, where the token atlas was set just above.
        stateSet->addUniform(new osg::Uniform("tex", 0));
        stateSet->setAttributeAndModes(mPrograms[PRG_TOKEN].get(), osg::StateAttribute::ON);
        stateSet->setAttributeAndModes(mBlendFunc.get(), osg::StateAttribute::ON);
        stateSet->setMode(GL_BLEND, osg::StateAttribute::ON);
        // Bin 10 with depth sorting draws these blended quads after the default bin, ordered by
        // distance.
        stateSet->setRenderBinDetails(10, "DepthSortedBin");

        mIcons[i] = geode;
        // The same geode is reachable both through mIcons and as a named model.
        mModels[kIconNames[i]] = geode;
    }
}
