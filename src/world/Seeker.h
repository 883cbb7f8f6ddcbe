#pragma once
// The flybot's homing missile: a pulsing glowing quad with a light of its
// own that turns toward the nearest target and dies on its first hit.
#include <osg/Geode>
#include <osg/Group>

#include "core/Connection.h"
#include "core/Entity.h"

class Seeker : public Entity
{
public:
    Seeker();

    // --- Entity slots
    Asset::Id getType() override { return Asset::SEEKER; }
    void update() override;
    void damage(float amount, osg::Vec3f position, osg::Vec3f direction, Entity* source) override;
    float getMass() override { return 0.5f; }
    void updateMatrix() override;

    void init(osg::Vec3f position, osg::Vec3f velocity);
    void die();

    float mLife;
    float mGlow;
    Connection mLightConnection;
    static osg::ref_ptr<osg::Geode> mGeode;
    static osg::ref_ptr<osg::Group> mCollideGroup;

protected:
    ~Seeker() override;
};
