/*
 * Manages one pooled light. The constructor builds a position and colour uniform for each slot,
 * plus a flare hidden under its own transform. setPositionAndRange writes the position to every
 * slot and places the flare. update then ages and moves the light, pushes its faded colour to
 * every slot and shows or hides the flare. reset clears the light for reuse.
 */
#include "render/Light.h"

#include <string>

#include <osg/Geode>

namespace qv
{
Light::Light()
    : mPosition(0.0f, 0.0f, 0.0f, 0.0f), mFadeRate(1.0f), mLifetime(0.0f), mUnlitNode(nullptr), mScore(0.0f),
      mActive(false)
{
    for (int k = 0; k < kNumSlots; ++k)
    {
        // Slot 2, for example, gets "wsLight2Position" and "light2Color".
        const std::string n = std::to_string(k);
        mPositionUniforms[k] = new osg::Uniform(osg::Uniform::FLOAT_VEC4, "wsLight" + n + "Position", 1);
        mColorUniforms[k] = new osg::Uniform(osg::Uniform::FLOAT_VEC3, "light" + n + "Color", 1);
    }
    mLensFlare = new LensFlare;
    osg::Geode* geode = new osg::Geode;
    geode->addDrawable(mLensFlare.get());
    mFlareTransform = new osg::MatrixTransform;
    mFlareTransform->addChild(geode);
    // The flare stays hidden until update sees a positive flare colour.
    mFlareTransform->setNodeMask(0);

    setMaxConnections(1);
    disconnectAll();
    mVelocity.set(0.0f, 0.0f, 0.0f);
    mColor.set(0.0f, 0.0f, 0.0f);
    mFlareColor.set(0.0f, 0.0f, 0.0f);
}

Light::~Light() = default;

void Light::reset()
{
    disconnectAll();
    mFadeRate = 1.0f;
    mVelocity.set(0.0f, 0.0f, 0.0f);
    mColor.set(0.0f, 0.0f, 0.0f);
    mFlareColor.set(0.0f, 0.0f, 0.0f);
    mLensFlare->setColor(osg::Vec3f(0.0f, 0.0f, 0.0f));
    mLifetime = 0.0f;
    mUnlitNode = nullptr;
}

void Light::setPositionAndRange(const osg::Vec4f& p)
{
    mPosition = p;
    for (auto& u : mPositionUniforms)
        u->set(p);
    mFlareTransform->setMatrix(osg::Matrix::translate(p.x(), p.y(), p.z()));
    mFlareTransform->dirtyBound();
    // w is forced to 1 so the flare's eye offset includes the view translation, while the range
    // stays only in the uniforms.
    mLensFlare->setPosition(osg::Vec4f(p.x(), p.y(), p.z(), 1.0f));
}

void Light::update(const float& dt)
{
    mLifetime -= dt;
    // The intensity uses the lifetime after this step: lifetime 2, dt 0.5 and fade 1 give 1.5.
    const float i = intensity();
    mPosition.x() += mVelocity.x() * dt;
    mPosition.y() += mVelocity.y() * dt;
    mPosition.z() += mVelocity.z() * dt;
    const osg::Vec3f color = mColor * i;
    for (int k = 0; k < kNumSlots; ++k)
    {
        mPositionUniforms[k]->set(mPosition);
        mColorUniforms[k]->set(color);
    }
    // The flare stays where setPositionAndRange put it: a moving free light
    // leaves its flare at the starting point.
    if (mFlareColor.x() > 0.0f || mFlareColor.y() > 0.0f || mFlareColor.z() > 0.0f)
    {
        mFlareTransform->setNodeMask(~0u);
        // The flare fades like the light: flare colour (1,0.5,0) with fade 0.5 and lifetime 2
        // stays (1,0.5,0).
        mLensFlare->setColor(mFlareColor * (mFadeRate * mLifetime));
    }
    else
    {
        mFlareTransform->setNodeMask(0);
    }
}
} // namespace qv
