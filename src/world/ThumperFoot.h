#pragma once
// A visible foot of a walker: a child transform of the body that stays
// planted where it landed while the body moves on, and when the body has got
// too far from it, finds a new landing spot by ray casts and steps there on a
// lifted curve, thumping as it lands.
#include <string>

#include <osg/Matrixd>
#include <osg/Matrixf>
#include <osg/MatrixTransform>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

class Entity;

class ThumperFoot : public osg::MatrixTransform
{
public:
    enum State
    {
        RETURNING = 0,
        PLANTED = 1,
        STEPPING = 2,
    };

    // rest and home are body-local; reach is how far the foot may trail its
    // home before it steps; an empty model name means "thumper_foot".
    ThumperFoot(Entity* owner, osg::Vec3f rest, osg::Vec3f home, float stepRate, float reach, std::string model);

    void reset();
    // The cubic Hermite curve from value a with slope b at t = 0 to value c
    // with slope d at t = 1.
    static float interpolate(const float& a, const float& b, const float& c, const float& d, const float& t);
    // Looks for a landing spot ahead of home, led by the body's local
    // velocity; sets mTarget and mSurfaceVelocity when it finds one.
    bool findTargetPos(osg::Matrixd& body, const osg::Vec3f& localVelocity);
    // One frame of the foot; true exactly when a new step starts.
    bool update(osg::Matrixd& body, osg::Matrixf& bodyInverse, const osg::Vec3f& bodyVelocity);

    // --- shared with the spider leg, whose foot searches and steps the same way
    // Makes a search's group of two segment intersectors, once.
    static void makeSearch(osg::ref_ptr<osgUtil::IntersectorGroup>& group,
                           osg::ref_ptr<osgUtil::LineSegmentIntersector> (&lsi)[2]);
    // The landing-spot search around the body-local centre c: straight down
    // through it first, then slanting in toward the body's middle. Sets
    // target and surfaceVelocity when a segment hits.
    static bool searchLanding(Entity* owner, const osg::Matrixd& body, const osg::Vec3f& c,
                              osgUtil::IntersectorGroup* group,
                              osg::ref_ptr<osgUtil::LineSegmentIntersector> (&lsi)[2], osg::Vec3f& target,
                              osg::Vec3f& surfaceVelocity);
    // interpolate per axis from a to b, level at both ends: a smooth ease.
    static osg::Vec3f ease(const osg::Vec3f& a, const osg::Vec3f& b, float t);
    // The step's curve: level across, but z comes down onto b with slope
    // -15, so the foot rises on the way (about 2.2 at t = 2/3 on level ground).
    static osg::Vec3f lift(const osg::Vec3f& a, const osg::Vec3f& b, float t);
    // The thump of a landing foot.
    static void playStep(const std::string& sound, float volume, const osg::Vec3f& at);

    Entity* mOwner;
    osg::Vec3f mRestPosition;
    osg::Vec3f mPosition;
    osg::Vec3f mTarget;
    osg::Vec3f mHome;
    osg::Vec3f mSurfaceVelocity;
    float mSpin;
    int mState;
    int mPhase;
    float mProgress;
    float mMaxDistance2;
    float mStepRate;
    float mRateFactor;
    std::string mStepSound;
    float mStepVolume;

    static osg::ref_ptr<osgUtil::IntersectorGroup> mIsectGroup;
    static osg::ref_ptr<osgUtil::LineSegmentIntersector> mLSI[2];

protected:
    ~ThumperFoot() override;

private:
    void advanceSpin();
};
