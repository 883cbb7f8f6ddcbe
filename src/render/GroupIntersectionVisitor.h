#pragma once
// The group form of LineIntersectionVisitor: several probe segments of an
// IntersectorGroup tested in one traversal, each start carried along by a
// moving entity's motion while that entity is traversed.
#include <vector>

#include <osg/Vec3d>
#include <osgUtil/IntersectionVisitor>

class GroupIntersectionVisitor : public osgUtil::IntersectionVisitor
{
public:
    explicit GroupIntersectionVisitor(osgUtil::Intersector* intersector = nullptr);

    void apply(osg::Transform& transform) override;
    using osgUtil::IntersectionVisitor::apply;

private:
    // Starts saved while moving entities are traversed, innermost last.
    std::vector<osg::Vec3d> mSavedStarts;
};
