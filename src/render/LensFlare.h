#pragma once
// The flare of a pooled point light: a horizontal streak, a glow and a chain
// of ghost discs on the line from the light through the middle of the view,
// in the light's flare colour. Drawn in immediate mode, afresh every frame;
// the light places it and the light manager's flare group gives its state.
#include <osg/BoundingBox>
#include <osg/Drawable>
#include <osg/Vec3f>
#include <osg/Vec4f>

class LensFlare : public osg::Drawable
{
public:
    // One of the eight quads, in the flare's local x-z plane.
    struct Quad
    {
        float x, z;             // centre
        float halfW, halfH;     // half extents along x and z
        osg::Vec4f color;
        int firstTexPair;       // four consecutive pairs of kTexPairs
    };
    static const int kNumQuads = 8;
    // The atlas has four horizontal bands; pairs (2k .. 2k+3) span band k.
    static const float kTexPairs[10][2];

    LensFlare();

    void setPosition(const osg::Vec4f& position) { mPosition = position; }
    void setColor(const osg::Vec3f& color) { mColor = color; }
    const osg::Vec4f& getPosition() const { return mPosition; }
    const osg::Vec3f& getColor() const { return mColor; }

    // The quads for a light at eye-space offset (ex, ey) from the view axis.
    static void layout(float ex, float ey, const osg::Vec3f& color, Quad out[kNumQuads]);
    // The roll (degrees about y) that keeps the streak horizontal on screen
    // for a camera whose up vector is `up`.
    static float rollDegrees(const osg::Vec3f& up);

    // Culled with the light's small fixed box, not the extent of its quads.
    osg::BoundingBox computeBoundingBox() const override { return mBound; }
    // A flare is never copied.
    osg::Object* cloneType() const override { return nullptr; }
    osg::Object* clone(const osg::CopyOp&) const override { return nullptr; }
    const char* libraryName() const override { return "qv"; }
    const char* className() const override { return "LensFlare"; }
    void drawImplementation(osg::RenderInfo& renderInfo) const override;

protected:
    ~LensFlare() override = default;

private:
    osg::BoundingBox mBound;
    osg::Vec4f mPosition;
    osg::Vec3f mColor;
};
