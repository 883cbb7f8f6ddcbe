#include "player/IonBolt.h"

IonBolt::IonBolt()
    : mPlayerIndex(0), mLifeTime(0.0f), mCollideMask(0), mTargetMask(0), mHomingRate(0.0f), mTarget(nullptr),
      mRetargetTimer(-1.0f)
{
    setNodeMask(MASK_SCENE_PASS);
    mFlags = (mFlags | ENTITY_MOVABLE) & ~ENTITY_ROLLING;
}

IonBolt::~IonBolt() = default;

void IonBolt::update()
{
}

void IonBolt::damage(float, osg::Vec3f, osg::Vec3f, Entity*)
{
}

void IonBolt::updateMatrix()
{
    Entity::updateMatrix();
}

void IonBolt::init(Entity* owner, const int& hitMask, const int& bounces, const osg::Vec3f& position,
                   osg::Vec3f shooterPosition, const osg::Vec3f& velocity, const unsigned int& playerIndex)
{
    mOwner = owner;
    mCollideMask = hitMask;
    mHealth = static_cast<float>(bounces);
    mPos = position;
    mStartOffset = shooterPosition - position;
    mVel = velocity;
    mPlayerIndex = playerIndex;
    mLifeTime = 12.0f;
    mTarget = nullptr;
    mRetargetTimer = -1.0f;
    updateMatrix();
}
