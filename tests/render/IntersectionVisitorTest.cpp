// The intersection visitors that test moving entities where their surface
// is now: same hits as the library for anything static, starts carried by a
// moving entity's motion and put back exactly afterwards.
#include <gtest/gtest.h>

#include <osg/Geode>
#include <osg/MatrixTransform>
#include <osg/ShapeDrawable>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

#include "core/Entity.h"
#include "render/GroupIntersectionVisitor.h"
#include "render/LineIntersectionVisitor.h"

namespace
{
class Platform : public Entity
{
public:
    Asset::Id getType() override { return Asset::OBSTACLE; }
    void update() override {}
};

// A platform of 10 x 10 x 1 centred on its origin, moved by `dx` along x in
// this frame when dx is not 0.
osg::ref_ptr<Platform> makePlatform(const osg::Vec3f& pos, float dx)
{
    osg::ref_ptr<Platform> p = new Platform;
    osg::Geode* geode = new osg::Geode;
    geode->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3(), 10.0f, 10.0f, 1.0f)));
    p->addChild(geode);
    p->mPos = pos - osg::Vec3f(dx, 0, 0);
    p->updateMatrix();
    if (dx != 0.0f)
    {
        p->mPrevMatrix = p->getMatrix();
        p->mPos = pos;
        p->updateMatrix();
        p->mMotionState = 2;
    }
    return p;
}

osgUtil::LineSegmentIntersector* segment(const osg::Vec3d& a, const osg::Vec3d& b)
{
    return new osgUtil::LineSegmentIntersector(a, b);
}

// Where a probe from `start` shifted by `dx` to `end` meets a platform top at z = 0.5.
double topHitX(const osg::Vec3d& start, const osg::Vec3d& end, double dx)
{
    const double t = (start.z() - 0.5) / (start.z() - end.z());
    return start.x() + dx + t * (end.x() - start.x() - dx);
}
} // namespace

TEST(IntersectionVisitors, AStaticEntityGivesTheLibrarysHits)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(makePlatform(osg::Vec3f(0, 0, 0), 0.0f));
    osg::ref_ptr<osg::MatrixTransform> plain = new osg::MatrixTransform(osg::Matrix::translate(20, 0, 0));
    plain->addChild(makePlatform(osg::Vec3f(), 0.0f));
    root->addChild(plain.get());

    for (double x : {0.0, 4.9, 20.0, 26.0})
    {
        SCOPED_TRACE(x);
        osg::ref_ptr<osgUtil::LineSegmentIntersector> ours = segment(osg::Vec3d(x, 0, 5), osg::Vec3d(x, 0, -5));
        osg::ref_ptr<osgUtil::LineSegmentIntersector> stock = segment(osg::Vec3d(x, 0, 5), osg::Vec3d(x, 0, -5));
        LineIntersectionVisitor visitor(ours.get());
        root->accept(visitor);
        osgUtil::IntersectionVisitor library(stock.get());
        root->accept(library);
        ASSERT_EQ(stock->containsIntersections(), ours->containsIntersections());
        if (ours->containsIntersections())
        {
            EXPECT_EQ(stock->getFirstIntersection().getWorldIntersectPoint(),
                      ours->getFirstIntersection().getWorldIntersectPoint());
            EXPECT_EQ(stock->getIntersections().size(), ours->getIntersections().size());
        }
    }
}

TEST(IntersectionVisitors, AMovingPlatformCarriesTheStartAndGivesItBackExactly)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(makePlatform(osg::Vec3f(0, 0, 0), 1.0f));

    // A probe that just misses the platform's left edge: carried along by
    // the platform's +1, it starts over the platform and meets its top.
    const osg::Vec3d start(-5.2, 0.0, 5.0), end(-5.2, 0.0, -5.0);
    osg::ref_ptr<osgUtil::LineSegmentIntersector> probe = segment(start, end);
    LineIntersectionVisitor visitor(probe.get());
    root->accept(visitor);
    ASSERT_TRUE(probe->containsIntersections());
    EXPECT_NEAR(topHitX(start, end, 1.0), probe->getFirstIntersection().getWorldIntersectPoint().x(), 1e-5);
    EXPECT_EQ(start, probe->getStart()) << "bit for bit";
    EXPECT_EQ(end, probe->getEnd());

    osg::ref_ptr<osgUtil::LineSegmentIntersector> stockProbe = segment(start, end);
    osgUtil::IntersectionVisitor library(stockProbe.get());
    root->accept(library);
    EXPECT_FALSE(stockProbe->containsIntersections()) << "the library tests from where the start was";
}

TEST(IntersectionVisitors, EveryStartOfAGroupIsCarriedPerEntityAndRestored)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(makePlatform(osg::Vec3f(0, 0, 0), 1.0f));
    root->addChild(makePlatform(osg::Vec3f(30, 0, 0), -2.0f));

    const osg::Vec3d starts[3] = {osg::Vec3d(-5.2, 0, 5), osg::Vec3d(25.7, 0, 5), osg::Vec3d(0.1234567, 0, 3)};
    osg::ref_ptr<osgUtil::IntersectorGroup> group = new osgUtil::IntersectorGroup;
    osg::ref_ptr<osgUtil::LineSegmentIntersector> probes[3];
    for (int i = 0; i < 3; ++i)
    {
        probes[i] = segment(starts[i], starts[i] + osg::Vec3d(0, 0, -10));
        group->addIntersector(probes[i].get());
    }
    GroupIntersectionVisitor visitor(group.get());
    root->accept(visitor);

    // Each start is carried +1 over the first platform and, from where it
    // was, -2 over the second. The second probe, right over the second
    // platform's edge at 25, then starts at 23.7 and misses it.
    ASSERT_TRUE(probes[0]->containsIntersections());
    EXPECT_NEAR(topHitX(starts[0], starts[0] + osg::Vec3d(0, 0, -10), 1.0),
                probes[0]->getFirstIntersection().getWorldIntersectPoint().x(), 1e-5);
    EXPECT_FALSE(probes[1]->containsIntersections());
    ASSERT_TRUE(probes[2]->containsIntersections());
    EXPECT_NEAR(topHitX(starts[2], starts[2] + osg::Vec3d(0, 0, -10), 1.0),
                probes[2]->getFirstIntersection().getWorldIntersectPoint().x(), 1e-5);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(starts[i], probes[i]->getStart()) << "probe " << i;
}

TEST(IntersectionVisitors, NonEntitiesAndStillEntitiesAreTraversedPlainly)
{
    osg::ref_ptr<Platform> still = makePlatform(osg::Vec3f(0, 0, 0), 0.0f);
    still->mMotionState = 0;
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(still.get());
    const osg::Vec3d start(-5.2, 0.0, 5.0);
    osg::ref_ptr<osgUtil::LineSegmentIntersector> probe = segment(start, osg::Vec3d(-5.2, 0, -5));
    LineIntersectionVisitor visitor(probe.get());
    root->accept(visitor);
    EXPECT_FALSE(probe->containsIntersections());
    EXPECT_EQ(start, probe->getStart());
}
