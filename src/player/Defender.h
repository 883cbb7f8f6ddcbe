#pragma once
// An escort drone: started by its owner's ship, it circles the ship, puts
// itself between the ship and the nearest threat, shields itself and blows
// up after 40 s or when destroyed. Nothing in the game launches one yet (the
// pools have no Defender and the secondary fire fires only missiles).
#include <osg/Group>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

#include "core/Connection.h"
#include "core/Entity.h"
#include "core/PID.h"

class JetFire;
class ParticleSystem;
class Shield;

class Defender : public Entity
{
public:
    Defender();

    // --- Entity slots
    Asset::Id getType() override { return Asset::DEFENDER; }
    void update() override;
    void damage(float amount, osg::Vec3f position, osg::Vec3f direction, Entity* source) override;
    float getMass() override { return 0.5f; }

    // Starts the drone beside its owner's ship; `heading` in degrees.
    void init(Entity* owner, unsigned int playerIndex, unsigned int hitMask, osg::Vec3f position,
              osg::Vec3f velocity, float heading);

    osg::ref_ptr<osg::Group> mModelGroup;
    osg::ref_ptr<Shield> mShield;
    osg::ref_ptr<JetFire> mFlame;
    osg::ref_ptr<osgUtil::IntersectorGroup> mProbes;
    osg::ref_ptr<osgUtil::LineSegmentIntersector> mProbeLSI[4];
    PID mPID;
    Connection mSoundLink;
    float mLifeTime;
    int mCollideMask;
    int mThreatMask;
    float mSmokeTime;
    int mPuffCount;
    std::vector<Entity*> mBlastVictims;

protected:
    ~Defender() override;

private:
    // Flies between the owner and the threat (or around the owner).
    void steer(Entity* threat);
    void exhaust(const osg::Vec3f& nose);
};
