#include "world/Flybot.h"

Flybot::Flybot()
    : mWanderTimer(0.0f), mYawRateTarget(0.0f), mRollRateTarget(0.0f), mShotTimer(0.0f), mProbeAngle(0.0f),
      mVolumeGroup(new osgUtil::IntersectorGroup), mProbeGroup(new osgUtil::IntersectorGroup)
{
    for (auto& lsi : mVolumeLSI)
    {
        lsi = new osgUtil::LineSegmentIntersector(osg::Vec3(), osg::Vec3());
        mVolumeGroup->addIntersector(lsi.get());
    }
    for (auto& lsi : mProbeLSI)
    {
        lsi = new osgUtil::LineSegmentIntersector(osg::Vec3(), osg::Vec3());
        mProbeGroup->addIntersector(lsi.get());
    }
    reset();
}

Flybot::~Flybot() = default;

void Flybot::reset()
{
    mFlags |= ENTITY_MOVABLE;
    mVel.set(0.0f, 0.0f, 0.0f);
    mWanderTimer = 0.0f;
    mYawRateTarget = mRollRateTarget = 0.0f;
    mHealth = 20.0f;
    mScoreValue = 150;
    setNodeMask(0x30004000);
    mShotTimer = getStandardTimeBetweenSeekers() * 0.5f;
}

void Flybot::update()
{
}

void Flybot::damage(float, osg::Vec3f, osg::Vec3f, Entity*)
{
}
