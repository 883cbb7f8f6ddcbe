#pragma once
// The translucent bubble round a ship while its shield is held or the
// shield power-up runs. It holds the shield energy that the owner drains
// and that hits consume, tints itself by energy and hits, lights its
// surroundings and hums. The owner shows and hides it by node mask.
#include <osg/Material>
#include <osg/MatrixTransform>
#include <osg/Vec3f>

#include "core/Connection.h"

class Shield : public osg::MatrixTransform
{
public:
    explicit Shield(float radius);

    // Full energy of `value`; no flicker, flash or hum.
    void reset(float value);
    // Once per frame, after the owner has set visibility and energy.
    void update(const osg::Vec3f& position, const osg::Vec3f& velocity);

    float mMaxEnergy;
    float mEnergy;
    // While above 0 it stands for the energy (the shield power-up).
    float mPowerUpTime;
    float mLowMark;
    float mFlicker;
    float mAlpha;
    float mHitFlash;
    osg::ref_ptr<osg::Material> mBubbleMaterial;
    Connection mLightLink;
    Connection mSoundLink;
    float mVolume;

protected:
    ~Shield() override;

private:
    // Keeps the pooled light that the bubble casts, in the bubble's colour.
    void updateLight(const osg::Vec3f& position, const osg::Vec4f& colour);
};
