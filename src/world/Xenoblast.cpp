#include "world/Xenoblast.h"

#include <osg/Geometry>
#include <osg/Material>
#include <osg/Texture2D>

#include "audio/SoundManager.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "render/ParticleManager.h"
#include "render/ParticleSystem.h"

osg::ref_ptr<osg::Geode> Xenoblast::mGeode;
ParticleSystem* Xenoblast::mParticleSystem = nullptr;

namespace
{
// Everything a shot can hit: ships and the 0x10..0x80 categories, humans,
// barriers, scenery, obstacles and terrain; never other enemies or their shots.
const int kHitMask = 0x1f520ff;

// The one glowing quad in the x-z plane that every shot draws.
osg::Geode* buildQuad()
{
    osg::Geode* geode = new osg::Geode;
    osg::Geometry* geometry = new osg::Geometry;
    osg::Vec3Array* vertices = new osg::Vec3Array;
    osg::Vec2Array* texCoords = new osg::Vec2Array;
    const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {1, 1}, {-1, 1}, {-1, -1}};
    for (const auto& c : corners)
    {
        vertices->push_back(osg::Vec3f(c[0], 0.0f, c[1]));
        texCoords->push_back(osg::Vec2f((c[0] + 1.0f) * 0.5f, (c[1] + 1.0f) * 0.5f));
    }
    geometry->setVertexArray(vertices);
    geometry->setTexCoordArray(0, texCoords);
    geometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, 6));
    geode->addDrawable(geometry);

    osg::StateSet* ss = geode->getOrCreateStateSet();
    ss->addUniform(new osg::Uniform("tex", 0));
    osg::Material* material = new osg::Material;
    material->setDiffuse(osg::Material::FRONT_AND_BACK, osg::Vec4f(1.0f, 0.0f, 0.0f, 1.0f));
    ss->setAttribute(material);
    if (gAsset)
    {
        ss->setTextureAttributeAndModes(0, gAsset->mTextures[Asset::TEX_LIGHT].get());
        ss->setAttribute(gAsset->mPrograms[Asset::PRG_LIGHT].get());
        ss->setAttribute(gAsset->mPremultipliedBlendFunc.get());
        ss->setAttribute(gAsset->mDepthNoWrite.get());
    }
    ss->setMode(GL_BLEND, osg::StateAttribute::ON);
    ss->setRenderBinDetails(32, "RenderBin");
    return geode;
}

// The trail goes into the last particle system; found once there are systems.
ParticleSystem* trailSystem()
{
    if (!Xenoblast::mParticleSystem)
    {
        ParticleManager* pm = ParticleManager::instance();
        if (pm->getNumSystems() > 0)
            Xenoblast::mParticleSystem = pm->getParticleSystem(static_cast<int>(pm->getNumSystems()) - 1);
    }
    return Xenoblast::mParticleSystem;
}
} // namespace

Xenoblast::Xenoblast() : mSize(1.0f), mTrailDistance(0.0f)
{
    if (!mGeode.valid())
        mGeode = buildQuad();
    trailSystem();
    addChild(mGeode.get());
    setNodeMask(0x10008000);
    mFlags = (mFlags | ENTITY_MOVABLE) & ~ENTITY_ROLLING;
}

Xenoblast::~Xenoblast() = default;

void Xenoblast::update()
{
    // The remaining life lives in the health field; a shot that runs out
    // simply fizzles.
    mHealth -= gFrameTime;
    if (mHealth <= 0.0f)
    {
        if (gGame)
            gGame->removeEntity(this);
        return;
    }

    mPos += mVel * gFrameTime;
    collideProjectile(kHitMask, 12.0f * mSize);
    updateMatrix();

    // Trail puffs one unit apart along the path; the part of a unit not yet
    // covered carries into the next frame.
    osg::Vec3f u = mPos - mPrevPos;
    const float d = u.length();
    if (d > 0.0f)
        u /= d;
    mTrailDistance += d;
    ParticleSystem* ps = trailSystem();
    while (mTrailDistance > 0.0f)
    {
        if (ps)
            ps->xenoblastPlasmaParticle(mPos - u * mTrailDistance, mSize);
        mTrailDistance -= 1.0f;
    }
}

void Xenoblast::damage(float, osg::Vec3f, osg::Vec3f, Entity*)
{
    if (ParticleSystem* ps = ParticleManager::instance()->getParticleSystem(-1))
        ps->plasmaBurst(mPos, osg::Vec4f(1.0f, 0.4f, 0.4f, 1.0f));
    if (gSoundManager)
        gSoundManager->play("xenoblast_hit", 0.4f, mPos, osg::Vec3f(), 175.0f, 1.0f, 0.0f);
    if (gGame)
        gGame->removeEntity(this);
}

void Xenoblast::updateMatrix()
{
    // No rotation: the quad always faces the viewer.
    setMatrix(osg::Matrix::scale(mSize, mSize, mSize) * osg::Matrix::translate(mPos));
}

void Xenoblast::init(osg::Vec3f position, osg::Vec3f velocity, float size)
{
    mSize = size;
    mPos = position;
    mVel = velocity;
    updateMatrix();
    mHealth = 10.0f;
    mTrailDistance = 0.0f;
}
