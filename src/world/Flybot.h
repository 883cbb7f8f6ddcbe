#pragma once
// The flying enemy: wanders in the play plane at a distance from the
// nearest visible ship, steers around scenery with feeler rays and launches
// Seekers at it.
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

#include "core/Entity.h"

class Flybot : public Entity
{
public:
    Flybot();

    // --- Entity slots
    Asset::Id getType() override { return Asset::FLYBOT; }
    void reset() override;
    void update() override;
    void damage(float amount, osg::Vec3f position, osg::Vec3f direction, Entity* source) override;

    osg::Vec3f mDesiredVelocity;
    float mWanderTimer;
    float mYawRateTarget;
    float mRollRateTarget;
    float mShotTimer;
    float mProbeAngle;
    osg::ref_ptr<osgUtil::IntersectorGroup> mVolumeGroup;
    osg::ref_ptr<osgUtil::LineSegmentIntersector> mVolumeLSI[6];
    osg::ref_ptr<osgUtil::IntersectorGroup> mProbeGroup;
    osg::ref_ptr<osgUtil::LineSegmentIntersector> mProbeLSI[4];

protected:
    ~Flybot() override;

private:
    // Re-chooses the desired velocity: a random drift bent toward keeping
    // 25 to 50 units from the nearest visible ship.
    void chooseCourse();
    // Turns the desired velocity away from scenery met by the feeler rays.
    void avoidScenery();
    // Restarts the seeker clock and launches one at the nearest visible ship.
    void launchSeeker();
};
