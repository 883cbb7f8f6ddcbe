#pragma once
// A collision shape placed by a level: a line the ship can touch, cross or
// bounce off. Shapes carry the flags for solid, checkpoint, start and exit;
// an exit's text names the next level file. Only exits are drawn (with the
// finish-line texture); the ship is the only user of the shape operations.
#include <string>

#include <osg/Geode>

#include "core/Entity.h"

namespace qv
{
class Shape : public Entity
{
public:
    Shape();

    // --- Entity slots
    void reset() override;

    // --- shape operations, in the x-z plane
    // Whether the path a..b touches the shape's 0.1 band (exits).
    virtual bool isContacting(const osg::Vec3f& a, const osg::Vec3f& b) = 0;
    // Whether the path a..b crosses the line itself (checkpoints, on_touch).
    virtual bool isCrossing(const osg::Vec3f& a, const osg::Vec3f& b) = 0;
    // Keeps a point that moved from `previous` 0.1 on the side it came from
    // and takes the part of its velocity that points into the line.
    virtual void collide(const osg::Vec3f& previous, osg::Vec3f& position, osg::Vec3f& velocity) = 0;
    virtual float distanceToPoint(const osg::Vec3f& p) = 0;
    // How far a camera following `p` is pushed away from the line.
    virtual osg::Vec3f cameraOffset(const osg::Vec3f& p) = 0;

    const std::string& getText() const { return mText; }

    std::string mText;

protected:
    ~Shape() override;

    // The drawing state every shape's geode starts with (unlit, blended,
    // depth-sorted, no depth writes).
    static void setupShapeState(osg::Geode* geode);
    // An exit is drawn with the finish-line texture, depth-tested.
    void showAsExit(osg::Geode* geode);
};
} // namespace qv
