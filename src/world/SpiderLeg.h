#pragma once
// A jointed leg of a walker: an upper and a lower segment hung from a hip on
// the body, bent by two-bone inverse kinematics so that the foot stays
// planted where it landed, swings to a new spot when the body has moved on,
// and folds in and reaches out again when it finds nowhere to land.
#include <string>

#include <osg/Matrixd>
#include <osg/Matrixf>
#include <osg/MatrixTransform>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

class Entity;

class SpiderLeg : public osg::MatrixTransform
{
public:
    enum State
    {
        RETRACTING = 0,
        EXTENDING = 1,
        PLANTED = 2,
        SWINGING = 3,
    };

    // hip and home are body-local: where the leg hangs from and the centre of
    // its reach and of the landing-spot search. The segments hang along -z
    // in their models; the lower model is placed at the end of the upper.
    SpiderLeg(Entity* owner, osg::Vec3f hip, osg::Vec3f home, float stepRate, float upperLength, float lowerLength,
              std::string upperModel, std::string lowerModel);

    void reset();
    // Looks for a landing spot ahead of home, led by the body's local
    // velocity; sets mTarget and mSurfaceVelocity when it finds one.
    bool findTargetPos(osg::Matrixd& body, const osg::Vec3f& localVelocity);
    // One frame of the leg; true exactly when a swing starts.
    bool update(osg::Matrixd& body, osg::Matrixf& bodyInverse, const osg::Vec3f& bodyVelocity);
    // Bends the two segments so that the foot reaches the body-local point,
    // or points the stretched leg at it when it is out of reach.
    void transformLeg(osg::Vec3f footPoint);

    Entity* mOwner;
    osg::Vec3f mHip;
    // Planted: world foot position; swinging: world start of the swing;
    // retracting and extending: body-local start of the move.
    osg::Vec3f mPosition;
    // Swinging: world landing point; retracting and extending: body-local
    // end of the move.
    osg::Vec3f mTarget;
    osg::Vec3f mHome;
    osg::Vec3f mSurfaceVelocity;
    int mState;
    float mProgress;
    float mMaxDistance2;
    float mStepRate;
    float mRateFactor;
    float mUpperLength;
    float mLowerLength;
    std::string mStepSound;
    float mStepVolume;
    // The lower segment's transform, at the end of the upper one.
    osg::ref_ptr<osg::MatrixTransform> mLowerSegment;

    static osg::ref_ptr<osgUtil::IntersectorGroup> mIsectGroup;
    static osg::ref_ptr<osgUtil::LineSegmentIntersector> mLSI[2];

protected:
    ~SpiderLeg() override;

private:
    // A body-local point `distance` out from the hip, away from the body's
    // middle.
    osg::Vec3f outFromHip(float distance) const;
    // One frame of a retraction or extension; true when it is complete.
    bool glide(osg::Vec3f& foot);
};
