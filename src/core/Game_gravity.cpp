// Planar or radial gravity and which way is up for ships and cameras.
// Angles are measured in the x-z plane by atan2(x, z): 0 is +z, 90 is +x.
#include "core/Game.h"

#include <cmath>

namespace
{
const int kRadialGravity = 1;
const double kRadToDeg = 57.29577951308232;
} // namespace

osg::Vec3f Game::getGravityAccel(const osg::Vec3f& p) const
{
    if (mGravityMode != kRadialGravity)
        return osg::Vec3f(0.0f, 0.0f, mGravityAccel);
    const float r = p.length();
    // Inside radius 100 the pull falls linearly to nothing at the centre.
    if (r < 100.0f)
        return p * (mGravityAccel / 100.0f);
    return p / r * mGravityAccel;
}

osg::Vec3f Game::getGravityUpVector(const osg::Vec3f& p) const
{
    if (mGravityMode != kRadialGravity)
        return osg::Vec3f(0.0f, 0.0f, mGravityAccel > 0.0f ? -1.0f : 1.0f);
    if (p.x() == 0.0f && p.z() == 0.0f)
        return osg::Vec3f(0.0f, 0.0f, 1.0f);
    osg::Vec3f up = p;
    if (up.length() > 0.0f)
        up.normalize();
    return mGravityAccel > 0.0f ? -up : up;
}

osg::Vec3f Game::getCameraUpVector(const osg::Vec3f& p) const
{
    if (mGravityMode != kRadialGravity || (p.x() == 0.0f && p.z() == 0.0f))
        return osg::Vec3f(0.0f, 0.0f, 1.0f);
    osg::Vec3f up = p;
    if (up.length() > 0.0f)
        up.normalize();
    return up;
}

float Game::getGravityUpAngle(const osg::Vec3f& p) const
{
    if (mGravityMode != kRadialGravity)
        return mGravityAccel > 0.0f ? 180.0f : 0.0f;
    if (p.x() == 0.0f && p.z() == 0.0f)
        return 0.0f;
    const double sign = mGravityAccel > 0.0f ? -1.0 : 1.0;
    return static_cast<float>(std::atan2(sign * p.x(), sign * p.z()) * kRadToDeg);
}

float Game::getCameraUpAngle(const osg::Vec3f& p) const
{
    if (mGravityMode != kRadialGravity || (p.x() == 0.0f && p.z() == 0.0f))
        return 0.0f;
    return static_cast<float>(std::atan2(double(p.x()), double(p.z())) * kRadToDeg);
}

void Game::teleport(Entity*, osg::Vec3f&, osg::Vec3f&, float&, float)
{
}

void Game::pushFlipDoor(Entity*, osg::Vec2f&, osg::Vec2f&)
{
}
