#pragma once
// A small level built by hand for the screenshot tests: a cave of terrain
// blocks around the play plane, a glowing and a plain entity, and a point
// light.
#include <osg/Vec3f>
#include <osg/ref_ptr>

#include "world/WorldTestSupport.h"

struct TestLevel
{
    osg::ref_ptr<TestEntity> glowing;   // at glowingAt, emits and glows
    osg::ref_ptr<TestEntity> plain;     // at plainAt, neither
    osg::Vec3f glowingAt{25.0f, 0.0f, -10.0f};
    osg::Vec3f plainAt{-25.0f, 0.0f, -10.0f};
};

// Builds the level into the Game's scene root (prepareGame first).
TestLevel buildTestLevel(bool glowOn = true);
