#pragma once
// A switchable barrier that burns what touches it: 50 damage per contact,
// with a build-up sound and a rising hum while it is on.
// Level events switch it; a switched-off barrier leaves the active set.
#include "core/Connection.h"
#include "core/Entity.h"

class ParticleSystem;

class DeathField : public Entity
{
public:
    DeathField();

    // --- Entity slots
    Asset::Id getType() override { return Asset::DEATHFIELD; }
    void reset() override;
    bool activate() override;
    bool deactivate() override;
    void on() override;
    void off() override;
    void toggle() override;
    void update() override;
    float getElasticity() override { return 1.0f; }

    float mSparkleCount;
    ParticleSystem* mSparkleSystem;
    Connection mLightLink;
    Connection mSoundLink;
    Connection mActivateLink;
    float mHumVolume;
    int mWarmUp;

protected:
    ~DeathField() override;
};
