/*
 * A ring-shaped boundary of radius mRadius around the entity position, in the x-z plane. The
 * contact and crossing tests compare squared XZ distances with the radius, or with a band 0.1
 * either side of it. collide pushes a point that came from one side back to the edge of that band
 * and removes the part of the velocity heading across. cameraOffset pulls the camera toward the
 * centre inside the ring and away from it outside, within 120 units of the edge. Only exit circles
 * build a drawn ring; level lines store the radius and a braced text.
 */
#include "world/Circle.h"

#include <cmath>
#include <iostream>


#include "core/utility.h"

namespace
{
// Used when the level line gives no radius, and on every reset.
const float kDefaultRadius = 10.0f;
// Half-width of the band around the ring that contact and collision use.
const float kBand = 0.1f;
// Distance from the ring, either side, over which the camera offset acts.
const float kCameraReach = 120.0f;
// Largest camera offset, reached right at the ring.
const float kCameraPush = 40.0f;

// Height is ignored, so the ring acts as an endless cylinder.
float distanceXZ2(const osg::Vec3f& p, const osg::Vec3f& c)
{
    const float dx = p.x() - c.x(), dz = p.z() - c.z();
    return dx * dx + dz * dz;
}
} // namespace

Circle::Circle()
    : mRadius(kDefaultRadius), mVertices(new osg::Vec3Array(256)), mTexCoords(new osg::Vec2Array(256)),
      mGeometry(new osg::Geometry), mGeode(new osg::Geode)
{
    // Display lists are off because buildGeometry rewrites the arrays in place.
    mGeometry->setUseDisplayList(false);
    mGeometry->setVertexArray(mVertices.get());
    mGeometry->setTexCoordArray(0, mTexCoords.get());
    mGeode->addDrawable(mGeometry.get());
    setupShapeState(mGeode.get());
    addChild(mGeode.get());
    // The node matrix is only a translation to mPos, so the ring vertices are built around the
    // origin.
    updateMatrix();
    buildGeometry();
}

Circle::~Circle() = default;

void Circle::reset()
{
    qv::Shape::reset();
    // A pooled circle must not keep the previous level's size.
    mRadius = kDefaultRadius;
}

bool Circle::writeSpecific(std::ofstream& out)
{
    // The written form is " radius {text}", which readSpecific reads back.
    out << " " << mRadius << " {" << mText << "}";
    return out.good();
}

bool Circle::readSpecific(std::stringstream& in)
{
    float radius = 0.0f;
    in >> radius;
    std::string text;
    readBetween(in, text, '{', '}');
    // A single check covers both the number and the braced text.
    if (in.fail())
    {
        // Still placed by the level reader: give it the default size here
        // rather than whatever the pooled object held before.
        std::cout << "Circle::readSpecific - could not read radius" << std::endl;
        mRadius = kDefaultRadius;
        updateMatrix();
        buildGeometry();
        return false;
    }
    mRadius = radius;
    mText = text;
    updateMatrix();
    buildGeometry();
    return true;
}

void Circle::updateMatrix()
{
    setMatrix(osg::Matrix::translate(mPos));
}

bool Circle::isContacting(const osg::Vec3f& a, const osg::Vec3f& b)
{
    // With radius 10, inner is 98.01 and outer 102.01. Endpoints at distances 5 and 9.95 (squared
    // 25 and 99) count as contact, while two endpoints both at 5, or both at 20, do not.
    const float dA2 = distanceXZ2(a, mPos), dB2 = distanceXZ2(b, mPos);
    const float inner = (mRadius - kBand) * (mRadius - kBand);
    const float outer = (mRadius + kBand) * (mRadius + kBand);
    return (dA2 < outer && dB2 >= inner) || (dA2 >= inner && dB2 < outer);
}

bool Circle::isCrossing(const osg::Vec3f& a, const osg::Vec3f& b)
{
    const float dA2 = distanceXZ2(a, mPos), dB2 = distanceXZ2(b, mPos);
    const float r2 = mRadius * mRadius;
    // True only when exactly one endpoint is strictly inside the radius; an endpoint exactly on it
    // counts as outside.
    return (dA2 < r2 && dB2 >= r2) || (dA2 >= r2 && dB2 < r2);
}

