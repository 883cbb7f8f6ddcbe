#pragma once
// A collision shape placed by a level: a line the ship can touch, cross or
// bounce off. Shapes carry the flags for solid, checkpoint, start and exit;
// an exit's text names the next level file.
#include <string>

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
    virtual bool isContacting(const osg::Vec3f& a, const osg::Vec3f& b) = 0;
    virtual bool isCrossing(const osg::Vec3f& a, const osg::Vec3f& b) = 0;
    virtual void collide(const osg::Vec3f& previous, osg::Vec3f& position, osg::Vec3f& velocity) = 0;
    virtual float distanceToPoint(const osg::Vec3f& p) = 0;
    virtual osg::Vec3f cameraOffset(const osg::Vec3f& p) = 0;

    const std::string& getText() const { return mText; }

    std::string mText;

protected:
    ~Shape() override;
};
} // namespace qv
