#include "world/Seeker.h"

osg::ref_ptr<osg::Geode> Seeker::mGeode;
osg::ref_ptr<osg::Group> Seeker::mCollideGroup;

Seeker::Seeker() : mLife(0.0f), mGlow(0.5f)
{
    setNodeMask(0x30008000);
    mFlags = (mFlags | ENTITY_MOVABLE) & ~ENTITY_ROLLING;
}

Seeker::~Seeker() = default;

void Seeker::update()
{
}

void Seeker::damage(float, osg::Vec3f, osg::Vec3f, Entity*)
{
}

void Seeker::updateMatrix()
{
    Entity::updateMatrix();
}

void Seeker::init(osg::Vec3f position, osg::Vec3f velocity)
{
    mHealth = 1.0f;
    mLife = 7.0f;
    mGlow = 0.5f;
    mPos = position;
    mVel = velocity;
    mLightConnection.disconnectAll();
    updateMatrix();
}

void Seeker::die()
{
}
