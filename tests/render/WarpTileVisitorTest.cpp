// Bending terrain tiles onto level triangles.
#include "render/WarpTileVisitor.h"

#include <gtest/gtest.h>
#include <osg/Geode>
#include <osg/Geometry>

#include <cmath>

namespace
{
// Compares per component with a default tolerance of 1e-3.
void expectNear(const osg::Vec3& a, const osg::Vec3& b, float eps = 1e-3f)
{
    EXPECT_NEAR(a.x(), b.x(), eps);
    EXPECT_NEAR(a.y(), b.y(), eps);
    EXPECT_NEAR(a.z(), b.z(), eps);
}
} // namespace

TEST(WarpTileVisitor, StraightTileIsTurnedAndScaledOntoTheEdge)
{
    osg::ref_ptr<osg::Vec3Array> v = new osg::Vec3Array;
    v->push_back(osg::Vec3(-20, 5, 0));
    v->push_back(osg::Vec3(20, -7, 0));
    v->push_back(osg::Vec3(0, 3, -4));
    osg::ref_ptr<osg::Vec3Array> n = new osg::Vec3Array;
    n->assign(3, osg::Vec3(0, 0, 1));
    // Edge from (10, 0) up to (10, 80): a left wall whose open side is -x.
    WarpTileVisitor warp(10, 0, 50, 40, 10, 80, 0, 0);
    warp.warpVertices(v.get(), n.get());
    // The tile spans x from -20 to 20, 40 wide, and the edge is 80 long, so sizes double; y passes
    // through unchanged, here 5, -7 and 3.
    expectNear((*v)[0], osg::Vec3(10, 5, 0));
    expectNear((*v)[1], osg::Vec3(10, -7, 80));
    expectNear((*v)[2], osg::Vec3(18, 3, 40));  // 4 below the edge, scaled by 80/40
    for (const osg::Vec3& normal : *n)
        expectNear(normal, osg::Vec3(-1, 0, 0));  // local up turned by the edge's 90 degrees
}

TEST(WarpTileVisitor, BentTileKeepsItsEndsAndCollapsesItsBottom)
{
    // Nine pairs of bend angles, including 170 degrees and a zero second angle, all with the same
    // edge and tile.
    for (float a : {30.0f, -45.0f, 170.0f})
        for (float b : {-30.0f, 60.0f, 0.0f})
        {
            osg::ref_ptr<osg::Vec3Array> v = new osg::Vec3Array;
            v->push_back(osg::Vec3(-20, 1, 0));
            v->push_back(osg::Vec3(20, 2, 0));
            v->push_back(osg::Vec3(7, 9, -19.5f));
            WarpTileVisitor warp(-30, 10, 0, -50, 50, 30, a, b);
            // A null normal array is accepted and leaves only the vertices warped.
            warp.warpVertices(v.get(), nullptr);
            expectNear((*v)[0], osg::Vec3(-30, 1, 10), 2e-3f);
            expectNear((*v)[1], osg::Vec3(50, 2, 30), 2e-3f);
            // The ends may move by 2e-3 under the bend, but the bottom point must land exactly on
            // (0, -50) for every pair, with zero tolerance.
            expectNear((*v)[2], osg::Vec3(0, 9, -50), 0.0f);
        }
}

TEST(WarpTileVisitor, ArcBulgesByTheBendAngle)
{
    // A positive start angle alone bends the middle of the top edge upwards
    // by half of 20 tan(a/2).
    osg::ref_ptr<osg::Vec3Array> v = new osg::Vec3Array;
    v->push_back(osg::Vec3(0, 0, 0));
    WarpTileVisitor warp(-20, 0, 0, -30, 20, 0, 40, 0);
    warp.warpVertices(v.get(), nullptr);
    // For a = 40 the bulge is 0.5 * 20 * tan(20°), about 0.5 * 20 * 0.364 = 3.64.
    EXPECT_NEAR((*v)[0].z(), 0.5f * 20.0f * std::tan(osg::DegreesToRadians(20.0f)), 1e-3f);
}

TEST(WarpTileVisitor, NormalsNotPerVertexAreLeftAlone)
{
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    osg::ref_ptr<osg::Vec3Array> v = new osg::Vec3Array;
    v->push_back(osg::Vec3(-20, 0, 0));
    v->push_back(osg::Vec3(20, 0, 0));
    v->push_back(osg::Vec3(0, 0, -20));
    geometry->setVertexArray(v.get());
    osg::ref_ptr<osg::Vec3Array> n = new osg::Vec3Array;
    n->push_back(osg::Vec3(0, 0, 1));
    // A single overall normal is not per vertex, so the warp must not turn it.
    geometry->setNormalArray(n.get(), osg::Array::BIND_OVERALL);
    geometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, 3));
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(geometry.get());

    WarpTileVisitor warp(0, 0, 0, 0, 0, 40, 0, 0);  // turned by 90 degrees
    geode->accept(warp);
    expectNear((*n)[0], osg::Vec3(0, 0, 1));
    expectNear((*v)[1], osg::Vec3(0, 0, 40));
    // After the warp the geode's bound centre must agree with its geometry's, so the warped
    // vertices reach the geode's bound.
    EXPECT_NEAR(geode->getBound().center().z(), geometry->getBound().center().z(), 1e-3f);
}

TEST(WarpTileVisitor, TileMatrixMapsTheTopEdge)
{
    osg::Matrixf m;
    m.makeIdentity();
    // Only the two top-edge ends are checked: (-20, y, 0) goes to (3, y, 4) and (20, y, 0) to (13,
    // y, -6), y unchanged; the 99 arguments do not enter these two points.
    makeTerrainTileMatrix(3, 4, 99, 99, 13, -6, m);
    expectNear(osg::Vec3(-20, 2, 0) * m, osg::Vec3(3, 2, 4));
    expectNear(osg::Vec3(20, 2, 0) * m, osg::Vec3(13, 2, -6));
}
