#include "world/ConveyorBeam.h"

ConveyorBeam::ConveyorBeam() = default;
ConveyorBeam::~ConveyorBeam() = default;

void ConveyorBeam::update()
{
}

void ConveyorBeam::influenceEntities()
{
}
