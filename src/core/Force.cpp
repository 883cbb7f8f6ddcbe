/*
 * Area forces that push particles: a shockwave, a spin, a spin ring and a plane. An init method
 * fixes the kind, centre, unit axis, velocity, radius and strength and starts the ramp-up. Once
 * per frame, update moves the gain from zero up to full strength over the ramp-up time and back
 * down over the duration, and moves the centre of spins. For each particle, apply adds the
 * gain-scaled push to the particle's position, velocity or spin. An axis-aligned cube around the
 * centre lets apply skip distant particles cheaply.
 */
#include "core/Force.h"

#include <cmath>
#include <cstdlib>

#include "core/Globals.h"

namespace
{
float random01()
{
    return static_cast<float>(rand()) * 4.656613e-10f;
}

// A zero vector is returned as it is rather than divided by zero.
osg::Vec3f unit(const osg::Vec3f& v)
{
    const float len = v.length();
    return len > 0.0f ? v / len : v;
}
} // namespace

// Until an init method runs, the force sits in the fall phase with a negative timer and no gain.
Force::Force()
    : mKind(SHOCKWAVE), mRadius(0.0f), mRadius2(0.0f), mStrength(0.0f), mTwist(0.0f), mPhase(1), mTimer(-1.0f),
      mRampUp(0.0f), mDuration(0.0f), mGain(0.0f), mCube{0, 0, 0, 0, 0, 0}, mFrequency{0, 0}, mWavePhase{0, 0}
{
}

void Force::setUp(int kind, const osg::Vec3f& centre, const osg::Vec3f& axis, const osg::Vec3f& velocity,
                  float radius, float strength, float rampUp, float duration)
{
    mKind = kind;
    mCentre = centre;
    // Normalised here so that apply can use dot products with the axis as heights.
    mAxis = unit(axis);
    mVelocity = velocity;
    mRadius = radius;
    mRadius2 = radius * radius;
    mStrength = strength;
    mRampUp = rampUp;
    mDuration = duration;
    // Phase 0 is the ramp-up; the gain starts at zero and is first set by update.
    mPhase = 0;
    mTimer = 0.0f;
    mGain = 0.0f;
    updateBoundingCube();
}

void Force::initShockwave(osg::Vec3f centre, float radius, float strength, float rampUp, float duration)
{
    setUp(SHOCKWAVE, centre, osg::Vec3f(), osg::Vec3f(), radius, strength, rampUp, duration);
    // Drawn in this order: the two frequencies of the travelling ring pattern.
    mFrequency[0] = 0.1f + 0.2f * random01();
    mFrequency[1] = 0.3f + 0.2f * random01();
    mWavePhase[0] = mWavePhase[1] = 0.0f;
}

void Force::initSpin(osg::Vec3f centre, osg::Vec3f axis, osg::Vec3f velocity, float radius, float strength,
                     float rampUp, float duration)
{
    setUp(SPIN, centre, axis, velocity, radius, strength, rampUp, duration);
}

void Force::initSpinRing(osg::Vec3f centre, osg::Vec3f axis, osg::Vec3f velocity, float radius, float strength,
                         float rampUp, float duration)
{
    mTwist = 0.04f * random01() - 0.02f;
    setUp(SPIN_RING, centre, axis, velocity, radius, strength, rampUp, duration);
}

void Force::initPlane(osg::Vec3f centre, osg::Vec3f axis, osg::Vec3f velocity, float radius, float strength,
                      float rampUp, float duration)
{
    setUp(PLANE, centre, axis, velocity, radius, strength, rampUp, duration);
}

void Force::setGain(const int& phase, const float& timer)
{
    mPhase = phase;
    mTimer = timer;
}

void Force::update()
{
    // The gain already includes the frame time, so apply adds per-frame amounts without scaling by
    // time again.
    const float dt = gFrameTime;
    if (mPhase == 0)
    {
        mTimer += dt;
        if (mTimer >= mRampUp)
        {
            mPhase = 1;
            mGain = mStrength * dt;
            // A force without fall time must not look expired (a negative
            // duration would), or the manager would free it at once.
            mTimer = mDuration > 0.0f ? mDuration : 0.0f;
        }
        else
        {
            // Linear ramp: with rampUp 0.5, strength 10 and dt 0.1, a timer of 0.2 gives 0.2 / 0.5
            // * 10 * 0.1 = 0.4.
            mGain = mTimer / mRampUp * mStrength * dt;
        }
    }
    else if (mDuration <= 0.0f)
    {
        // No fall time: full strength until the manager resets the force.
        mGain = mStrength * dt;
    }
    else
    {
        mTimer -= dt;
        // Linear fall from full strength as the timer counts down from the duration.
        mGain = mTimer / mDuration * mStrength * dt;
    }

    if (mKind == SHOCKWAVE)
    {
        // Raising both phases moves the cosine peaks of the ring pattern outward from the centre.
        mWavePhase[0] += 100.0f * dt;
        mWavePhase[1] += 100.0f * dt;
    }
    else if (mKind == SPIN || mKind == SPIN_RING)
    {
        mCentre += mVelocity * dt;
        // Spins travel, so their cube must follow; the other kinds keep the cube set in setUp.
        updateBoundingCube();
    }
}

