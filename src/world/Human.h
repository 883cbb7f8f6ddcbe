#pragma once
// A human to rescue: walks back and forth on the terrain under the local
// gravity, turns at ledges and walls, runs from enemies and toward a landed
// ship, sometimes carries a flashlight, fires signal flares, screams when it
// falls, burns after a weak hit and is rescued by a ship that lands beside
// it or catches it gently in mid-fall.
#include <osg/Material>
#include <osg/MatrixTransform>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

#include "core/Connection.h"
#include "core/Entity.h"
#include "world/Flashlight.h"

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

    // A burning human carries its fire as a particle emitter.
    bool isBurning() const { return getEmitters()->getNumChildren() > 0; }
    bool isFlashlightLit() const { return mFlashlight->getNodeMask() != 0; }
    void setFlashlightLit(bool lit);
    // The direction the human walks in: across the gravity's up direction.
    osg::Vec3f getWalkDirection();

    // Indices of the ground rays.
    enum GroundRay
    {
        GROUND_BELOW = 0,
        GROUND_MINUS = 1,  // 2 units to the -s side, looking down
        GROUND_PLUS = 2,
        WALL_MINUS = 3,    // 1 unit toward -s
        WALL_PLUS = 4,
    };

    osg::ref_ptr<osg::MatrixTransform> mBody;
    osg::ref_ptr<osg::MatrixTransform> mLeftArm, mRightArm;
    osg::ref_ptr<osg::MatrixTransform> mLeftLeg, mRightLeg;
    osg::ref_ptr<osg::Material> mHairMaterial;
    osg::ref_ptr<osg::Material> mSkinMaterial;
    osg::ref_ptr<osg::Material> mShirtMaterial;
    osg::ref_ptr<osg::Material> mPantsMaterial;
    osg::ref_ptr<osg::Material> mShoeMaterial;
    osg::ref_ptr<Flashlight> mFlashlight;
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

    osg::ref_ptr<osgUtil::LineSegmentIntersector> mBodySegments[4];
    osg::ref_ptr<osgUtil::LineSegmentIntersector> mGroundSegments[5];

protected:
    ~Human() override;

private:
    void buildBody();
    void silenceSounds();
    // The walking decision of this frame; true when the human turns round.
    bool decideToTurn(int mode, bool haveShip, float shipDist, const osg::Vec3f& toShip,
                      const osg::Vec3f& toEnemy, const osg::Vec3f& w);
    void animateLimbs(float targetSpeed, bool onGround);
    void wobbleFlashlight();
    void switchFlashlight(int mode);
    void fireFlares(int mode, float shipDist, const osg::Vec3f& toEnemy, const osg::Vec3f& up);
};
