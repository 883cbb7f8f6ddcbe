#pragma once
// A switchable barrier that burns what touches it (50 damage per contact,
// dealt by the other entity's collision test). Switched on, it builds up
// for 3 s, invisible and harmless, with a rising sound and gathering
// sparks, before it shows; its hum then rises to full.
// Level events switch it; a switched-off barrier leaves the active set.
#include "world/Barrier.h"

class DeathField : public Barrier
{
public:
    DeathField();

    // --- Entity slots
    Asset::Id getType() override { return Asset::DEATHFIELD; }
    void reset() override;
    bool activate() override;
    void update() override;

    Connection mActivateLink;
    float mHumVolume;
    int mWarmUp;  // ms of build-up left

protected:
    ~DeathField() override;

    // Still sparkles once built up; during the build-up sparks that gather
    // into a narrowing band.
    void emitSparkles() override;
};
