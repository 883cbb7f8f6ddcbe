#pragma once
// The ship's primary projectile: a small fast bolt that flies straight, may
// home on a target, bounces while it has health and bursts when spent.
#include <osg/Geode>
#include <osg/Material>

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

    // Starts a bolt taken from the pool; the caller then sets the homing
    // rate and adds it to the game.
    void init(Entity* owner, const int& hitMask, const int& bounces, const osg::Vec3f& position,
              osg::Vec3f shooterPosition, const osg::Vec3f& velocity, const unsigned int& playerIndex);

    // Shared by every bolt: the glowing quad and the per-player colours.
    static osg::ref_ptr<osg::Geode> mGeode;
    static osg::Vec4f mColor[4];
    static osg::ref_ptr<osg::Material> mMaterial[4];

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
