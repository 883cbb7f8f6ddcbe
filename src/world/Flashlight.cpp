/*
 * The first Flashlight builds geometry that every flashlight shares: a beam quad on a billboard
 * that turns about its length, and ten disk geodes. These are kept in static members. Every
 * instance then adds the same shared nodes as its children and sets its own state: blended, no
 * depth write, no alpha test, back-face culling off, bin 14, and the flashlight program when the
 * asset has one. A new flashlight starts hidden with node mask 0.
 */
#include "world/Flashlight.h"

#include <osg/Billboard>
#include <osg/CullFace>
#include <osg/StateSet>
#include <osg/Texture2D>

#include "assets/Asset.h"

osg::ref_ptr<osg::Geometry> Flashlight::mBeamGeom;
osg::ref_ptr<osg::Group> Flashlight::mBeamGroup;
osg::ref_ptr<osg::Geode> Flashlight::mDiskGeode[Flashlight::kNumDisks];

namespace
{
// When the key is missing or its texture is invalid, the state set is left untouched.
void setTexture(osg::StateSet* ss, Asset::OsgTexture key)
{
    if (!gAsset)
        return;
    auto it = gAsset->mTextures.find(key);
    if (it != gAsset->mTextures.end() && it->second.valid())
        ss->setTextureAttributeAndModes(0, it->second.get(), osg::StateAttribute::ON);
}

// One quad of two triangles with texture coordinates 0..1.
osg::Geometry* makeQuad(const osg::Vec3f corners[4], const osg::Vec3f& normal, const osg::Vec4f& colour)
{
    osg::Geometry* g = new osg::Geometry;
    // The corners map to texture coordinates (0,0), (1,0), (1,1) and (0,1) in order, so callers
    // must list them around the quad.
    osg::Vec3Array* v = new osg::Vec3Array(corners, corners + 4);
    osg::Vec2Array* t = new osg::Vec2Array;
    t->push_back(osg::Vec2f(0.0f, 0.0f));
    t->push_back(osg::Vec2f(1.0f, 0.0f));
    t->push_back(osg::Vec2f(1.0f, 1.0f));
    t->push_back(osg::Vec2f(0.0f, 1.0f));
    osg::Vec3Array* n = new osg::Vec3Array(1, &normal);
    osg::Vec4Array* c = new osg::Vec4Array(1, &colour);
    g->setVertexArray(v);
    g->setTexCoordArray(0, t);
    g->setNormalArray(n, osg::Array::BIND_OVERALL);
    g->setColorArray(c, osg::Array::BIND_OVERALL);
    // The quad is split into triangles 0-1-2 and 0-2-3.
    const GLushort indices[6] = {0, 1, 2, 0, 2, 3};
    g->addPrimitiveSet(new osg::DrawElementsUShort(GL_TRIANGLES, 6, indices));
    g->setUseDisplayList(false);
    return g;
}
} // namespace

void Flashlight::buildSharedGeometry()
{
    // The beam lies in the plane x = 0. It runs 15 along y and is 6 wide in z, with its normal
    // along +x.
    const osg::Vec3f beam[4] = {osg::Vec3f(0.0f, 0.0f, -3.0f), osg::Vec3f(0.0f, 15.0f, -3.0f),
                                osg::Vec3f(0.0f, 15.0f, 3.0f), osg::Vec3f(0.0f, 0.0f, 3.0f)};
    mBeamGeom = makeQuad(beam, osg::Vec3f(1.0f, 0.0f, 0.0f), osg::Vec4f(0.93f, 0.9f, 1.0f, 0.5f));
    // The beam turns about its own length to face the viewer.
    osg::ref_ptr<osg::Billboard> billboard = new osg::Billboard;
    billboard->setMode(osg::Billboard::AXIAL_ROT);
    billboard->setAxis(osg::Vec3f(0.0f, 1.0f, 0.0f));
    billboard->setNormal(osg::Vec3f(1.0f, 0.0f, 0.0f));
    billboard->addDrawable(mBeamGeom.get(), osg::Vec3f());
    mBeamGroup = new osg::Group;
    mBeamGroup->addChild(billboard.get());
    setTexture(mBeamGroup->getOrCreateStateSet(), Asset::TEX_FLASHLIGHT_BEAM);

    for (int i = 0; i < kNumDisks; ++i)
    {
        // t runs from 0 to 0.9, so the disks sit from y = 0 to 13.5. Their half size grows from
        // 0.15 to 1.5×2.71 = 4.065. Disk 0 is opaque; the others have an alpha of 0.25t, from
        // 0.025 up to 0.225.
        const float t = i / 10.0f;
        const float y = 15.0f * t;
        const float r = 1.5f * (0.1f + 2.9f * t);
        const float a = i == 0 ? 1.0f : 0.25f * t;
        const osg::Vec3f square[4] = {osg::Vec3f(-r, y, -r), osg::Vec3f(r, y, -r), osg::Vec3f(r, y, r),
                                      osg::Vec3f(-r, y, r)};
        mDiskGeode[i] = new osg::Geode;
        mDiskGeode[i]->addDrawable(makeQuad(square, osg::Vec3f(0.0f, 1.0f, 0.0f), osg::Vec4f(1.0f, 1.0f, 1.0f, a)));
        osg::StateSet* ss = mDiskGeode[i]->getOrCreateStateSet();
        setTexture(ss, Asset::TEX_FLASHLIGHT_DISK);
        // The lamp's own disk shows only from the front.
        if (i == 0)
            ss->setAttributeAndModes(new osg::CullFace, osg::StateAttribute::ON);
    }
}

Flashlight::Flashlight()
{
    // The shared nodes are built only once, by the first flashlight. Later instances reuse them,
    // so each node gains another parent.
    if (!mBeamGroup.valid())
        buildSharedGeometry();
    addChild(mBeamGroup.get());
    for (int i = 0; i < kNumDisks; ++i)
        addChild(mDiskGeode[i].get());
    osg::StateSet* ss = getOrCreateStateSet();
    ss->setRenderBinDetails(14, "RenderBin");
    ss->setMode(GL_CULL_FACE, osg::StateAttribute::OFF);
    ss->setMode(GL_ALPHA_TEST, osg::StateAttribute::OFF);
    ss->setMode(GL_BLEND, osg::StateAttribute::ON);
    if (gAsset)
    {
        if (gAsset->mDepthNoWrite.valid())
            ss->setAttributeAndModes(gAsset->mDepthNoWrite.get(), osg::StateAttribute::ON);
        auto it = gAsset->mPrograms.find(Asset::PRG_FLASHLIGHT);
        if (it != gAsset->mPrograms.end() && it->second.valid())
            ss->setAttributeAndModes(it->second.get(), osg::StateAttribute::ON);
    }
    // Node mask 0 keeps the flashlight hidden until something gives it a visible mask.
    setNodeMask(0);
}

Flashlight::~Flashlight() = default;
