#pragma once
// A floating pickup: weapons, power-ups, shield, repair, an extra ship or a
// ship given to another player. Placed by level files or dropped when a
// player's ship destroys an enemy; touched by a ship to be collected.
#include <string>
#include <vector>

#include <osg/Material>
#include <osg/MatrixTransform>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

#include "core/Entity.h"

class Token : public Entity
{
public:
    enum State
    {
        Permanent = 0,
        Timed = 1,
        Vanishing = 2,
        Collected = 3,
        Waiting = 4,
        Appearing = 5,
    };

    Token();

    // --- Entity slots
    Asset::Id getType() override { return Asset::TOKEN; }
    bool writeSpecific(std::ofstream& out) override;
    bool readSpecific(std::stringstream& in) override;
    void reset() override;
    void update() override;
    void damage(float amount, osg::Vec3f position, osg::Vec3f direction, Entity* source) override;
    void updateMatrix() override;

    // Kind, icon and size; kinds outside 0-21 are ignored.
    void setType(int kind);
    // Starts a dropped token that lives `seconds`.
    void setLife(float seconds);
    void setSize(float size);
    // Steps the kind through the 22 kinds (an editor's helper).
    void changeAsset(int step);
    void setRespawns(bool respawns) { mRespawns = respawns; }

    // Display names and level-file keys of the 22 kinds; filled by the first token made.
    static std::vector<std::string> mName;
    static std::vector<std::string> mSimpleName;
    static osg::ref_ptr<osg::MatrixTransform> mCollideXform;

    int mType;
    float mSize;
    float mScale;
    int mState;
    bool mPermanent;
    bool mRespawns;
    osg::Matrixf mScaleMatrix;
    osg::ref_ptr<osg::Material> mMaterial;
    // The eight sides of an octagon around a drifting token: wall feelers.
    osg::ref_ptr<osgUtil::IntersectorGroup> mFeelers;
    osg::ref_ptr<osgUtil::LineSegmentIntersector> mFeelerLSI[8];

private:
    // The "touch" of a ship: gives the kind's effect and starts the collection.
    void collect(Entity* ship);
    void setScaleMatrix(float x, float y, float z);

protected:
    ~Token() override;
};
