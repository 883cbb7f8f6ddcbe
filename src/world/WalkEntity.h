#pragma once
// Base of the walking enemies: keeps a few ground contacts up to date with
// probe rays and applies the support and walking forces that carry the body.
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

#include "core/Entity.h"

class WalkEntity : public Entity
{
public:
    // One remembered ground contact.
    struct Contact
    {
        osg::Vec3f point;
        osg::Vec3f normal;
        osg::Vec3f velocity;
        Entity* entity = nullptr;
        bool valid = false;
    };

    WalkEntity();

    void walkReset();
    void avoidIntersect(const float& facing);
    void walkOnTerrain(const float& stiffness, const float& walkSpeed, const float& facing, const float& turnAccel);

    float mRideHeight;
    float mSupport;
    float mProbeAngle;
    osg::ref_ptr<osgUtil::IntersectorGroup> mProbeGroup;
    osg::ref_ptr<osgUtil::LineSegmentIntersector> mProbeLSI[4];
    Contact mContacts[4];
    float mProbeTimer;

protected:
    ~WalkEntity() override;
};
