#include "world/Human.h"

Human::Human()
    : mBody(new osg::MatrixTransform), mLeftArm(new osg::MatrixTransform), mRightArm(new osg::MatrixTransform),
      mLeftLeg(new osg::MatrixTransform), mRightLeg(new osg::MatrixTransform), mHairMaterial(new osg::Material),
      mSkinMaterial(new osg::Material), mShirtMaterial(new osg::Material), mPantsMaterial(new osg::Material),
      mShoeMaterial(new osg::Material), mFlashlightTimer(0.0f), mFlashlightYaw(0.0f), mFlashlightPitch(0.0f),
      mFlashlightYawRate(0.0f), mFlashlightPitchRate(0.0f), mFallTimer(0.0f), mWalkPhase(0.0f),
      mLeftFootUp(false), mRightFootUp(false), mFacing(90.0f), mDecisionTimer(0.0f),
      mBodyRays(new osgUtil::IntersectorGroup), mGroundRays(new osgUtil::IntersectorGroup), mFlareTimer(0.0f),
      mBurnTimer(7.0f)
{
    addChild(mBody.get());
    mBody->addChild(mLeftArm.get());
    mBody->addChild(mRightArm.get());
    addChild(mLeftLeg.get());
    addChild(mRightLeg.get());
    reset();
}

Human::~Human() = default;

void Human::reset()
{
    mVel.set(0.0f, 0.0f, 0.0f);
    mFlags |= ENTITY_MOVABLE;
    mHealth = 0.5f;
    mScoreValue = -1000;
    setNodeMask(0x10002000);
    mFacing = 90.0f;
    mDecisionTimer = 0.0f;
    mBurnTimer = 7.0f;
    mScreamLink.disconnectAll();
    mFallLink.disconnectAll();
}

void Human::update()
{
}

void Human::damage(float, osg::Vec3f, osg::Vec3f, Entity*)
{
}

void Human::updateMatrix()
{
    Entity::updateMatrix();
}
