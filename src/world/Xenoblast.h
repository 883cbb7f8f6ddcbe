#pragma once
// The enemies' plasma shot: a glowing quad that flies straight, leaves a
// plasma trail, hurts what it hits and dies in a plasma burst.
#include <osg/Geode>

#include "core/Entity.h"

class ParticleSystem;

class Xenoblast : public Entity
{
public:
    Xenoblast();

    // --- Entity slots
    Asset::Id getType() override { return Asset::XENOBLAST; }
    void update() override;
    void damage(float amount, osg::Vec3f position, osg::Vec3f direction, Entity* source) override;
    float getMass() override { return 0.1f * mSize; }
    float getElasticity() override { return mSize; }
    void updateMatrix() override;

    void init(osg::Vec3f position, osg::Vec3f velocity, float size);

    float mSize;
    float mTrailDistance;
    static osg::ref_ptr<osg::Geode> mGeode;
    static ParticleSystem* mParticleSystem;

protected:
    ~Xenoblast() override;
};
