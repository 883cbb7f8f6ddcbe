#pragma once
// The ship's thermite round: a faster, short-lived flame round that may
// home on a target, bounces while it has health and bursts when spent.
#include "player/ShipShot.h"

class ThermiteRound : public ShipShot
{
public:
    ThermiteRound();

    // --- Entity slots
    Asset::Id getType() override { return Asset::THERMITEROUND; }
    void update() override;
    void updateMatrix() override;

    // Starts a round taken from the pool; the caller then sets the homing
    // rate and adds it to the game.
    void init(Entity* owner, const int& hitMask, const int& bounces, const osg::Vec3f& position,
              osg::Vec3f shooterPosition, const osg::Vec3f& velocity, const unsigned int& playerIndex, const float& lifeTime);

    // Shared by every round: the glowing quad and the pale per-player colours.
    static osg::ref_ptr<osg::Geode> mGeode;
    static osg::Vec4f mColor[4];
    static osg::ref_ptr<osg::Material> mMaterial[4];

    float mSize;
    float mTrailDistance;

protected:
    ~ThermiteRound() override;
};
