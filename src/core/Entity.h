#pragma once
// Base class of every game object: a transform in the scene with the
// physics, collision and damage rules that all objects share. Pooled
// entities are never deleted during play.
#include <osg/MatrixTransform>

class Entity : public osg::MatrixTransform
{
public:
    Entity();

    // Every entity reports the class name "e": intersection code finds the
    // entity behind a hit by walking the node path for this name.
    const char* className() const override { return "e"; }
    const char* libraryName() const override { return "qv"; }
};
