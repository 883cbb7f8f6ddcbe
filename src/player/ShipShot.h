#pragma once
// What the ship's ion bolts and thermite rounds share: a glowing quad in the
// shooter's colour, a life in seconds, homing on targets when the caller
// sets a rate, bounces while health lasts, and a first sweep for hits that
// starts at the shooter's centre.
#include <osg/Geode>
#include <osg/Material>

#include "core/Entity.h"

class ShipShot : public Entity
{
public:
    // --- Entity slots
    void damage(float amount, osg::Vec3f position, osg::Vec3f direction, Entity* source) override;
    float getMass() override { return 0.008f; }
    float getElasticity() override { return 1.0f; }

    unsigned int mPlayerIndex;
    osg::Vec3f mStartOffset;
    float mLifeTime;
    int mCollideMask;
    int mTargetMask;
    float mHomingRate;
    Entity* mTarget;
    float mRetargetTimer;

protected:
    // The quad and the four materials belong to the kind of shot and are
    // made by its first shot.
    ShipShot(osg::ref_ptr<osg::Geode>& geode, osg::ref_ptr<osg::Material> (&materials)[4],
             const osg::Vec4f (&colours)[4]);
    ~ShipShot() override;

    // Starts a shot taken from the pool: health for the given bounces, the
    // player's colour, no homing.
    void start(Entity* owner, int hitMask, int bounces, float hitDamage, const osg::Vec3f& position,
               const osg::Vec3f& shooterPosition, const osg::Vec3f& velocity, unsigned int playerIndex,
               float lifeTime);
    // One frame of flight with its sweep for hits. False once the shot's
    // life has run out and it has left the game.
    bool fly(float hitDamage);
    // A player index past the table (never given by the ship) takes the last colour.
    const osg::Vec4f& colour() const { return mColours[mPlayerIndex < 4 ? mPlayerIndex : 3]; }

private:
    osg::ref_ptr<osg::Material>* mMaterials;
    const osg::Vec4f* mColours;
};
