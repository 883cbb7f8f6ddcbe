#pragma once
// A switchable barrier that bounces shots and bodies without harming them.
// Level events switch it; a switched-off barrier leaves the active set.
#include "core/Connection.h"
#include "core/Entity.h"

class ParticleSystem;

class ForceField : public Entity
{
public:
    ForceField();

    // --- Entity slots
    Asset::Id getType() override { return Asset::FORCEFIELD; }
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
    ~ForceField() override;
};
