#pragma once
// A short-lived field that pushes particles: a shockwave, a spin, a spin
// ring or a plane. Borrowed from the ForceManager through a Connection; it
// ramps up, falls off linearly and expires.
#include <osg/Vec3f>

#include "core/Connection.h"

class Force : public Connection
{
public:
    enum Kind
    {
        SHOCKWAVE = 0,
        SPIN = 1,
        SPIN_RING = 2,
        PLANE = 3,
    };

    // A new force starts expired (phase 1, timer -1), so the pool can lend it.
    Force();

    void initShockwave(osg::Vec3f centre, float radius, float strength, float rampUp, float duration);
    void initSpin(osg::Vec3f centre, osg::Vec3f axis, osg::Vec3f velocity, float radius, float strength,
                  float rampUp, float duration);
    void initSpinRing(osg::Vec3f centre, osg::Vec3f axis, osg::Vec3f velocity, float radius, float strength,
                      float rampUp, float duration);
    void initPlane(osg::Vec3f centre, osg::Vec3f axis, osg::Vec3f velocity, float radius, float strength,
                   float rampUp, float duration);
    void setGain(const int& phase, const float& timer);

    // One frame: the ramp, the fall and the drift of the centre.
    void update();
    void updateBoundingCube();
    // Pushes one particle; nothing outside the bounding cube.
    void apply(osg::Vec3f& position, osg::Vec3f& velocity, float& spin, const float& factor) const;

    // Expired: the timer has run below zero.
    bool isExpired() const { return mTimer < 0.0f; }
    // Free for a new owner: expired and nobody linked.
    bool isFree() const { return isExpired() && getPeers().empty(); }
    // The bounding cube, minimum x, y, z then maximum x, y, z.
    const float* getCube() const { return mCube; }

    int mKind;
    osg::Vec3f mCentre;
    osg::Vec3f mAxis;
    osg::Vec3f mVelocity;
    float mRadius;
    float mRadius2;
    float mStrength;
    float mTwist;
    int mPhase;
    float mTimer;
    float mRampUp;
    float mDuration;
    float mGain;
    float mCube[6];
    float mFrequency[2];
    float mWavePhase[2];

private:
    void setUp(int kind, const osg::Vec3f& centre, const osg::Vec3f& axis, const osg::Vec3f& velocity, float radius,
               float strength, float rampUp, float duration);
};
