#pragma once
// The ship's guided missile: flies with a flame, a smoke trail and an engine
// sound, steers toward the laser sight's target or the nearest one ahead,
// and explodes on its first damaging contact, when shot down or after 20 s.
#include <osg/Group>

#include "core/Connection.h"
#include "core/Entity.h"

class JetFire;
class ParticleSystem;

class Missile : public Entity
{
public:
    Missile();

    // --- Entity slots
    Asset::Id getType() override { return Asset::MISSILE; }
    void update() override;
    void damage(float amount, osg::Vec3f position, osg::Vec3f direction, Entity* source) override;
    float getMass() override { return 0.25f; }

    // Starts a missile taken from the pool: `target` is the laser sight's
    // entity or null, `heading` in degrees (0 along +z, 90 along +x).
    void init(Entity* owner, Entity* target, unsigned int playerIndex, unsigned int hitMask, osg::Vec3f position,
              osg::Vec3f velocity, float heading);
    // Explodes and removes the missile; the blast is credited to the shooter.
    void die(Entity* source);

    osg::ref_ptr<osg::Group> mModelGroup;
    osg::ref_ptr<JetFire> mFlame;
    float mLifeTime;
    ParticleSystem* mSmokeSystem;
    float mSmokeTime;
    int mPuffCount;
    Connection mSoundLink;
    int mCollideMask;
    int mTargetMask;
    Entity* mTarget;
    float mHeading;

protected:
    ~Missile() override;
};
