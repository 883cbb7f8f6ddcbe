#pragma once
// A switchable barrier that bounces shots and bodies without harming them.
// Level events switch it; a switched-off barrier leaves the active set.
#include "world/Barrier.h"

class ForceField : public Barrier
{
public:
    ForceField();

    // --- Entity slots
    Asset::Id getType() override { return Asset::FORCEFIELD; }

protected:
    ~ForceField() override;
};
