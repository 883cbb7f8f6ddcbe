/*
 * A straight barrier in the x-z plane, centred on mPos, turned by mYaw degrees and mLength long,
 * which moving points collide with, which tells whether a move touches or crosses it and how far a
 * point is from it, which pushes the camera aside near it, and which is drawn as a textured strip
 * only when it is an exit. updateMatrix and buildGeometry recompute the end points mA and mB that
 * the queries read, so after a change of place, yaw or length one of them must run first. side and
 * along turn a point into a signed distance from the line and a distance from mA along it and
 * divide by the length, so each of the five queries checks isDegenerate before using them.
 */
#include "world/Segment.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "core/utility.h"

namespace
{
const float kDefaultLength = 40.0f;
// Half the thickness used by contact and collision: collide leaves points 0.1 off the line.
const float kBand = 0.1f;
// How far from the line, and past each end, cameraOffset still pushes; kCameraPush is the push
// right at the line.
const float kCameraReach = 120.0f;
const float kCameraPush = 40.0f;
const double kDegToRad = 0.017453292519943295;
const float kPi = 3.14159265f;
} // namespace

Segment::Segment()
    : mLength(kDefaultLength), mVertices(new osg::Vec3Array(4)), mTexCoords(new osg::Vec2Array(4)),
      mGeometry(new osg::Geometry), mGeode(new osg::Geode)
{
    // buildGeometry rewrites the four vertices in place, so no display list may keep an old shape.
    mGeometry->setUseDisplayList(false);
    mGeometry->setVertexArray(mVertices.get());
    mGeometry->setTexCoordArray(0, mTexCoords.get());
    mGeode->addDrawable(mGeometry.get());
    setupShapeState(mGeode.get());
    addChild(mGeode.get());
    updateMatrix();
    buildGeometry();
}

Segment::~Segment() = default;

void Segment::reset()
{
    qv::Shape::reset();
    // A pooled segment must not keep the previous level's length.
    mLength = kDefaultLength;
}

bool Segment::writeSpecific(std::ofstream& out)
{
    // Read back by readSpecific: the length, then the text between braces.
    out << " " << mLength << " {" << mText << "}";
    return out.good();
}

bool Segment::readSpecific(std::stringstream& in)
{
    float length = 0.0f;
    in >> length;
    std::string text;
    readBetween(in, text, '{', '}');
    if (in.fail())
    {
        // Still placed by the level reader: it gets the default length at
        // its own place, not the end points of whatever it was before.
        std::cout << "Segment::readSpecific - could not read length" << std::endl;
        mLength = kDefaultLength;
        updateMatrix();
        buildGeometry();
        return false;
    }
    mLength = length;
    mText = text;
    // A length of 0 or less is kept and only logged, and the read still reports success.
    if (isDegenerate())
        std::cout << "Segment::readSpecific - length " << length << " is not above 0; the segment does nothing"
                  << std::endl;
    updateMatrix();
    buildGeometry();
    return true;
}

void Segment::computeEndPoints()
{
    // The ends lie half the length either side of mPos along (cos yaw, -sin yaw), both at y 0: yaw
    // 0, length 40 at the origin gives mA (-20,0,0) and mB (20,0,0); yaw 90 gives mA (0,0,20) and
    // mB (0,0,-20).
    const double a = mYaw * kDegToRad;
    const float h = mLength * 0.5f;
    const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
    mA.set(mPos.x() - h * c, 0.0f, mPos.z() + h * s);
    mB.set(mPos.x() + h * c, 0.0f, mPos.z() - h * s);
}

void Segment::updateMatrix()
{
    // The strip is built in world coordinates.
    setMatrix(osg::Matrix::identity());
    computeEndPoints();
}

float Segment::side(const osg::Vec3f& p) const
{
    const float dx = mB.x() - mA.x(), dz = mB.z() - mA.z();
    // Signed distance from the line through mA and mB, positive toward the normal (-dz, dx) /
    // length; with yaw 0 it is just the point's z.
    return (-dz * (p.x() - mA.x()) + dx * (p.z() - mA.z())) / mLength;
}

