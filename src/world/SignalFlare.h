#pragma once
// A flare fired by a human: it flies up, ignites after 5 s, burns with a
// flickering light, smoke and sound for its 20 s life, and cannot be
// destroyed. Its life in seconds is kept in the health.
#include <osg/Geode>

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

    // The look every flare shares: a glowing red square.
    static osg::ref_ptr<osg::Geode> mGeode;

protected:
    ~SignalFlare() override;
};
