#pragma once
// A straight collision shape of a given length through the entity position,
// turned by its yaw; built in world coordinates.
#include <osg/Array>
#include <osg/Geode>
#include <osg/Geometry>

#include "world/Shape.h"

class Segment : public qv::Shape
{
public:
    Segment();

    // --- Entity slots
    Asset::Id getType() override { return Asset::SEGMENT; }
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

    void buildGeometry();
    float getLength() const { return mLength; }
    const osg::Vec3f& getA() const { return mA; }
    const osg::Vec3f& getB() const { return mB; }

    float mLength;
    osg::Vec3f mA, mB;
    osg::ref_ptr<osg::Vec3Array> mVertices;
    osg::ref_ptr<osg::Vec2Array> mTexCoords;
    osg::ref_ptr<osg::Geometry> mGeometry;
    osg::ref_ptr<osg::Geode> mGeode;

protected:
    ~Segment() override;

private:
    // The end points follow the position, yaw and length.
    void computeEndPoints();
};
