#include "world/Circle.h"

#include <cmath>

#include "core/utility.h"

Circle::Circle()
    : mRadius(10.0f), mVertices(new osg::Vec3Array(256)), mTexCoords(new osg::Vec2Array(256)),
      mGeometry(new osg::Geometry), mGeode(new osg::Geode)
{
    mGeometry->setVertexArray(mVertices.get());
    mGeometry->setTexCoordArray(0, mTexCoords.get());
    mGeode->addDrawable(mGeometry.get());
    addChild(mGeode.get());
    updateMatrix();
}

Circle::~Circle() = default;

bool Circle::writeSpecific(std::ofstream& out)
{
    out << " " << mRadius << " {" << mText << "}";
    return out.good();
}

bool Circle::readSpecific(std::stringstream& in)
{
    float radius = 0.0f;
    in >> radius;
    std::string text;
    readBetween(in, text, '{', '}');
    if (in.fail())
        return false;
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

bool Circle::isContacting(const osg::Vec3f&, const osg::Vec3f&)
{
    return false;
}

bool Circle::isCrossing(const osg::Vec3f&, const osg::Vec3f&)
{
    return false;
}

void Circle::collide(const osg::Vec3f&, osg::Vec3f&, osg::Vec3f&)
{
}

float Circle::distanceToPoint(const osg::Vec3f& p)
{
    return std::fabs((p - mPos).length() - mRadius);
}

osg::Vec3f Circle::cameraOffset(const osg::Vec3f&)
{
    return osg::Vec3f();
}

void Circle::buildGeometry()
{
}
