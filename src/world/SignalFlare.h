#pragma once
// A flare fired by a human: it flies up, ignites, burns with a flickering
// light, smoke and sound for its life, and cannot be destroyed.
#include "core/Connection.h"
#include "core/Entity.h"

class ParticleSystem;

class SignalFlare : public Entity
{
public:
    SignalFlare();

    // --- Entity slots
    Asset::Id getType() override { return Asset::SIGNALFLARE; }
    void update() override;
    void damage(float, osg::Vec3f, osg::Vec3f, Entity*) override {}
    float getMass() override { return 0.01f; }
    void updateMatrix() override;

    void init(osg::Vec3f position, osg::Vec3f velocity);

    bool mBurning;
    float mIntensity;
    ParticleSystem* mSmokeSystem;
    float mSmokeTimer;
    int mSmokeCount;
    Connection mLightLink;
    Connection mSoundLink;

protected:
    ~SignalFlare() override;
};
