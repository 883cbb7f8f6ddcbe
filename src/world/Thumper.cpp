#include "world/Thumper.h"

#include <cstdlib>

Thumper::Thumper()
    : mFootTimer{0, 0, 0, 0}, mSinceStep(0.3f), mStepInterval(0.3f), mFacing(-90.0f), mTurnTimer(0.0f),
      mShotTimer(0.0f), mExtraCheckTimer(5.0f), mWalkPause(0.0f), mVolumeGroup(new osgUtil::IntersectorGroup)
{
    for (auto& lsi : mVolumeLSI)
    {
        lsi = new osgUtil::LineSegmentIntersector(osg::Vec3(), osg::Vec3());
        mVolumeGroup->addIntersector(lsi.get());
    }
    reset();
}

Thumper::~Thumper() = default;

void Thumper::reset()
{
    mFlags |= ENTITY_MOVABLE;
    mVel.set(0.0f, 0.0f, 0.0f);
    mHealth = 10.0f;
    mScoreValue = 100;
    setNodeMask(0x30004000);
    mFacing = (rand() % 2 == 0) ? -90.0f : 90.0f;
    mTurnTimer = 0.0f;
    mShotTimer = getStandardTimeBetweenXenoblasts() * 0.5f;
    mExtraCheckTimer = 5.0f;
    mWalkPause = 0.0f;
    walkReset();
}

void Thumper::update()
{
}

void Thumper::damage(float, osg::Vec3f, osg::Vec3f, Entity*)
{
}

void Thumper::shootXenoblast(osg::Vec3f)
{
}
