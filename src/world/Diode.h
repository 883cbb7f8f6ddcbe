#pragma once
// A switchable one-way barrier: shots and bodies pass along its axis and are
// blocked against it.
// Level events switch it; a switched-off barrier leaves the active set.
#include "core/Connection.h"
#include "core/Entity.h"

class ParticleSystem;

class Diode : public Entity
{
public:
    Diode();

    // --- Entity slots
    Asset::Id getType() override { return Asset::DIODE; }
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

protected:
    ~Diode() override;
};
