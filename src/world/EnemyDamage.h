#pragma once
// What the enemies share. The damage-and-death rule of the shootable enemies (cannon, flybot,
// thumper): hits smoke and flash, the killing hit removes the body and blows
// it up with debris. Points and tokens are Entity::damageIfExtant's business.
#include <cstdlib>

#include <osg/Geode>
#include <osg/Vec3f>
#include <osg/Vec4f>

class Entity;

// A number in [0, 1] from rand(), as the enemies' wander and flicker use.
inline float random01()
{
    return static_cast<float>(rand()) * 4.656613e-10f;
}

// Unit vector, or the vector unchanged when it has no length.
inline osg::Vec3f unitOrSame(const osg::Vec3f& v)
{
    const float len = v.length();
    return len > 0.0f ? v / len : v;
}

// The glowing square of the enemies' shots (xenoblast, seeker): the light
// image on a quad of the given half size, tinted by `colour`, blended
// premultiplied without writing depth.
osg::Geode* buildGlowQuad(float halfSize, const osg::Vec4f& colour);

// `reference` is the enemy's full health (what its damage smoke is measured
// against), `explosionSize` the scale of the blast on death.
void applyEnemyDamage(Entity* enemy, float amount, const osg::Vec3f& hitPoint, const osg::Vec3f& hitDirection,
                      Entity* source, float reference, float explosionSize);
