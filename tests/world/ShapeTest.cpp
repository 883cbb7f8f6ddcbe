// Collision shapes: contact, crossing, the solid response and the camera
// push of circles and segments, their level fields and their drawing.
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "world/Circle.h"
#include "world/Segment.h"

namespace
{
// Sets the radius and centre directly, then updates the matrix from them.
osg::ref_ptr<Circle> circle(float r, const osg::Vec3f& centre = osg::Vec3f())
{
    osg::ref_ptr<Circle> c = new Circle;
    c->mRadius = r;
    c->mPos = centre;
    c->updateMatrix();
    return c;
}

// A segment of length `length` through `centre`, turned by `yaw` degrees.
osg::ref_ptr<Segment> segment(float length, float yaw = 0.0f, const osg::Vec3f& centre = osg::Vec3f())
{
    osg::ref_ptr<Segment> s = new Segment;
    s->mLength = length;
    s->mYaw = yaw;
    s->mPos = centre;
    // Builds the geometry from length, yaw and position; the end points come from these fields, as
    // the next tests check.
    s->buildGeometry();
    return s;
}

// Shapes live in the x-z plane, and y is ignored by the contact and crossing tests.
osg::Vec3f xz(float x, float z)
{
    return osg::Vec3f(x, 0.0f, z);
}

bool finite(const osg::Vec3f& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
} // namespace

TEST(CircleShape, ContactIsTheBandAroundTheRadiusEvenWhenJumpedOver)
{
    osg::ref_ptr<Circle> c = circle(10.0f);
    // With radius 10, contact is a band of about 0.1 on either side of the radius. A move from 5
    // to 9.95 ends inside it, and a move whose two ends are both below or both beyond the band
    // does not touch it.
    EXPECT_TRUE(c->isContacting(xz(5, 0), xz(9.95f, 0)));
    EXPECT_TRUE(c->isContacting(xz(10.05f, 0), xz(30, 0)));
    EXPECT_TRUE(c->isContacting(xz(0, 0), xz(0, 50))) << "a jump across the whole band";
    EXPECT_FALSE(c->isContacting(xz(1, 0), xz(9.8f, 0))) << "both inside the inner band";
    EXPECT_FALSE(c->isContacting(xz(10.1f, 0), xz(40, 0))) << "both at or beyond the outer band";

    // Crossing counts when a move reaches the radius from one side, even stopping exactly on it. A
    // move that starts on the radius and moves out does not count.
    EXPECT_TRUE(c->isCrossing(xz(9.9f, 0), xz(10, 0)));
    EXPECT_TRUE(c->isCrossing(xz(0, 12), xz(0, 3)));
    EXPECT_FALSE(c->isCrossing(xz(9.95f, 0), xz(0, 9.99f)));
    EXPECT_FALSE(c->isCrossing(xz(10, 0), xz(0, 20)));
    // y plays no part.
    EXPECT_TRUE(c->isCrossing(osg::Vec3f(9, 50, 0), osg::Vec3f(11, -50, 0)));
}

TEST(CircleShape, CollideKeepsThePointOnItsSideAndTakesTheInwardVelocity)
{
    osg::ref_ptr<Circle> c = circle(10.0f, xz(100, 50));
    osg::Vec3f p = xz(110.5f, 50), v(5, 0, 3);
    // The point came from inside, so it ends 0.1 inside: 110 - 0.1 = 109.9. The radial velocity 5
    // is removed and the tangential 3 is kept.
    c->collide(xz(105, 50), p, v);
    EXPECT_NEAR(109.9f, p.x(), 1e-4f);
    EXPECT_FLOAT_EQ(50.0f, p.z());
    EXPECT_NEAR(0.0f, v.x(), 1e-5f);
    EXPECT_FLOAT_EQ(3.0f, v.z());

    p = xz(100, 59.95f);
    v.set(0, 0, -7);
    c->collide(xz(100, 70), p, v);
    // Coming from outside, the point ends 0.1 outside: 50 + 10 + 0.1 = 60.1.
    EXPECT_NEAR(60.1f, p.z(), 1e-4f);
    EXPECT_NEAR(0.0f, v.z(), 1e-5f);

    // A velocity already leaving is kept.
    p = xz(100, 59.95f);
    v.set(0, 0, 2);
    c->collide(xz(100, 70), p, v);
    EXPECT_FLOAT_EQ(2.0f, v.z());

    // Resting exactly on the circle is left alone.
    p = xz(110, 50);
    v.set(1, 0, 0);
    // When the previous and new points both lie exactly on the radius, the point and velocity are
    // left as they are.
    c->collide(xz(110, 50), p, v);
    EXPECT_EQ(xz(110, 50), p);
    EXPECT_EQ(osg::Vec3f(1, 0, 0), v);
}

TEST(CircleShape, APointLandingExactlyOnTheCentreGoesBackTheWayItCame)
{
    osg::ref_ptr<Circle> c = circle(0.05f, xz(10, 10));
    osg::Vec3f p = xz(10, 10), v(0, 0, -4);
    c->collide(xz(10, 11), p, v);
    ASSERT_TRUE(finite(p));
    ASSERT_TRUE(finite(v));
    EXPECT_NEAR(10.0f, p.x(), 1e-5f);
    // With no radial direction at the centre, the point is pushed back towards its previous point:
    // 10 + 0.05 + 0.1 = 10.15.
    EXPECT_NEAR(10.15f, p.z(), 1e-5f);
    EXPECT_NEAR(0.0f, v.z(), 1e-5f);

    // Both points on the centre: still a finite answer.
    osg::ref_ptr<Circle> tiny = circle(0.05f, xz(0, 0));
    p = xz(0, 0);
    v.set(1, 0, 1);
    tiny->collide(xz(0, 0), p, v);
    EXPECT_TRUE(finite(p));
    EXPECT_TRUE(finite(v));
    EXPECT_TRUE(finite(tiny->cameraOffset(xz(0, 0))));
}

TEST(CircleShape, CameraPushFallsFromFortyToNothingAt120)
{
    osg::ref_ptr<Circle> c = circle(10.0f);
    // The push is 40 times (1 - d/120) squared, where d is the distance to the circle's line. At x
    // 70, d is 60, giving 40 × 0.25 = 10, pointing away from the centre.
    osg::Vec3f outside = c->cameraOffset(xz(70, 0));
    EXPECT_NEAR(40.0f * 0.25f, outside.x(), 1e-4f) << "away from the centre";
    EXPECT_FLOAT_EQ(0.0f, outside.y());
    osg::Vec3f inside = c->cameraOffset(xz(0, 4));
    const float f = (-6.0f / 120.0f + 1.0f);
    // Inside the circle at distance 4 from the centre, d is 6, and the push points towards the
    // centre.
    EXPECT_NEAR(-40.0f * f * f, inside.z(), 1e-4f) << "towards the centre";
    EXPECT_EQ(osg::Vec3f(), c->cameraOffset(xz(130, 0)));
    EXPECT_EQ(osg::Vec3f(), c->cameraOffset(xz(10, 0))) << "on the line";
    EXPECT_FLOAT_EQ(10.0f, c->distanceToPoint(xz(0, 20)));
}

TEST(SegmentShape, EndPointsFollowPositionYawAndLength)
{
    osg::ref_ptr<Segment> s = segment(40.0f, 0.0f, xz(100, 30));
    // At yaw 0, the end points lie half the length either side of the position along x.
    EXPECT_EQ(xz(80, 30), s->getA());
    EXPECT_EQ(xz(120, 30), s->getB());
    osg::ref_ptr<Segment> turned = segment(40.0f, 90.0f, xz(0, 0));
    EXPECT_NEAR(0.0f, turned->getA().x(), 1e-5f);
    EXPECT_NEAR(20.0f, turned->getA().z(), 1e-5f);
    EXPECT_NEAR(-20.0f, turned->getB().z(), 1e-5f);
    // Positive s is the +z side of a segment with yaw 0: a point coming
    // from above is kept above.
    osg::Vec3f p = xz(0, -0.05f), v(0, 0, -3);
    osg::ref_ptr<Segment> flat = segment(40.0f);
    flat->collide(xz(0, 5), p, v);
    // The point came from the +z side, so it is put back 0.1 above the line and its velocity into
    // the line is removed.
    EXPECT_NEAR(0.1f, p.z(), 1e-5f);
    EXPECT_NEAR(0.0f, v.z(), 1e-6f);
}

TEST(SegmentShape, CrossingAndContactOnlyWithinTheEnds)
{
    osg::ref_ptr<Segment> s = segment(40.0f);
    EXPECT_TRUE(s->isCrossing(xz(0, 1), xz(0, -1)));
    EXPECT_TRUE(s->isCrossing(xz(10, -1), xz(12, 0)));
    // The line is reached at x 25, which is beyond the end at 20, so the move does not count.
    EXPECT_FALSE(s->isCrossing(xz(25, 1), xz(25, -1))) << "the infinite line beyond an end";
    EXPECT_FALSE(s->isCrossing(xz(0, 1), xz(0, 0.5f)));

    EXPECT_TRUE(s->isContacting(xz(0, 0.05f), xz(3, 0.08f)));
    EXPECT_TRUE(s->isContacting(xz(0, 5), xz(0, -5)));
    // A start exactly 0.1 away is already outside the contact band.
    EXPECT_FALSE(s->isContacting(xz(0, 0.1f), xz(0, 3)));
    // Parallel inside the band: equal distances touch nothing.
    EXPECT_FALSE(s->isContacting(xz(-5, 0.05f), xz(5, 0.05f)));
    osg::Vec3f p = xz(5, 0.05f), v(10, 0, 0);
    s->collide(xz(-5, 0.05f), p, v);
    EXPECT_EQ(xz(5, 0.05f), p);
    EXPECT_EQ(osg::Vec3f(10, 0, 0), v);
}

TEST(SegmentShape, CollideEndsExactlyPointOneOnTheSideItCameFrom)
{
    osg::ref_ptr<Segment> s = segment(40.0f, 30.0f, xz(10, 10));
    // n is the normal on the negative side; at yaw 0 it would be (0,0,-1).
    const osg::Vec3f n(-std::sin(osg::DegreesToRadians(30.0f)), 0.0f, -std::cos(osg::DegreesToRadians(30.0f)));
    // Going through from the positive side.
    osg::Vec3f prev = xz(10, 10) - n * 2.0f, p = xz(10, 10) + n * 3.0f + osg::Vec3f(1, 0, 0), v = n * 20.0f;
    s->collide(prev, p, v);
    const float side = (p - xz(10, 10)) * -n;
    EXPECT_NEAR(0.1f, side, 1e-4f);
    EXPECT_NEAR(0.0f, v * n, 1e-4f);

    // A path with only one point beyond an end still counts.
    osg::ref_ptr<Segment> flat = segment(40.0f);
    p = xz(21, -2);
    v.set(0, 0, -5);
    // The start at x 19 is within the end at 20, so this path still collides.
    flat->collide(xz(19, 1), p, v);
    EXPECT_NEAR(0.1f, p.z(), 1e-5f);
    // Both beyond the same end: nothing.
    p = xz(22, -2);
    flat->collide(xz(21, 1), p, v);
    EXPECT_EQ(xz(22, -2), p);
}

TEST(SegmentShape, CameraPushIsZeroOnTheLineAndContinuousAroundTheEnds)
{
    osg::ref_ptr<Segment> s = segment(40.0f);
    EXPECT_EQ(osg::Vec3f(), s->cameraOffset(xz(0, 0)));
    // Just off the line the push is the full 40; its sign follows the side, and it is zero exactly
    // on the line.
    EXPECT_NEAR(40.0f, s->cameraOffset(xz(0, 1e-6f)).z(), 1e-3f);
    EXPECT_NEAR(40.0f * 0.25f, s->cameraOffset(xz(5, 60)).z(), 1e-4f);
    EXPECT_NEAR(-40.0f * 0.25f, s->cameraOffset(xz(5, -60)).z(), 1e-4f);
    EXPECT_EQ(osg::Vec3f(), s->cameraOffset(xz(0, 130)));
    // At x 150 the point is 130 from the end at 20, beyond 120, so there is no push.
    EXPECT_EQ(osg::Vec3f(), s->cameraOffset(xz(150, 10)));

    // Walk across the end at several heights: no jumps.
    for (float h : {5.0f, 30.0f, -20.0f})
    {
        osg::Vec3f last = s->cameraOffset(xz(15, h));
        // Steps of 0.05 across the end at x 20, each allowed less than 1 of change.
        for (float x = 15.0f; x < 40.0f; x += 0.05f)
        {
            const osg::Vec3f now = s->cameraOffset(xz(x, h));
            ASSERT_LT((now - last).length(), 1.0f) << "x " << x << " height " << h;
            last = now;
        }
    }
    EXPECT_NEAR(5.0f, s->distanceToPoint(xz(3, -5)), 1e-5f);
    // (3,-5) is 5 straight off the line, while (23,4) is measured to the end point (20,0): the
    // square root of 9 + 16 is 5.
    EXPECT_NEAR(5.0f, s->distanceToPoint(xz(23, 4)), 1e-5f);
}

TEST(SegmentShape, ASegmentWithoutLengthTouchesNothing)
{
    for (float length : {0.0f, -40.0f})
    {
        // A zero or negative length disables every test and the push, but distanceToPoint must
        // still return a finite number.
        osg::ref_ptr<Segment> s = segment(length, 45.0f, xz(0, 0));
        EXPECT_FALSE(s->isCrossing(xz(-5, -5), xz(5, 5)));
        EXPECT_FALSE(s->isContacting(xz(-5, -5), xz(5, 5)));
        osg::Vec3f p = xz(1, 1), v(1, 0, 1);
        s->collide(xz(-1, -1), p, v);
        EXPECT_EQ(xz(1, 1), p);
        EXPECT_EQ(osg::Vec3f(), s->cameraOffset(xz(3, 3)));
        EXPECT_TRUE(std::isfinite(s->distanceToPoint(xz(3, 3))));
    }
}

TEST(ShapeFields, RadiusOrLengthThenAnOptionalText)
{
    osg::ref_ptr<Circle> c = new Circle;
    std::stringstream full(" 12.5 {level2.qvl}");
    EXPECT_TRUE(c->readSpecific(full));
    EXPECT_FLOAT_EQ(12.5f, c->getRadius());
    EXPECT_EQ("level2.qvl", c->getText());

    std::stringstream bare(" 7");
    EXPECT_TRUE(c->readSpecific(bare));
    EXPECT_FLOAT_EQ(7.0f, c->getRadius());
    EXPECT_EQ("", c->getText());

    // A missing number fails, and the pooled shape gets the default size at
    // its own place rather than the last level's.
    c->mPos = xz(300, 40);
    std::stringstream broken(" {x}");
    EXPECT_FALSE(c->readSpecific(broken));
    // After a failed read the radius is the default 10, and the matrix is placed at the shape's
    // own position rather than a leftover one.
    EXPECT_FLOAT_EQ(10.0f, c->getRadius());
    EXPECT_EQ(osg::Vec3d(300, 0, 40), c->getMatrix().getTrans());

    osg::ref_ptr<Segment> s = new Segment;
    s->mLength = 99.0f;
    s->reset();
    // Reset restores the default length of 40, whatever it was before.
    EXPECT_FLOAT_EQ(40.0f, s->getLength());
    s->mPos = xz(50, 0);
    std::stringstream noLength("abc");
    EXPECT_FALSE(s->readSpecific(noLength));
    // After a failed read the default length 40 is placed around x 50, giving ends at 30 and 70.
    EXPECT_EQ(xz(30, 0), s->getA());
    EXPECT_EQ(xz(70, 0), s->getB());

    // What is written reads back the same.
    const std::string path = ::testing::TempDir() + "shape_fields.txt";
    {
        std::ofstream out(path);
        s->mLength = 25.0f;
        s->mText = "next.qvl";
        EXPECT_TRUE(s->writeSpecific(out));
    }
    std::ifstream in(path);
    std::stringstream back;
    back << in.rdbuf();
    // The written fields start with a space and keep the text in braces, which readSpecific
    // accepts back.
    EXPECT_EQ(" 25 {next.qvl}", back.str());
    osg::ref_ptr<Segment> copy = new Segment;
    EXPECT_TRUE(copy->readSpecific(back));
    EXPECT_FLOAT_EQ(25.0f, copy->getLength());
    EXPECT_EQ("next.qvl", copy->getText());
}

TEST(ShapeDrawing, OnlyExitsAreDrawnWithTheFinishLineRepeatedRoundTheRing)
{
    osg::ref_ptr<Circle> wall = circle(10.0f);
    wall->mFlags |= SHAPE_SOLID;
    wall->buildGeometry();
    // A solid circle without the exit flag gets node mask 0, so it is not drawn.
    EXPECT_EQ(0u, wall->getNodeMask());

    osg::ref_ptr<Circle> exit = circle(10.0f);
    exit->mFlags |= SHAPE_EXIT;
    exit->buildGeometry();
    EXPECT_EQ(0x10000000u, exit->getNodeMask());
    ASSERT_EQ(1u, exit->mGeometry->getNumPrimitiveSets());
    // The ring uses 128 vertex pairs, giving 256 indices.
    EXPECT_EQ(256u, exit->mGeometry->getPrimitiveSet(0)->getNumIndices());
    EXPECT_FLOAT_EQ(15.0f, (*exit->mTexCoords)[254].x()) << "vertex pair 127 closes the ring";
    EXPECT_FLOAT_EQ(1.0f, (*exit->mTexCoords)[255].y());
    // The ring spans 2 on either side of the radius: 8 on the inside and 12 on the outside.
    EXPECT_NEAR(8.0f, (*exit->mVertices)[0].x(), 1e-5f);
    EXPECT_NEAR(12.0f, (*exit->mVertices)[1].x(), 1e-5f);

    osg::ref_ptr<Segment> line = segment(40.0f);
    line->mFlags |= SHAPE_EXIT;
    line->buildGeometry();
    EXPECT_EQ(0x10000000u, line->getNodeMask());
    // The strip also spans 2 on either side of the line, from (-20, +2) to (20, -2).
    EXPECT_EQ(xz(-20, 2), (*line->mVertices)[0]);
    EXPECT_EQ(xz(20, -2), (*line->mVertices)[3]);
    EXPECT_FLOAT_EQ(10.0f, (*line->mTexCoords)[2].x());
}
