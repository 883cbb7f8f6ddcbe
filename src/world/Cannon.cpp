#include "world/Cannon.h"

Cannon::Cannon() : mShotTimer(0.0f)
{
    reset();
}

Cannon::~Cannon() = default;

void Cannon::reset()
{
    mVel.set(0.0f, 0.0f, 0.0f);
    mHealth = 25.0f;
    mScoreValue = 150;
    mMotionState = 1;
    setNodeMask(0x30004000);
    mShotTimer = getStandardTimeBetweenXenoblasts() * 0.5f;
}

void Cannon::update()
{
}

void Cannon::damage(float, osg::Vec3f, osg::Vec3f, Entity*)
{
}
