#pragma once
// The drawable of the HUD's life and shield bars: a strip filled up to the
// value, fading to the left, and below a quarter a red band that sweeps
// leftwards over the empty part. Drawn in its unit square (x across, z up);
// the bar's transform gives it size and slant.
#include <osg/Drawable>
#include <osg/Vec4f>

class EnergyBar : public osg::Drawable
{
public:
    EnergyBar();

    osg::Object* cloneType() const override { return nullptr; }
    osg::Object* clone(const osg::CopyOp&) const override { return nullptr; }
    const char* libraryName() const override { return "qv"; }
    const char* className() const override { return "EnergyBar"; }
    osg::BoundingBox computeBoundingBox() const override;
    void drawImplementation(osg::RenderInfo& renderInfo) const override;

    // Advances the red sweep by one frame.
    void update();

    // Below this the red sweep shows.
    static constexpr float kLowMark = 0.25f;

    float mValue;
    float mSweep;
    float mHighlight[3];
    osg::Vec4f mColor;

protected:
    ~EnergyBar() override;
};