void Circle::collide(const osg::Vec3f& previous, osg::Vec3f& position, osg::Vec3f& velocity)
{
    const float dP = std::sqrt(distanceXZ2(previous, mPos));
    const float dX = std::sqrt(distanceXZ2(position, mPos));
    float target;
    bool fromInside;
    // A previous point exactly on the radius fits neither case, so the position is left unchanged.
    if (dP < mRadius && dX > mRadius - kBand)
    {
        target = mRadius - kBand;
        fromInside = true;
    }
    else if (dP > mRadius && dX < mRadius + kBand)
    {
        target = mRadius + kBand;
        fromInside = false;
    }
    else
    {
        return;
    }

    const osg::Vec3f old = position;
    if (dX > 1e-6f)
    {
        // Scales the offset from the centre so that its XZ distance becomes target.
        position = mPos + (position - mPos) * (target / dX);
    }
    else
    {
        // A point exactly on the centre has no direction of its own: push it
        // back the way it came (or straight up when that is the centre too).
        osg::Vec3f d(previous.x() - mPos.x(), 0.0f, previous.z() - mPos.z());
        if (d.normalize() < 1e-6f)
            d.set(0.0f, 0.0f, 1.0f);
        position.x() = mPos.x() + d.x() * target;
        position.z() = mPos.z() + d.z() * target;
    }

    // The normal is the direction from the centre to the unclamped point.
    osg::Vec3f u = old - mPos;
    if (u.normalize() < 1e-6f)
    {
        u = position - mPos;
        u.normalize();
    }
    const float vu = velocity * u;
    // Only motion heading across the ring is removed (outward for a point from inside, inward for
    // one from outside); motion along the ring is kept.
    if ((fromInside && vu > 0.0f) || (!fromInside && vu < 0.0f))
        velocity -= u * vu;
}

float Circle::distanceToPoint(const osg::Vec3f& p)
{
    // Unsigned distance to the ring: with radius 10, a point at distance 7 or 13 gives 3.
    return std::fabs((p - mPos).length() - mRadius);
}

osg::Vec3f Circle::cameraOffset(const osg::Vec3f& p)
{
    // v points from p to the centre; only its x and z parts are divided by the length and then
    // used.
    osg::Vec3f v = mPos - p;
    const float e = v.length();
    if (e > 0.0f)
    {
        v.x() /= e;
        v.z() /= e;
    }
    // d is negative inside the ring.
    const float d = e - mRadius;
    const osg::Vec3f flat(v.x(), 0.0f, v.z());
    if (d > -kCameraReach && d < 0.0f)
    {
        // f grows from 0 at 120 units inside to 1 at the ring. For example, d = -60 gives f = 0.5
        // and an offset of 10 toward the centre.
        const float f = d / kCameraReach + 1.0f;
        return flat * (kCameraPush * f * f);
    }
    if (d > 0.0f && d < kCameraReach)
    {
        // Outside the ring, the same falloff points away from the centre: d = 60 gives an offset
        // of 10 outward.
        const float f = 1.0f - d / kCameraReach;
        return flat * (-kCameraPush * f * f);
    }
    return osg::Vec3f();
}

void Circle::buildGeometry()
{
    // The old strip is always removed first, so a rebuild never stacks primitive sets.
    mGeometry->removePrimitiveSet(0, mGeometry->getNumPrimitiveSets());
    if (!isFlagSet(SHAPE_EXIT))
    {
        // A circle that is not an exit has no primitives and is hidden by node mask 0.
        setNodeMask(0);
        mGeometry->dirtyBound();
        return;
    }

    // The texture repeats a whole number of times round the ring, about
    // once every four units; vertex pair 127 closes the ring on pair 0.
    const float repeats = std::floor(6.2831855f * mRadius * 0.25f);
    // Radius 10 gives floor(62.83 * 0.25) = 15 repeats. Pair 127 is at angle 2π, the same place as
    // pair 0, so the ring closes.
    for (int i = 0; i < 128; ++i)
    {
        const float a = 6.2831855f * static_cast<float>(i) / 127.0f;
        const float c = std::cos(a), s = std::sin(a);
        // Even vertices are at radius − 2 with v = 0 and odd ones at radius + 2 with v = 1, giving
        // a strip 4 units wide.
        const float u = static_cast<float>(i) * repeats / 127.0f;
        (*mVertices)[2 * i].set((mRadius - 2.0f) * c, 0.0f, (mRadius - 2.0f) * s);
        (*mVertices)[2 * i + 1].set((mRadius + 2.0f) * c, 0.0f, (mRadius + 2.0f) * s);
        (*mTexCoords)[2 * i].set(u, 0.0f);
        (*mTexCoords)[2 * i + 1].set(u, 1.0f);
    }
    mVertices->dirty();
    mTexCoords->dirty();
    // 128 pairs fill all 256 entries of the arrays set up in the constructor.
    mGeometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLE_STRIP, 0, 256));
    mGeometry->dirtyBound();
    showAsExit(mGeode.get());
}
