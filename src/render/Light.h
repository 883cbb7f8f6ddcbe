#pragma once
// A pooled dynamic point light: position and range, velocity, colour (may be
// negative, to darken), lens-flare colour and a lifetime that fades it. Its
// values reach the shaders only as uniforms: one position/colour pair per
// slot, because a light sits in different slots on different nodes. At most
// one owner holds it through a Connection.
#include <osg/MatrixTransform>
#include <osg/Node>
#include <osg/Uniform>
#include <osg/Vec3f>
#include <osg/Vec4f>
#include <osg/ref_ptr>

#include "core/Connection.h"
#include "render/LensFlare.h"

namespace qv
{
class Light : public Connection
{
public:
    static const int kNumSlots = 4;

    Light();
    ~Light() override;

    // Frees the light from its owner and clears it for the next hand-out;
    // position, range, uniforms and the flare's visibility stay.
    void reset();
    void setPositionAndRange(const osg::Vec4f& positionAndRange);
    // Ages, fades and moves the light and refreshes its uniforms and flare.
    void update(const float& dt);
    // The current strength: lifetime times fade rate.
    float intensity() const { return mLifetime * mFadeRate; }

    osg::Vec4f mPosition;       // xyz world position, w range
    osg::Vec3f mVelocity;
    osg::Vec3f mColor;
    osg::Vec3f mFlareColor;     // no component above 0 hides the flare
    float mFadeRate;
    float mLifetime;
    const osg::Node* mUnlitNode; // a node this light never lights (its owner's)
    osg::ref_ptr<osg::Uniform> mPositionUniforms[kNumSlots];
    osg::ref_ptr<osg::Uniform> mColorUniforms[kNumSlots];
    osg::ref_ptr<LensFlare> mLensFlare;
    osg::ref_ptr<osg::MatrixTransform> mFlareTransform;
    float mScore;               // brightness for the node last evaluated

    // Bookkeeping of the pool: whether the light is in the active list.
    bool mActive;
};
} // namespace qv
