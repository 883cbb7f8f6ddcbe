#include "world/WalkEntity.h"

WalkEntity::WalkEntity()
    : mRideHeight(2.5f), mSupport(0.0f), mProbeAngle(0.0f), mProbeGroup(new osgUtil::IntersectorGroup),
      mProbeTimer(0.0f)
{
    for (auto& lsi : mProbeLSI)
    {
        lsi = new osgUtil::LineSegmentIntersector(osg::Vec3(), osg::Vec3());
        mProbeGroup->addIntersector(lsi.get());
    }
}

WalkEntity::~WalkEntity() = default;

void WalkEntity::walkReset()
{
    for (Contact& c : mContacts)
    {
        c.point.set(1000000.0f, 1000000.0f, 1000000.0f);
        c.normal.set(0.0f, 0.0f, 1.0f);
        c.velocity.set(0.0f, 0.0f, 0.0f);
        c.entity = nullptr;
        c.valid = false;
    }
    mProbeTimer = 0.0f;
}

void WalkEntity::avoidIntersect(const float&)
{
}

void WalkEntity::walkOnTerrain(const float&, const float&, const float&, const float&)
{
}
