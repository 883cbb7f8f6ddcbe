#pragma once
// An intersection visitor for one line segment that tests a moving entity
// where its surface is now: while it traverses such an entity, the
// segment's start is carried along by the entity's motion of this frame, so
// a probe that starts on a moving platform starts on it still. The start is
// put back exactly afterwards.
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

class LineIntersectionVisitor : public osgUtil::IntersectionVisitor
{
public:
    explicit LineIntersectionVisitor(osgUtil::Intersector* intersector = nullptr);

    void apply(osg::Transform& transform) override;
    using osgUtil::IntersectionVisitor::apply;
};
