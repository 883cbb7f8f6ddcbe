#pragma once
// A pooled entity that keeps a fire burning: while on screen it emits
// particles into one system, keeps an owned point light and a looping sound
// at its place, and follows whatever it is attached to.
#include <osg/NodeVisitor>
#include <osg/Vec3f>

#include "core/Connection.h"
#include "core/Entity.h"

class ParticleSystem;

class ParticleEmitter : public Entity
{
public:
    ParticleEmitter();

    // --- Entity slots
    Asset::Id getType() override { return Asset::PARTICLEEMITTER; }
    void update() override;

    void init(int kind, osg::Vec3f position, osg::Vec3f velocity, float size);
    void makeNodePath();
    void initAlienExplosion(osg::Vec3f position, osg::Vec3f velocity, float size);
    void initVacuBurstExplosion(osg::Vec3f position, osg::Vec3f velocity);
    void setIntensity(float intensity) { mIntensity = intensity; }

    int mKind;
    ParticleSystem* mParticleSystem;
    Connection mLightConnection;
    Connection mSoundConnection;
    Connection mForceConnection;
    float mSize;
    float mIntensity;
    float mAge;
    float mFlicker;
    float mEmitTimer, mSmokeTimer, mFireballTimer;
    float mSmokeLife;
    float mFireballTime;
    float mFireballLife;
    osg::Vec3f mUpVector;
    osg::Vec3f mFireballVelocity;
    osg::NodePath mNodePath;

protected:
    ~ParticleEmitter() override;
};
