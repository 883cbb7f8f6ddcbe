#pragma once
// The walking enemy: a body on four stepping feet that patrols the terrain
// and fires Xenoblasts at the ships.
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

#include "world/ThumperFoot.h"
#include "world/WalkEntity.h"

class Thumper : public WalkEntity
{
public:
    Thumper();

    // --- Entity slots
    Asset::Id getType() override { return Asset::THUMPER; }
    void reset() override;
    void update() override;
    void damage(float amount, osg::Vec3f position, osg::Vec3f direction, Entity* source) override;
    float getMass() override { return 0.8f; }

    void shootXenoblast(osg::Vec3f target);

    osg::ref_ptr<ThumperFoot> mFeet[4];
    float mFootTimer[4];
    float mSinceStep;
    float mStepInterval;
    float mFacing;
    float mTurnTimer;
    float mShotTimer;
    float mExtraCheckTimer;
    float mWalkPause;
    osg::ref_ptr<osgUtil::IntersectorGroup> mVolumeGroup;
    osg::ref_ptr<osgUtil::LineSegmentIntersector> mVolumeLSI[4];

protected:
    ~Thumper() override;

private:
    // Every 2-4 s: turn round when the nearest ship is behind.
    void decideTurn();
    // Moves the feet after the body and keeps their steps in rhythm.
    void stepFeet();
    // Now and then shoots an Extra that stands right behind it while a ship
    // is in front, and stands still for a moment.
    void checkForExtra();
};
