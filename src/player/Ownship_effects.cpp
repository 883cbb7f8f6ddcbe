// The ship's effects that borrow from the shared pools: particles for
// sparks, dust and the explosion, forces for the exhaust wash and swirls,
// and the thrust light. A pool with nothing free skips the effect.
#include "player/Ownship.h"

#include <algorithm>
#include <cstdlib>

#include "audio/SoundManager.h"
#include "core/Force.h"
#include "core/ForceManager.h"
#include "core/Globals.h"
#include "player/PlayerLocal.h"
#include "render/ParticleManager.h"
#include "render/ParticleSystem.h"

namespace
{
// Returns a value in [0, 1] with both ends reachable, since rand() can return 0 and RAND_MAX.
float random01()
{
    return static_cast<float>(rand()) / static_cast<float>(RAND_MAX);
}
} // namespace

// Asks the particle manager for system -1 only while nothing is cached; update clears
// mEffectSystem after a frame whose damage effects ran, so the next call fetches it afresh. With
// no manager it returns null without caching, and a later call retries.
ParticleSystem* Ownship::effectSystem()
{
    if (!mEffectSystem && gParticleManager)
        mEffectSystem = gParticleManager->getParticleSystem(-1);
    return mEffectSystem;
}

void Ownship::emitDamageSpark()
{
    osg::Vec3f d(2.0f * random01() - 1.0f, 2.0f * random01() - 1.0f, 2.0f * random01() - 1.0f);
    // normalize returns the old length, so the rare all-zero draw falls back to straight up
    // instead of leaving a zero direction.
    if (d.normalize() == 0.0f)
        d.set(0.0f, 0.0f, 1.0f);
    const osg::Vec3f o = d * 3.0f;
    const osg::Vec3f position = mPos + o;
    // The spark starts 3 units out along the direction and flies outward at up to 60 units per
    // second (the offset of 3 times up to 20), on top of the ship's velocity.
    const osg::Vec3f velocity = mVel + o * (20.0f * random01());
    if (ParticleSystem* system = effectSystem())
        system->sparkParticle(0.5f + 0.5f * random01(), 0.3f + 0.5f * random01(), position, velocity,
                              osg::Vec4f(1.0f, 1.0f, 0.5f, 1.0f));
    if (gSoundManager)
        gSoundManager->play("spark", 0.15f + 0.15f * random01(), position, velocity, 175.0f, 3.0f, 0.0f);
}

void Ownship::emitDust(const osg::Vec3f& point, const osg::Vec3f& normal, float distance)
{
    // At most one puff a frame, more often the closer the ground.
    mDustAccumulator += 50.0f / std::max(1.0f, distance) * gFrameTime;
    // The accumulator gains 50/distance per second and loses one frame's time per puff, so puffs
    // come every frame up to distance 50 and about every other frame at distance 100.
    if (mDustAccumulator <= 0.0f)
        return;
    const osg::Vec3f r(10.0f * random01() - 5.0f, 10.0f * random01() - 5.0f, 10.0f * random01() - 5.0f);
    // Removing the normal component keeps the random offset in the surface plane, which needs a
    // unit normal; the same vector is the puff's velocity, so dust spreads along the ground.
    const osg::Vec3f along = r - normal * (normal * r);
    if (ParticleSystem* system = effectSystem())
        system->smokeParticle(2.0f + 2.0f * random01(), 7.0f + 3.0f * random01(), point + along, along,
                              osg::Vec4f(0.7f, 0.6f, 0.5f, 1.0f));
    mDustAccumulator -= gFrameTime;
}

void Ownship::setThrustLight(const osg::Vec3f& position)
{
    // A warm glow behind the working nozzles; it dies within 0.2 s once the
    // controls are let go.
    player::refreshLight(mThrustLightLink, osg::Vec4f(position, 25.0f), osg::Vec3f(1.0f, 0.7f, 0.4f), 0.2f, 5.0f);
}

void Ownship::applyWash(const osg::Vec3f& point, const osg::Vec3f& normal, const osg::Vec3f& pointVelocity,
                        float distance)
{
    if (!gForceManager)
        return;
    if (mWashForceLink.getPeers().empty() && !gForceManager->getForce(&mWashForceLink))
        return;
    Force* force = static_cast<Force*>(mWashForceLink.getPeers()[0]);
    // Only the ship's motion into or out of the surface is removed; a ship moving straight at a
    // still wall gives zero drift.
    const osg::Vec3f drift = mVel + pointVelocity - normal * (normal * mVel);
    // The fifth argument falls with distance: 30 at contact, 7.5 at the wash ray's 30-unit reach.
    force->initPlane(point, normal, drift, 10.0f, 30.0f - 0.75f * distance, 0.0f, 2.25f);
    if (gParticleManager)
        gParticleManager->assignForce(force);
}

void Ownship::startSwirl(bool spinRing, const osg::Vec3f& axis, float radius, float strength, float rampUp)
{
    // Unlike the wash, a swirl keeps no link, so each call takes a fresh force from the pool.
    Force* force = gForceManager ? gForceManager->getForce() : nullptr;
    if (!force)
        return;
    if (spinRing)
        force->initSpinRing(mPos, axis, mVel / 2.0f, radius, strength, rampUp, 2.0f);
    else
        force->initSpin(mPos, axis, mVel / 2.0f, radius, strength, rampUp, 2.0f);
    if (gParticleManager)
        gParticleManager->assignForce(force);
}

void Ownship::explode()
{
    if (!gParticleManager)
        return;
    if (ParticleSystem* system = gParticleManager->getParticleSystem(-1))
        system->simpleExplosion(175, 120.0f, mPos, mVel);
}
