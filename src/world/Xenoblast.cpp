#include "world/Xenoblast.h"

#include <osg/Geometry>
#include <osg/Material>
#include <osg/Texture2D>

#include "audio/SoundManager.h"
#include "core/Game.h"
#include "world/EnemyDamage.h"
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
    return buildGlowQuad(1.0f, osg::Vec4f(1.0f, 0.0f, 0.0f, 1.0f));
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
