#include "player/ThermiteRound.h"

ThermiteRound::ThermiteRound()
    : mPlayerIndex(0), mLifeTime(0.0f), mCollideMask(0), mTargetMask(0), mHomingRate(0.0f), mTarget(nullptr),
      mRetargetTimer(-1.0f), mSize(1.0f), mTrailDistance(0.0f)
{
    setNodeMask(MASK_SCENE_PASS);
    mFlags = (mFlags | ENTITY_MOVABLE) & ~ENTITY_ROLLING;
}

ThermiteRound::~ThermiteRound() = default;

void ThermiteRound::update()
{
}

void ThermiteRound::damage(float, osg::Vec3f, osg::Vec3f, Entity*)
{
}

void ThermiteRound::updateMatrix()
{
    Entity::updateMatrix();
}

void ThermiteRound::init(Entity* owner, const int& hitMask, const int& bounces, const osg::Vec3f& position,
                         osg::Vec3f shooterPosition, const osg::Vec3f& velocity, const unsigned int& playerIndex,
                         const float& lifeTime)
{
    mOwner = owner;
    mCollideMask = hitMask;
    mHealth = static_cast<float>(bounces);
    mPos = position;
    mStartOffset = shooterPosition - position;
    mVel = velocity;
    mPlayerIndex = playerIndex;
    mLifeTime = lifeTime;
    mTarget = nullptr;
    mRetargetTimer = -1.0f;
    mTrailDistance = 0.0f;
    updateMatrix();
}
