/*
 * Supplies the entity test and the transform step for a line-segment intersection visitor. apply
 * runs the library's usual transform step, but for a moving entity it first shifts the segment's
 * start by that entity's point difference and restores the saved start once the subtree is done.
 */
#include "render/LineIntersectionVisitor.h"

#include "core/Entity.h"
#include "render/IntersectionLocal.h"

Entity* movingEntity(osg::Transform& transform)
{
    // A cheap class-name check before the dynamic_cast: only classes whose name starts with 'e' go
    // on, and only entities with a non-zero mMotionState count.
    const char* name = transform.className();
    if (!name || name[0] != 'e')
        return nullptr;
    Entity* e = dynamic_cast<Entity*>(&transform);
    return e && e->mMotionState != 0 ? e : nullptr;
}

LineIntersectionVisitor::LineIntersectionVisitor(osgUtil::Intersector* intersector)
    : osgUtil::IntersectionVisitor(intersector, nullptr)
{
}

void LineIntersectionVisitor::apply(osg::Transform& transform)
{
    if (!enter(transform))
        return;

    osgUtil::LineSegmentIntersector* segment = nullptr;
    osg::Vec3d saved;
    if (Entity* e = movingEntity(transform))
    {
        // Only the intersector at the front of the stack is shifted, and only if it is a line
        // segment.
        segment = dynamic_cast<osgUtil::LineSegmentIntersector*>(_intersectorStack.front().get());
        if (segment)
        {
            saved = segment->getStart();
            const osg::Vec3f s(saved);
            // The difference is taken at the start point in single precision and added in double.
            segment->setStart(saved + osg::Vec3d(e->getPointDiff(s)));
        }
    }

    // The library's own transform step, unchanged.
    osg::ref_ptr<osg::RefMatrix> matrix =
        _modelStack.empty() ? new osg::RefMatrix() : new osg::RefMatrix(*_modelStack.back());
    transform.computeLocalToWorldMatrix(*matrix, this);
    pushModelMatrix(matrix.get());
    push_clone();
    traverse(transform);
    pop_clone();
    popModelMatrix();
    leave();

    // A null segment means nothing was changed; the early return above happens before any change.
    if (segment)
        segment->setStart(saved);
}
