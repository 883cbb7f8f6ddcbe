#pragma once
// The state of one mixer channel. A Connection with at most one peer: the
// owner of a looping sound refreshes volume, position and velocity through it.
#include <osg/Vec3f>

#include "core/Connection.h"

class Sound : public Connection
{
public:
    Sound() { setMaxConnections(1); }

    float mVolume = 0.0f;     // loudness and stealing priority
    float mRange = 175.0f;    // distance at which the sound is silent
    float mPanFactor = 1.0f;  // stereo spread; <= 0 only attenuates
    float mDelay = 0.0f;      // seconds before the paused channel starts
    int mLoops = 0;           // < 0 loops for ever and fades unless refreshed
    bool mSpatial = false;    // loudness and pan follow the listeners
    osg::Vec3f mPosition;
    osg::Vec3f mVelocity;
};
