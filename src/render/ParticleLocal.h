#pragma once
// Shared by the particle system, its recipes and the particle emitter: the
// game's uniform random numbers and the hand-off of effect lights to the
// light pool.
#include <cstdlib>

#include <osg/Vec3f>
#include <osg/Vec4f>

class Connection;
namespace osg { class Node; }

namespace particles
{
// Uniform in [0, 1), as everywhere in the game: rand() / 2^31.
inline float rnd() { return static_cast<float>(rand()) * 4.656613e-10f; }

// A random rotation in [0, 2 pi).
inline float randomAngle() { return rnd() * 6.2831855f; }

// Uniform in [-a, a] per component; the first draw gives z, the last x.
inline osg::Vec3f randomInBox(float a)
{
    const float z = 2.0f * a * rnd() - a;
    const float y = 2.0f * a * rnd() - a;
    const float x = 2.0f * a * rnd() - a;
    return osg::Vec3f(x, y, z);
}

// A free-running light that moves with `velocity` and fades out over its
// lifetime (an explosion's flash).
void flashLight(const osg::Vec4f& positionAndRange, const osg::Vec3f& color, float lifetime,
                const osg::Vec3f& flareColor, const osg::Vec3f& velocity);

// Keeps the owner's pooled light alive at a place with a colour, taking one
// from the pool when the owner holds none. A light that stops being
// refreshed runs out its lifetime and returns to the pool.
void refreshOwnedLight(Connection* owner, const osg::Vec4f& positionAndRange, const osg::Vec3f& color,
                       float lifetime, float fadeRate);
// Installs the particle light selection (and a first program) on a
// system's geode.
void setupLighting(osg::Node* geode);
} // namespace particles
