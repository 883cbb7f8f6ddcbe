#include "world/Debris.h"

Debris::Debris()
    : mRays(new osgUtil::IntersectorGroup), mSize(1.0f), mLife(5.0f), mInitialLife(5.0f), mFading(false)
{
    reset();
}

Debris::~Debris() = default;

void Debris::reset()
{
    mFlags |= ENTITY_MOVABLE;
    mVel.set(0.0f, 0.0f, 0.0f);
    mHealth = 1.0f;
    setNodeMask(0x12200000);
    mLife = mInitialLife = 5.0f;
    mFading = false;
}

void Debris::update()
{
}

void Debris::damage(float, osg::Vec3f, osg::Vec3f, Entity*)
{
}

void Debris::updateMatrix()
{
    Entity::updateMatrix();
}

void Debris::init(int, const osg::Vec3f& position, const osg::Vec3f& velocity, float size, float life, float)
{
    mHealth = (1.0f + size) / 2.0f;
    mSize = size;
    mLife = mInitialLife = life;
    mFading = false;
    mVel = velocity;
    mPos = position;
    updateMatrix();
}
