#pragma once
// One exhaust flame: a camera-facing textured quad along -z whose length
// follows an intensity that rises at once and dies away smoothly, with a
// trail of smoke puffs spread evenly over the frame. The ship has eight,
// the guided missile one.
#include <osg/Array>
#include <osg/Billboard>
#include <osg/Geometry>
#include <osg/MatrixTransform>
#include <osg/Vec3f>

class ParticleSystem;

class JetFire : public osg::MatrixTransform
{
public:
    JetFire();

    // Once per frame: the flame's target intensity 0..1.
    void setIntensity(float value);
    // Once per frame when the owner wants smoke; `grey` is the puffs'
    // brightness (and, darker, their life).
    void spewSmoke(osg::Vec3f ownerVelocity, const osg::Matrixf& ownerMatrix, float grey, ParticleSystem* system);

    osg::ref_ptr<osg::Vec3Array> mVertices;
    osg::ref_ptr<osg::Geometry> mGeometry;
    osg::ref_ptr<osg::Billboard> mBillboard;
    float mIntensity;
    float mFlameFlicker;
    float mSmokeTime;
    // The exhaust velocity of the previous frame; puffs are spread between it and this frame's.
    osg::Vec3f mLastExhaust;

protected:
    ~JetFire() override;
};
