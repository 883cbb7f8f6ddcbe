#include "player/Ownship.h"

#include <algorithm>
#include <iostream>

#include "input/InputManager.h"
#include "player/PlayerState.h"

Ownship::Ownship()
    : mSpawning(true), mSputterTime(0.0f), mSparkTime(0.0f), mResetWorldOnLaunch(true), mSpawnTime(3.0f),
      mSpawnPointX(0.0f), mSpawnPointZ(50.0f), mRotating(false), mRotationSpeed(0.0f), mRotationAccel(1.0f),
      mBank(0.0f), mBankSpeed(0.0f), mBanking(false), mGravityUpAngle(0.0f), mTilt(new osg::MatrixTransform),
      mHull(new osg::Group), mShieldGroup(new osg::Group), mShield(new Shield(3.1f)), mShieldRequested(false), mElectrifyCharge(-1.0f),
      mGlowCopy(new osg::MatrixTransform), mGlowPhase(0.0f), mLaserBrightness(1.0f), mLaserTarget(nullptr),
      mGearFootContact{false, false}, mGearExtension(0.0f), mTouchedEntity(nullptr), mLandedTime(0),
      mLastThrust(0.0f), mThrust(0.0f), mTurn(0.0f), mDustAccumulator(0.0f), mThrustVolume(0.0f),
      mSwirlTime(0.0f), mHullProbes(new osgUtil::IntersectorGroup), mGearProbes(new osgUtil::IntersectorGroup),
      mIndex(0), mPlayerBit(15), mHitMask(0), mPlayerState(nullptr), mEffectSystem(nullptr), mFire(false),
      mFireTime(0.0f), mDeathRayAmmoTime(0.0f), mLightningTime{0, 0, 0, 0, 0},
      mLightningGroup(new osg::MatrixTransform), mBurstCount(0), mBurstInterval(0.0f), mBurstAngle(0.0f),
      mCollideWithScenery(true)
{
    addChild(mTilt.get());
    mTilt->addChild(mHull.get());
    mTilt->addChild(mShieldGroup.get());
    mShieldGroup->addChild(mShield.get());
    mShieldGroup->addChild(mGlowCopy.get());
    for (int i = 0; i < 3; ++i)
    {
        mDoor[i] = new osg::MatrixTransform;
        mGear[i] = new osg::MatrixTransform;
        mTilt->addChild(mDoor[i].get());
        mTilt->addChild(mGear[i].get());
    }
    addChild(mLightningGroup.get());
    setName("ownship");
    reset();
}

Ownship::~Ownship() = default;

void Ownship::reset()
{
    mVel.set(0.0f, 0.0f, 0.0f);
    mYawVel = 0.0f;
    if (mPlayerState)
    {
        mHealth = 100.0f;
        mPlayerState->setLife(100.0f);
        mShield->reset(100.0f);
        mPlayerState->setShield(mShield->mEnergy);
    }
    mSpawning = true;
    mSpawnTime = 3.0f;
    mResetWorldOnLaunch = true;
    mTouchedEntity = nullptr;
    mLaserTarget = nullptr;
    mLastThrust = mThrust = mTurn = 0.0f;
    mThrustLightLink.disconnectAll();
    mThrustSoundLink.disconnectAll();
    mWashForceLink.disconnectAll();
    mFlags |= ENTITY_MOVABLE;
    setNodeMask(0);
    mFire = false;
    mCollideWithScenery = true;
}

void Ownship::update()
{
}

void Ownship::damage(float, osg::Vec3f, osg::Vec3f, Entity*)
{
}

float Ownship::getElasticity()
{
    return 0.8f;
}

void Ownship::updateMatrix()
{
    Entity::updateMatrix();
}

void Ownship::setIndex(unsigned int i)
{
    if (i > 3)
    {
        std::cout << "Ownship::setIndex() - invalid index " << i << std::endl;
        return;
    }
    mIndex = i;
    mPlayerBit = 1u << i;
}

void Ownship::moveToSpawnPosition()
{
    mPos.set(mSpawnPointX, 0.0f, mSpawnPointZ);
    mPrevPos = mPos;
}

void Ownship::preSpawn()
{
    reset();
    moveToSpawnPosition();
}

void Ownship::spawn()
{
    mSpawnTime -= 0.001f;
    updateMatrix();
}

void Ownship::thrust(float)
{
}

void Ownship::rotate(float, float)
{
}

void Ownship::shield()
{
    mShieldRequested = true;
}

void Ownship::shoot()
{
    // Main-weapon fire is polled from the fire-held flag in update.
}

void Ownship::shootSecondary()
{
}

void Ownship::rumble(float strength, float seconds)
{
    if (gInputManager)
        gInputManager->rumble(mIndex, strength, seconds);
}

void Ownship::repair(const float& amount)
{
    mHealth = std::min(100.0f, mHealth + amount);
    if (mPlayerState)
        mPlayerState->setLife(mHealth);
}

void Ownship::rechargeShield(const float& amount)
{
    mShield->mEnergy = std::min(mShield->mMaxEnergy, mShield->mEnergy + amount);
    if (mPlayerState)
        mPlayerState->setShield(mShield->mEnergy);
}

void Ownship::rescueHuman()
{
    if (mPlayerState)
        ++mPlayerState->mNumRescued;
    // The lower of life and shield gets the five.
    if (mShield->mEnergy >= mHealth)
        repair(5.0f);
    else
        rechargeShield(5.0f);
}

void Ownship::electrify(float amount)
{
    mElectrifyCharge = mElectrifyCharge < 0.0f ? amount : mElectrifyCharge + amount;
}

void Ownship::interactWithShapes()
{
    mCameraOffset.set(0.0f, 0.0f, 0.0f);
}
