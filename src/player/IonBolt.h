#pragma once
// The ship's primary projectile: a small fast bolt that flies straight, may
// home on a target, bounces while it has health and bursts when spent.
#include "core/Entity.h"

class IonBolt : public Entity
{
public:
    IonBolt();

    // --- Entity slots
    Asset::Id getType() override { return Asset::IONBOLT; }
    void update() override;
    void damage(float amount, osg::Vec3f position, osg::Vec3f direction, Entity* source) override;
    float getMass() override { return 0.008f; }
    float getElasticity() override { return 1.0f; }
    void updateMatrix() override;

    void init(Entity* owner, const int& hitMask, const int& bounces, const osg::Vec3f& position,
              osg::Vec3f shooterPosition, const osg::Vec3f& velocity, const unsigned int& playerIndex);

    unsigned int mPlayerIndex;
    osg::Vec3f mStartOffset;
    float mLifeTime;
    int mCollideMask;
    int mTargetMask;
    float mHomingRate;
    Entity* mTarget;
    float mRetargetTimer;

protected:
    ~IonBolt() override;
};
