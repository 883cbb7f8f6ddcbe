#pragma once
// A human to rescue: walks about, waves a flashlight, fires signal flares,
// falls, burns, and is rescued by a landed ship.
#include <osg/Material>
#include <osg/MatrixTransform>
#include <osgUtil/IntersectionVisitor>

#include "core/Connection.h"
#include "core/Entity.h"

class Human : public Entity
{
public:
    Human();

    // --- Entity slots
    Asset::Id getType() override { return Asset::HUMAN; }
    void reset() override;
    void update() override;
    void damage(float amount, osg::Vec3f position, osg::Vec3f direction, Entity* source) override;
    float getMass() override { return 0.1f; }
    float getElasticity() override { return 0.51f; }
    void updateMatrix() override;

    osg::ref_ptr<osg::MatrixTransform> mBody;
    osg::ref_ptr<osg::MatrixTransform> mLeftArm, mRightArm;
    osg::ref_ptr<osg::MatrixTransform> mLeftLeg, mRightLeg;
    osg::ref_ptr<osg::Material> mHairMaterial;
    osg::ref_ptr<osg::Material> mSkinMaterial;
    osg::ref_ptr<osg::Material> mShirtMaterial;
    osg::ref_ptr<osg::Material> mPantsMaterial;
    osg::ref_ptr<osg::Material> mShoeMaterial;
    float mFlashlightTimer;
    float mFlashlightYaw, mFlashlightPitch;
    float mFlashlightYawRate, mFlashlightPitchRate;
    float mFallTimer;
    float mWalkPhase;
    bool mLeftFootUp, mRightFootUp;
    float mFacing;
    float mDecisionTimer;
    osg::ref_ptr<osgUtil::IntersectorGroup> mBodyRays;
    osg::ref_ptr<osgUtil::IntersectorGroup> mGroundRays;
    float mFlareTimer;
    float mBurnTimer;
    Connection mScreamLink;
    Connection mFallLink;

protected:
    ~Human() override;
};
