#pragma once
// A beam along a curve through level points that carries movable entities.
// The kind has no pool and no level file makes one; Game still lets active
// beams move entities each frame.
#include "core/Entity.h"

class ConveyorBeam : public Entity
{
public:
    ConveyorBeam();

    // --- Entity slots
    Asset::Id getType() override { return Asset::CONVEYORBEAM; }
    void update() override;

    // Moves the entities inside the beam; called before the entity updates.
    void influenceEntities();

protected:
    ~ConveyorBeam() override;
};
