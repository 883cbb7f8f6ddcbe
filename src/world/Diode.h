#pragma once
// A switchable one-way barrier: bodies and shots pass along its axis and are
// blocked against it (their own collision tests decide, by the axis).
// Level events switch it; a switched-off barrier leaves the active set.
#include "world/Barrier.h"

class Diode : public Barrier
{
public:
    Diode();

    // --- Entity slots
    Asset::Id getType() override { return Asset::DIODE; }

protected:
    ~Diode() override;

    // Sparks that stream through the field along its open direction.
    void emitSparkles() override;
};