// mCube holds the minimum x, y and z, then the maximum x, y and z, of a cube with side 2R.
void Force::updateBoundingCube()
{
    for (int i = 0; i < 3; ++i)
    {
        mCube[i] = mCentre[i] - mRadius;
        mCube[i + 3] = mCentre[i] + mRadius;
    }
}

void Force::apply(osg::Vec3f& position, osg::Vec3f& velocity, float& spin, const float& factor) const
{
    // The cube test comes first: it is all that most particles ever cost.
    if (position.x() < mCube[0] || position.x() > mCube[3] || position.y() < mCube[1] ||
        position.y() > mCube[4] || position.z() < mCube[2] || position.z() > mCube[5])
        return;

    const osg::Vec3f d = position - mCentre;
    const osg::Vec3f& a = mAxis;
    const float R = mRadius;
    const float g = mGain * factor;

    switch (mKind)
    {
    case SHOCKWAVE:
    {
        const float len2 = d.length2();
        if (len2 >= mRadius2)
            return;
        const float len = std::sqrt(len2);
        const osg::Vec3f n = len > 0.0f ? d / len : d;
        const float c1 = std::cos((len - mWavePhase[0]) * mFrequency[0]);
        const float c2 = std::cos((len - mWavePhase[1]) * mFrequency[1]);
        // The push points outward, fades from full at the centre to zero at the rim, and is signed
        // by the sum of the two cubed cosines.
        position += n * ((R - len) / R) * (c1 * c1 * c1 + c2 * c2 * c2) * g;
        break;
    }
    case SPIN:
    {
        const float h = d * a;
        const osg::Vec3f p = d - a * h;
        const float p2 = p.length2();
        // Tested on h, weighted by |h|: the swirl reverses far below the
        // centre inside the cube. Only particles see it, so it stays.
        if (h < R && p2 < mRadius2)
        {
            // q falls from 1 on the axis to 0 at radius R; its fourth power keeps the swirl tight
            // near the axis.
            const float q = (mRadius2 - p2) / mRadius2;
            const float w = ((R - std::fabs(h)) / R) * q * q * q * q;
            position += ((a ^ d) - p * 0.15f) * (w * g);
            spin -= mGain * w * a.y() * factor;
        }
        break;
    }
    case SPIN_RING:
    {
        const float len2 = d.length2();
        if (len2 >= mRadius2)
            return;
        const float h = d * a;
        const osg::Vec3f u = unit(d - a * h);
        // Two opposite vortex cores sit a quarter radius out on either side of the centre, along
        // the particle's radial direction.
        const float r = 0.25f * R;
        const osg::Vec3f e1 = position - (mCentre + u * r);
        const osg::Vec3f e2 = position - (mCentre - u * r);
        // Squared distances below 8 are held at 8, which bounds the 1/s terms for particles near a
        // core.
        const float s1 = std::max(e1.length2(), 8.0f);
        const float s2 = std::max(e2.length2(), 8.0f);
        const osg::Vec3f n = unit(e1 ^ u);
        const osg::Vec3f w = (n ^ e1) / s1 + ((-n) ^ e2) / s2;
        const float k = ((mRadius2 - len2) / mRadius2) * g;
        const float turn = (1.0f / s1 - 1.0f / s2) * n.y() * k * 0.5f;
        if (h >= 0.0f)
        {
            position += w * k;
            spin -= turn;
        }
        else
        {
            position -= w * k;
            spin += turn;
        }
        position += ((a ^ d) * mTwist - e1 * 0.01f) * k;
        break;
    }
    case PLANE:
    {
        const float h = d * a;
        const float vn = velocity * a;
        // Only particles within 5 units in front of the plane and moving towards it are touched.
        if (h > 0.0f && h < 5.0f && vn < 0.0f)
        {
            const osg::Vec3f p = unit(d - a * h);
            // Example: h 1, vn -2 and a frame of 0.02 add 2 * 4 * 5 * 0.02 = 0.8 along the axis,
            // plus a sideways push along p.
            velocity += p * (80.0f * mGain / std::max(R, 1.0f)) + a * (-vn) * (5.0f - h) * 5.0f * gFrameTime;
        }
        break;
    }
    default:
        break;
    }
}
