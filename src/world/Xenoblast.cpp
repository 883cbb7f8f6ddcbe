#include "world/Xenoblast.h"

osg::ref_ptr<osg::Geode> Xenoblast::mGeode;
ParticleSystem* Xenoblast::mParticleSystem = nullptr;

Xenoblast::Xenoblast() : mSize(1.0f), mTrailDistance(0.0f)
{
    setNodeMask(0x10008000);
    mFlags = (mFlags | ENTITY_MOVABLE) & ~ENTITY_ROLLING;
}

Xenoblast::~Xenoblast() = default;

void Xenoblast::update()
{
}

void Xenoblast::damage(float, osg::Vec3f, osg::Vec3f, Entity*)
{
}

void Xenoblast::updateMatrix()
{
    Entity::updateMatrix();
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
