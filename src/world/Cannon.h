#pragma once
// The fixed turret of the levels: fires a Xenoblast at intervals at the
// nearest player ship it can see, aiming ahead of it.
#include "core/Entity.h"

class Cannon : public Entity
{
public:
    Cannon();

    // --- Entity slots
    Asset::Id getType() override { return Asset::CANNON; }
    void reset() override;
    void update() override;
    void damage(float amount, osg::Vec3f hitPoint, osg::Vec3f hitDirection, Entity* source) override;

    float mShotTimer;

protected:
    ~Cannon() override;
};
