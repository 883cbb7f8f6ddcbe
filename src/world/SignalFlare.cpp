#include "world/SignalFlare.h"

SignalFlare::SignalFlare()
    : mBurning(false), mIntensity(0.1f), mSmokeSystem(nullptr), mSmokeTimer(0.0f), mSmokeCount(0)
{
    setNodeMask(0x30000000);
}

SignalFlare::~SignalFlare() = default;

void SignalFlare::update()
{
}

void SignalFlare::updateMatrix()
{
    setMatrix(osg::Matrix::scale(2.0f * mIntensity, 2.0f * mIntensity, 2.0f * mIntensity) *
              osg::Matrix::translate(mPos));
}

void SignalFlare::init(osg::Vec3f position, osg::Vec3f velocity)
{
    mPos = position;
    mVel = velocity;
    mHealth = 20.0f;
    mBurning = false;
    mIntensity = 0.1f;
    mSmokeTimer = 0.0f;
    mSmokeCount = 0;
    mLightLink.disconnectAll();
    mSoundLink.disconnectAll();
    updateMatrix();
}
