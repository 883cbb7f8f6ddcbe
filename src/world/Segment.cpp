#include "world/Segment.h"

#include <cmath>

#include "core/utility.h"

Segment::Segment()
    : mLength(40.0f), mVertices(new osg::Vec3Array(4)), mTexCoords(new osg::Vec2Array(4)),
      mGeometry(new osg::Geometry), mGeode(new osg::Geode)
{
    mGeometry->setVertexArray(mVertices.get());
    mGeometry->setTexCoordArray(0, mTexCoords.get());
    mGeode->addDrawable(mGeometry.get());
    addChild(mGeode.get());
    updateMatrix();
}

Segment::~Segment() = default;

bool Segment::writeSpecific(std::ofstream& out)
{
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
        return false;
    mLength = length;
    mText = text;
    updateMatrix();
    buildGeometry();
    return true;
}

void Segment::computeEndPoints()
{
    const double a = mYaw * 0.017453292519943295;
    const float h = mLength * 0.5f;
    const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
    mA.set(mPos.x() - h * c, 0.0f, mPos.z() + h * s);
    mB.set(mPos.x() + h * c, 0.0f, mPos.z() - h * s);
}

void Segment::updateMatrix()
{
    setMatrix(osg::Matrix::identity());
    computeEndPoints();
}

bool Segment::isContacting(const osg::Vec3f&, const osg::Vec3f&)
{
    return false;
}

bool Segment::isCrossing(const osg::Vec3f&, const osg::Vec3f&)
{
    return false;
}

void Segment::collide(const osg::Vec3f&, osg::Vec3f&, osg::Vec3f&)
{
}

float Segment::distanceToPoint(const osg::Vec3f&)
{
    return 0.0f;
}

osg::Vec3f Segment::cameraOffset(const osg::Vec3f&)
{
    return osg::Vec3f();
}

void Segment::buildGeometry()
{
    computeEndPoints();
}
