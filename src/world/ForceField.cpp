/*
 * Builds a Barrier with a grey look and its own node mask, then resets it.
 */
#include "world/ForceField.h"

ForceField::ForceField()
    : Barrier(Look{osg::Vec4f(0.3f, 0.3f, 0.3f, 1.0f), osg::Vec3f(2.0f, 2.0f, 2.0f), osg::Vec4f(1.0f, 1.0f, 1.0f, 1.0f)},
              0x22100000)
{
    reset();
}

ForceField::~ForceField() = default;
