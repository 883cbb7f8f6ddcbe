#pragma once
// A tumbling piece of wreckage thrown by explosions; some pieces burn or
// carry the lingering alien explosion. It fades out at the end of its life.
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

#include "core/Entity.h"

class Debris : public Entity
{
public:
    Debris();

    // --- Entity slots
    Asset::Id getType() override { return Asset::DEBRIS; }
    void reset() override;
    void update() override;
    void damage(float amount, osg::Vec3f position, osg::Vec3f direction, Entity* source) override;
    float getMass() override { return 0.4f * mSize; }
    void updateMatrix() override;

    void init(int kind, const osg::Vec3f& position, const osg::Vec3f& velocity, float size, float life,
              float emitterSize);

    osg::ref_ptr<osgUtil::IntersectorGroup> mRays;
    osg::ref_ptr<osgUtil::LineSegmentIntersector> mSegments[4];
    float mSize;
    float mLife;
    float mInitialLife;
    bool mFading;

protected:
    ~Debris() override;

private:
    // Blended and depth-sorted while fading out; opaque otherwise.
    void setBlended(bool blended);
};