float Segment::along(const osg::Vec3f& p) const
{
    const float dx = mB.x() - mA.x(), dz = mB.z() - mA.z();
    // Distance from mA toward mB along the segment: 0 at mA, mLength at mB, negative before mA.
    // With yaw 0 and length 40 at the origin, x = 5 gives 25.
    return (dx * (p.x() - mA.x()) + dz * (p.z() - mA.z())) / mLength;
}

float Segment::meetingPoint(float sA, float sB, const osg::Vec3f& a, const osg::Vec3f& b) const
{
    const float tA = along(a), tB = along(b);
    // Where the straight move from a to b reaches side 0, as a distance along the segment: sides
    // -2 and 2 give the fraction 0.5, the midpoint of the two along values. Callers rule out sA ==
    // sB first.
    return tA + (tB - tA) * (-sA / (sB - sA));
}

bool Segment::isContacting(const osg::Vec3f& a, const osg::Vec3f& b)
{
    if (isDegenerate())
        return false;
    const float sA = side(a), sB = side(b);
    // Contact only needs the move to reach the 0.1 band round the line, not to cross it; staying
    // beyond the band on one side, or keeping the same side value, does not count.
    if ((sA < -kBand && sB < -kBand) || (sA >= kBand && sB >= kBand) || sA == sB)
        return false;
    const float t = meetingPoint(sA, sB, a, b);
    return t >= 0.0f && t <= mLength;
}

bool Segment::isCrossing(const osg::Vec3f& a, const osg::Vec3f& b)
{
    if (isDegenerate())
        return false;
    const float sA = side(a), sB = side(b);
    // A side of exactly 0 counts as the positive side, so a move from side -1 to 0 crosses, but
    // one from 0 to 1 does not.
    if ((sA < 0.0f && sB < 0.0f) || (sA >= 0.0f && sB >= 0.0f) || sA == sB)
        return false;
    const float t = meetingPoint(sA, sB, a, b);
    return t >= 0.0f && t <= mLength;
}

void Segment::collide(const osg::Vec3f& previous, osg::Vec3f& position, osg::Vec3f& velocity)
{
    if (isDegenerate())
        return;
    const float sP = side(previous), sX = side(position);
    const float tP = along(previous), tX = along(position);
    // Quick outs: the move stays beyond the band on one side, stays past one end, or keeps the
    // same side value; the last also keeps k below from dividing by zero.
    if ((sP < -kBand && sX < -kBand) || (sP > kBand && sX > kBand))
        return;
    if ((tP < 0.0f && tX < 0.0f) || (tP > mLength && tX > mLength))
        return;
    if (sP == sX)
        return;

    const float dx = mB.x() - mA.x(), dz = mB.z() - mA.z();
    const osg::Vec3f n(-dz / mLength, 0.0f, dx / mLength);
    const osg::Vec3f move = position - previous;
    // Because side is linear, moveN equals sX - sP, which is why the shifts below land exactly on
    // the band's edge.
    const float moveN = move.x() * n.x() + move.z() * n.z();
    float k;
    bool fromNegative;
    // A start exactly on the line fits neither branch and is left alone; a point that ends inside
    // the band on its own side is also pushed to the edge. Example: sP -1, sX 0.5 gives moveN 1.5
    // and k 0.4, a shift of 0.6 against the normal, to side -0.1.
    if (sP < 0.0f && sX > -kBand)
    {
        k = (kBand + sX) / (sX - sP);
        fromNegative = true;
    }
    else if (sP > 0.0f && sX < kBand)
    {
        k = (sX - kBand) / (sX - sP);
        fromNegative = false;
    }
    else
    {
        return;
    }
    // The point ends exactly 0.1 on the side it came from; y is untouched.
    position.x() -= moveN * n.x() * k;
    position.z() -= moveN * n.z() * k;
    const float vn = velocity.x() * n.x() + velocity.z() * n.z();
    // Only the velocity part heading toward the far side is removed, so the point slides along the
    // segment; motion away from it is kept.
    if ((fromNegative && vn > 0.0f) || (!fromNegative && vn < 0.0f))
    {
        velocity.x() -= n.x() * vn;
        velocity.z() -= n.z() * vn;
    }
}

