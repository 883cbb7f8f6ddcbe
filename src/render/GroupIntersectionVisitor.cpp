#include "render/GroupIntersectionVisitor.h"

#include <osgUtil/LineSegmentIntersector>

#include "core/Entity.h"
#include "render/IntersectionLocal.h"

GroupIntersectionVisitor::GroupIntersectionVisitor(osgUtil::Intersector* intersector)
    : osgUtil::IntersectionVisitor(intersector, nullptr)
{
}

void GroupIntersectionVisitor::apply(osg::Transform& transform)
{
    // A transform with nothing drawable beneath it has no valid bound, which
    // the segments would otherwise count as a hit worth entering.
    if (!transform.getBound().valid() || !enter(transform))
        return;

    // The saved starts are a stack, so that an entity nested in another
    // restores its own; reused across queries, it stops allocating.
    const size_t base = mSavedStarts.size();
    osgUtil::IntersectorGroup* group = nullptr;
    if (Entity* e = movingEntity(transform))
    {
        group = dynamic_cast<osgUtil::IntersectorGroup*>(_intersectorStack.front().get());
        if (group)
        {
            for (const osg::ref_ptr<osgUtil::Intersector>& member : group->getIntersectors())
            {
                auto* segment = dynamic_cast<osgUtil::LineSegmentIntersector*>(member.get());
                if (!segment)
                    continue;
                const osg::Vec3d s = segment->getStart();
                mSavedStarts.push_back(s);
                segment->setStart(s + osg::Vec3d(e->getPointDiff(osg::Vec3f(s))));
            }
        }
    }

    osg::ref_ptr<osg::RefMatrix> matrix =
        _modelStack.empty() ? new osg::RefMatrix() : new osg::RefMatrix(*_modelStack.back());
    transform.computeLocalToWorldMatrix(*matrix, this);
    pushModelMatrix(matrix.get());
    push_clone();
    traverse(transform);
    pop_clone();
    popModelMatrix();
    leave();

    if (group)
    {
        size_t k = base;
        for (const osg::ref_ptr<osgUtil::Intersector>& member : group->getIntersectors())
        {
            auto* segment = dynamic_cast<osgUtil::LineSegmentIntersector*>(member.get());
            if (segment && k < mSavedStarts.size())
                segment->setStart(mSavedStarts[k++]);
        }
    }
    mSavedStarts.resize(base);
}
