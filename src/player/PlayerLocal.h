#pragma once
// Helpers shared by the ship's projectiles and pickups inside the player
// subsystem: random draws, the glowing quad of the small projectiles,
// steering toward a target and the frame-motion bookkeeping of movers.
#include <cstdlib>

#include <osg/Geode>
#include <osg/Vec3f>
#include <osg/Vec4f>

class Connection;
class Entity;
class ParticleSystem;
namespace qv { class Light; }

namespace player
{
// A uniform draw in [0, 1) from rand(), so tests can fix the sequence with srand.
inline float random01()
{
    return static_cast<float>(rand()) / (static_cast<float>(RAND_MAX) + 1.0f);
}

// A flat square of two triangles in the x-z plane (corners at -1 and +1),
// drawn additively with the "light" image and program, without depth writes.
osg::Geode* makeLightQuad();

// Copies the current transform into the previous one, so the frame's motion
// (point velocities) is measured from here.
void storePreviousMatrix(Entity* e);

// The homing step of the small projectiles: searches for a target ahead
// (range 80, outside both turning circles) when the retarget timer has run
// out or the target left play, then turns the velocity toward it by at most
// `rate` radians per second. The speed does not change.
void homeOnTarget(Entity* self, Entity*& target, float& retargetTimer, float rate, int targetMask);

// Refreshes the pooled light linked through `link`, taking one from the
// pool when none is linked: position and range, colour, remaining life and
// fade rate. An owner that stops calling this lets the light die out.
// Returns the light, or null when none could be had.
qv::Light* refreshLight(Connection& link, const osg::Vec4f& positionAndRange, const osg::Vec3f& colour,
                        float lifetime, float fadeRate);

// A bolt or thermite round hit for `amount`: with its health spent it
// bursts in its player's colour and is gone, otherwise it bounced and
// gives a small flash and a quiet ping.
void shotDamaged(Entity* shot, float amount, const osg::Vec4f& colour);

// The particle manager's system with that index (-1: the least loaded);
// null while there is no particle manager.
ParticleSystem* particleSystem(int index);
// The particle manager's last system, or null.
ParticleSystem* lastParticleSystem();
} // namespace player