float Segment::distanceToPoint(const osg::Vec3f& p)
{
    if (isDegenerate())
    {
        // With no usable length, the distance from the centre in the x-z plane.
        const float dx = p.x() - mPos.x(), dz = p.z() - mPos.z();
        return std::sqrt(dx * dx + dz * dz);
    }
    const float s = side(p), t = along(p);
    // Past mA the nearest point is mA, past mB it is mB; in between it is the foot on the line,
    // |side| away.
    if (t < 0.0f)
        return std::sqrt(t * t + s * s);
    if (t >= mLength)
        return std::sqrt((t - mLength) * (t - mLength) + s * s);
    return std::fabs(s);
}

osg::Vec3f Segment::cameraOffset(const osg::Vec3f& p)
{
    if (isDegenerate())
        return osg::Vec3f();
    const float t = along(p);
    // No push from 120 or more before mA, or more than 120 past mB.
    if (t <= -kCameraReach || t > mLength + kCameraReach)
        return osg::Vec3f();

    const float s = side(p);
    float f = 0.0f;
    // The push is 40 at the line and falls off as a square to 0 at 120 away, pointing away from
    // the segment on the point's own side: side 60 gives q 0.5 and a push of 10. A side of exactly
    // 0 gets none.
    if (s > -kCameraReach && s < 0.0f)
    {
        const float q = s / kCameraReach + 1.0f;
        f = -kCameraPush * q * q;
    }
    else if (s > 0.0f && s < kCameraReach)
    {
        const float q = 1.0f - s / kCameraReach;
        f = kCameraPush * q * q;
    }
    const float dx = mB.x() - mA.x(), dz = mB.z() - mA.z();
    const osg::Vec3f sidePush = osg::Vec3f(-dz / mLength, 0.0f, dx / mLength) * f;
    if (t >= 0.0f && t <= mLength)
        return sidePush;

    // Beyond an end the push turns to point away from the end point; the
    // cosine blend keeps it continuous where the two meet.
    const osg::Vec3f& end = t >= mLength ? mB : mA;
    osg::Vec3f w(p.x() - end.x(), 0.0f, p.z() - end.z());
    const float g = w.length();
    if (g > 0.0f)
        w /= g;
    osg::Vec3f endPush;
    if (g < kCameraReach)
    {
        // The same square falloff as the side push, measured from the end point.
        const float q = 1.0f - g / kCameraReach;
        endPush = w * (kCameraPush * q * q);
    }
    // o is how far past the end, m the distance from the line but at least 0.1. Example: side 20
    // and 10 past the end give e = (1 - cos(pi / 2)) / 2 = 0.5, half of each push; from 20 past
    // on, only the end push is left.
    const float o = t < 0.0f ? -t : t - mLength;
    const float m = std::max(std::fabs(s), kBand);
    if (o >= m)
        return endPush;
    const float e = (1.0f - std::cos(kPi * o / m)) * 0.5f;
    return sidePush * (1.0f - e) + endPush * e;
}

void Segment::buildGeometry()
{
    computeEndPoints();
    mGeometry->removePrimitiveSet(0, mGeometry->getNumPrimitiveSets());
    // Only exits are drawn; any other segment is hidden by a node mask of 0, while its queries
    // keep working.
    if (!isFlagSet(SHAPE_EXIT))
    {
        setNodeMask(0);
        mGeometry->dirtyBound();
        return;
    }

    const double a = mYaw * kDegToRad;
    // q is the unit normal of mA to mB, so the strip reaches 2 units either side of the segment.
    const osg::Vec3f q(static_cast<float>(std::sin(a)), 0.0f, static_cast<float>(std::cos(a)));
    (*mVertices)[0] = mA + q * 2.0f;
    (*mVertices)[1] = mA - q * 2.0f;
    (*mVertices)[2] = mB + q * 2.0f;
    (*mVertices)[3] = mB - q * 2.0f;
    (*mTexCoords)[0].set(0.0f, 1.0f);
    (*mTexCoords)[1].set(0.0f, 0.0f);
    (*mTexCoords)[2].set(mLength * 0.25f, 1.0f);
    (*mTexCoords)[3].set(mLength * 0.25f, 0.0f);
    // The u coordinate runs to a quarter of the length, one unit per 4 world units, so a length of
    // 40 gives u from 0 to 10; the arrays were changed in place, hence the dirty calls.
    mVertices->dirty();
    mTexCoords->dirty();
    mGeometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLE_STRIP, 0, 4));
    mGeometry->dirtyBound();
    showAsExit(mGeode.get());
}
