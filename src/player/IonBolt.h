#pragma once
// The ship's primary projectile: a small fast bolt that flies straight, may
// home on a target, bounces while it has health and bursts when spent.
#include "player/ShipShot.h"

class IonBolt : public ShipShot
{
public:
    IonBolt();

    // --- Entity slots
    Asset::Id getType() override { return Asset::IONBOLT; }
    void update() override;
    void updateMatrix() override;

    // Starts a bolt taken from the pool; the caller then sets the homing
    // rate and adds it to the game.
    void init(Entity* owner, const int& hitMask, const int& bounces, const osg::Vec3f& position,
              osg::Vec3f shooterPosition, const osg::Vec3f& velocity, const unsigned int& playerIndex);

    // Shared by every bolt: the glowing quad and the per-player colours.
    static osg::ref_ptr<osg::Geode> mGeode;
    static osg::Vec4f mColor[4];
    static osg::ref_ptr<osg::Material> mMaterial[4];

protected:
    ~IonBolt() override;
};
