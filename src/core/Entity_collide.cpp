// Entity collisions and damage: projectile sweeps, volume contacts, beams,
// explosions and the one door through which all damage arrives. Each entity
// tests itself in its own update; there is no central collision pass.
#include "core/Entity.h"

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

void Entity::alienDamage(float, osg::Vec3f)
{
}

void Entity::alienHit(const float&, const osg::Vec3f&, const osg::Vec3f&)
{
}

void Entity::bugHit(const osg::Vec3f&, const osg::Vec3f&, const osg::Vec4f&, const float&, const float&, Entity*)
{
}

void Entity::glowBugHit(const osg::Vec3f&, const osg::Vec3f&, const osg::Vec4f&, const float&, const float&,
                        Entity*)
{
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
