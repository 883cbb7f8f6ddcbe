#pragma once
// Shared by the two intersection visitors.
#include <osg/Transform>

class Entity;

// The entity behind a transform when it moved this frame, else null. Every
// entity reports the class name "e".
Entity* movingEntity(osg::Transform& transform);
