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

    // Computes the end points; an exit also gets its finish-line strip.
    void buildGeometry();
    // A segment of length 0 or less has no line: it is never touched.
    bool isDegenerate() const { return !(mLength > 0.0f); }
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
    // Signed distance from the line (+ on the left of A to B) and position
    // along it from A, both in world units in the x-z plane.
    float side(const osg::Vec3f& p) const;
    float along(const osg::Vec3f& p) const;
    // Where the straight path a..b meets the line, as a position along it.
    float meetingPoint(float sA, float sB, const osg::Vec3f& a, const osg::Vec3f& b) const;
};
