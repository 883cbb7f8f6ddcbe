// Entity collisions and damage: projectile sweeps, volume contacts, beams,
// explosions and the one door through which all damage arrives. Each entity
// tests itself in its own update; there is no central collision pass.
#include "core/Entity.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "render/ParticleEmitter.h"
#include "render/ParticleManager.h"
#include "render/ParticleSystem.h"

void Entity::damageIfExtant(float, osg::Vec3f, osg::Vec3f, Entity*)
{
}

float Entity::collideDamageAmount(const float&)
{
    return 0.0f;
}

int Entity::collideProjectile(int, float)
{
    return 0;
}

int Entity::collideVolume(int, osgUtil::IntersectorGroup*)
{
    return 0;
}

void Entity::damageFromSegment(int, const osg::Vec3f&, const osg::Vec3f&, float, float)
{
}

void Entity::repel(const float&, const float&, const float&, Entity*, int)
{
}

void Entity::initAlienExplosionWithDebris(const float&, Entity*)
{
}

void Entity::alienDamage(float amount, osg::Vec3f position)
{
    damageFlash();
    // A damaged alien burns with sparks as strong as the last hit.
    const float intensity = std::min(1.0f, std::max(0.0f, amount));
    if (mEmitters->getNumChildren() == 0)
    {
        addEmitter();
        if (mEmitters->getNumChildren() == 0)
            return;
        ParticleEmitter* emitter = static_cast<ParticleEmitter*>(mEmitters->getChild(0));
        emitter->init(ParticleEmitter::ALIEN_SPARKS, osg::Vec3f(), osg::Vec3f(), getMass());
        emitter->setIntensity(intensity);
        positionLastEmitter(position);
        return;
    }
    static_cast<ParticleEmitter*>(mEmitters->getChild(0))->setIntensity(intensity);
}

void Entity::alienHit(const float& strength, const osg::Vec3f& position, const osg::Vec3f& direction)
{
    if (strength < 2.25f || !gParticleManager)
        return;
    if (ParticleSystem* ps = gParticleManager->getParticleSystem(-1))
        ps->alienHit(strength, position, mVel, direction);
}

void Entity::bugHit(const osg::Vec3f& position, const osg::Vec3f& direction, const osg::Vec4f& colour,
                    const float& size, const float& strength, Entity* other)
{
    if (strength < 2.25f)
        return;
    const float s = (other ? mVel - other->mVel : mVel).length();
    if (gParticleManager)
    {
        if (ParticleSystem* ps = gParticleManager->getParticleSystem(-1))
            ps->bugHit(3.0f * strength, position, direction * s, colour, size);
    }
    if (gSoundManager)
        gSoundManager->play("spit_hit", 0.4f, position, direction * s, 175.0f, 1.0f, 0.0f);
}

void Entity::glowBugHit(const osg::Vec3f& position, const osg::Vec3f& direction, const osg::Vec4f& colour,
                        const float& size, const float& strength, Entity* other)
{
    bugHit(position, direction, colour, size, strength, other);
}

bool Entity::intersect(int, const osg::Vec3f&, const osg::Vec3f&, osgUtil::LineSegmentIntersector::Intersection&)
{
    return false;
}

bool Entity::intersect(int, osgUtil::IntersectorGroup*)
{
    return false;
}

bool Entity::intersectPosition(int, osgUtil::IntersectorGroup*, osg::Vec3f& point)
{
    point.set(0.0f, 0.0f, 0.0f);
    return false;
}
