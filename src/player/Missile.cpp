#include "player/Missile.h"

Missile::Missile()
    : mModelGroup(new osg::Group), mLifeTime(0.0f), mSmokeSystem(nullptr), mSmokeTime(0.0f), mPuffCount(0),
      mCollideMask(0), mTargetMask(0), mTarget(nullptr), mHeading(0.0f)
{
    addChild(mModelGroup.get());
    mFlags |= ENTITY_MOVABLE;
}

Missile::~Missile() = default;

void Missile::update()
{
}

void Missile::damage(float, osg::Vec3f, osg::Vec3f, Entity*)
{
}

void Missile::init(Entity* owner, Entity* target, unsigned int playerIndex, unsigned int hitMask,
                   osg::Vec3f position, osg::Vec3f velocity, float heading)
{
    mOwner = owner;
    mTarget = target;
    mCollideMask = static_cast<int>(hitMask) + 0x1F7E000;
    mTargetMask = static_cast<int>(hitMask) | 0x54000;
    mPos = position;
    mVel = velocity;
    mHeading = heading;
    mYaw = heading;
    mLifeTime = 20.0f;
    mHealth = 13.2f;
    setNodeMask((16u << playerIndex) | 0x30001000u);
    updateMatrix();
}

void Missile::die(Entity*)
{
}
