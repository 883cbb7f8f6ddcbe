#pragma once
// The fan-shaped beam of the death ray: twenty rays of up to 60 units over
// 0.4 radian ahead of the ship, each stopped by the first thing it meets,
// burning it with damage that grows toward the muzzle. A child of the ship
// (translated to its nose), built once per ship; it shines only in frames
// in which its firing flag was set.
#include <osg/Array>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/MatrixTransform>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

#include "core/Connection.h"

class Entity;
class ParticleSystem;

class DeathRay : public osg::MatrixTransform
{
public:
    static const int kNumRays = 20;
    static const int kVerticesPerRay = 12;

    explicit DeathRay(const osg::Vec3f& offset);

    // Once per frame: `origin` is the ship's nose point in the play plane,
    // `mask` what the rays stop at, `triple` the triple-shot power-up.
    void update(Entity* ship, osg::Vec3f origin, int mask, bool triple);
    // Dark and hidden; the ship calls it before a launch.
    void reset();

    bool mFiring;
    float mIntensity;
    ParticleSystem* mSparkSystem;
    float mDamage[kNumRays];
    float mSparkTimer[kNumRays];
    Connection mSoundLink;
    osg::ref_ptr<osg::Geode> mGeode;
    osg::ref_ptr<osg::Geometry> mGeometry;
    osg::ref_ptr<osg::Vec3Array> mVertices;
    osg::ref_ptr<osg::Vec2Array> mTexCoords;
    osg::ref_ptr<osg::Vec4Array> mColors;
    osg::ref_ptr<osgUtil::IntersectorGroup> mIntersectors;
    osg::ref_ptr<osgUtil::LineSegmentIntersector> mRays[kNumRays];

protected:
    ~DeathRay() override;

private:
    // Writes the twelve vertices of ray i for a hit at distance d (fraction f).
    void buildRay(int i, float d, float f, float alphaScale);
};
