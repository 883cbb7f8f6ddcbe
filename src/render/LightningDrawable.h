#pragma once
// A jagged, branching electric bolt between two points, made by recursive
// midpoint displacement. Every point drifts by its own velocity, so the bolt
// comes apart while it lasts; each strand is drawn as a textured ribbon.
// Fixed storage for 32 points: making, moving and drawing allocate nothing.
#include <cstdint>

#include <osg/BoundingBox>
#include <osg/Drawable>
#include <osg/Vec3f>

class LightningDrawable : public osg::Drawable
{
public:
    static constexpr unsigned kMaxPoints = 32;

    LightningDrawable();

    // Copying a bolt is not supported.
    osg::Object* cloneType() const override { return nullptr; }
    osg::Object* clone(const osg::CopyOp&) const override { return nullptr; }
    const char* libraryName() const override { return "qv"; }
    const char* className() const override { return "LightningDrawable"; }
    osg::BoundingBox computeBoundingBox() const override;
    void drawImplementation(osg::RenderInfo& renderInfo) const override;

    // Starts a fresh bolt; `side` is the direction the ribbons face across
    // (normally the view direction).
    void init(osg::Vec3f start, osg::Vec3f startVelocity, float startWidth, osg::Vec3f end, osg::Vec3f endVelocity,
              float endWidth, osg::Vec3f side);
    // Adds one strand (one segment per 4 units) and, at random, its
    // branches; a strand that does not fit into the points left is dropped.
    void makeStrand(const osg::Vec3f& start, const osg::Vec3f& startVelocity, const float& startWidth,
                    const osg::Vec3f& end, const osg::Vec3f& endVelocity, const float& endWidth);
    // Fills the points strictly between `first` and `first + count`.
    void split(unsigned first, unsigned count, const osg::Vec3f& a, const osg::Vec3f& va, const osg::Vec3f& b,
               const osg::Vec3f& vb, const float& width);
    // Drifts every point by its velocity over the frame.
    void update();

    unsigned getNumStrands() const { return mNumStrands; }
    unsigned getNumPoints() const { return mNumPoints; }
    unsigned getStrandLength(unsigned strand) const { return mStrandLengths[strand]; }
    const osg::Vec3f& getPoint(unsigned i) const { return mPoints[i]; }
    const osg::Vec3f& getPointVelocity(unsigned i) const { return mPointVelocities[i]; }
    float getWidth(unsigned i) const { return mWidths[i]; }
    // Texture s, t and position x, y, z of vertex i (two per point).
    const float* getVertex(unsigned i) const { return mVertices + 5 * i; }
    void setSide(const osg::Vec3f& side) { mSide = side; }
    void clearStrands() { mNumStrands = mNumPoints = 0; }

protected:
    ~LightningDrawable() override = default;

private:
    osg::Vec3f mPoints[kMaxPoints];
    osg::Vec3f mPointVelocities[kMaxPoints];
    float mWidths[kMaxPoints];
    uint16_t mStrandLengths[kMaxPoints];  // segments per strand
    osg::Vec3f mSide;
    uint32_t mNumStrands;
    uint32_t mNumPoints;
    float mVertices[kMaxPoints * 2 * 5];
};
