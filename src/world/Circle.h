#pragma once
// A circular collision shape centred on the entity position, radius 10
// unless the level line gives one.
#include <osg/Array>
#include <osg/Geode>
#include <osg/Geometry>

#include "world/Shape.h"

class Circle : public qv::Shape
{
public:
    Circle();

    // --- Entity slots
    Asset::Id getType() override { return Asset::CIRCLE; }
    void reset() override;
    bool writeSpecific(std::ofstream& out) override;
    bool readSpecific(std::stringstream& in) override;
    void update() override {}
    void updateMatrix() override;

    // --- shape operations
    bool isContacting(const osg::Vec3f& a, const osg::Vec3f& b) override;
    bool isCrossing(const osg::Vec3f& a, const osg::Vec3f& b) override;
    void collide(const osg::Vec3f& previous, osg::Vec3f& position, osg::Vec3f& velocity) override;
    float distanceToPoint(const osg::Vec3f& p) override;
    osg::Vec3f cameraOffset(const osg::Vec3f& p) override;

    // The finish-line ring of an exit; other circles are not drawn.
    void buildGeometry();
    float getRadius() const { return mRadius; }

    float mRadius;
    osg::ref_ptr<osg::Vec3Array> mVertices;
    osg::ref_ptr<osg::Vec2Array> mTexCoords;
    osg::ref_ptr<osg::Geometry> mGeometry;
    osg::ref_ptr<osg::Geode> mGeode;

protected:
    ~Circle() override;
};
