#pragma once
// The ship's aiming beam: a thin line from the nose along the heading to the
// first thing in its path (or its full length), fading to black at its end
// in proportion to the distance, with a small light where it stops. Its one
// result is the entity it points at, which guided missiles take as target.
#include <osg/Array>
#include <osg/Geometry>
#include <osg/MatrixTransform>
#include <osg/Vec3f>

#include "core/Connection.h"

class Entity;

class Laser : public osg::MatrixTransform
{
public:
    Laser(osg::Vec3f offset, float width, float length);

    // Once per frame. `aimOffset` (radians) turns the beam from the owner's
    // heading; `origin` is where the ray starts in world space. Writes the
    // entity hit, or null for scenery or nothing, through `target`.
    void update(Entity* owner, Entity** target, float aimOffset, osg::Vec3f origin, osg::Vec3f colour);

    osg::Vec3f mOffset;
    float mWidth;
    float mLength;
    float mAngle;
    // The length drawn in the last update.
    float mDrawnLength;
    // Where the end light sits: 0.3 short of the last hit.
    osg::Vec3f mEndLight;
    osg::ref_ptr<osg::Vec3Array> mVertices;
    osg::ref_ptr<osg::Vec3Array> mColors;
    osg::ref_ptr<osg::Geometry> mGeometry;
    Connection mLightLink;

protected:
    ~Laser() override;

private:
    void rebuild(float length, const osg::Vec3f& colour, float endFactor);
};
