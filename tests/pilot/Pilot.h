#pragma once
// The test pilot: flies player 1's ship along a route by pressing what a
// keyboard player presses (thrust forward or back, rotate left or right,
// fire, shield) through the game's ship controls, once per frame. It steers
// with the game's PID controllers: a velocity loop picks the thrust vector
// that flies the ship toward the current step, a heading loop turns the nose
// along it. Both outputs are turned into key presses by spreading them over
// the frames, as a player taps a key to give less than full thrust.
#include <string>

#include <osg/Vec3f>

#include "core/PID.h"
#include "pilot/Route.h"

class Entity;
class Ownship;
class ShipControls;

class Pilot
{
public:
    explicit Pilot(const Route& route);

    // One frame: reads the ship and the world and presses the controls.
    void fly(Ownship& ship, ShipControls& controls, float dt);

    // The step being flown; the number of steps once the route is done.
    size_t stepIndex() const { return mStep; }
    std::string stepText() const;
    bool routeDone() const { return mStep >= mRoute.mSteps.size(); }
    // A step that could not be done (a target still standing, no pilot
    // aboard in time); the flight has failed.
    bool failed() const { return !mFailure.empty(); }
    const std::string& failure() const { return mFailure; }

    // What was pressed in the last frame, for the trace.
    float thrustPressed() const { return mThrustKey; }
    float rotatePressed() const { return mRotateKey; }
    bool firePressed() const { return mFireKey; }
    bool shieldPressed() const { return mShieldKey; }
    // What the pilot wanted in the last frame: velocity and heading.
    const osg::Vec3f& wantedVelocity() const { return mWanted; }
    float wantedHeading() const { return mWantedHeading; }
    // The entity the current step is about (a target, a pilot) and its
    // health; false if there is none.
    bool focus(osg::Vec3f& where, float& health) const;

private:
    // Steps that take no time (speed, shield) and the start of the next one.
    void beginSteps(Ownship& ship);
    void nextStep();
    // The velocity wanted now, by the kind of step.
    osg::Vec3f legVelocity(const Ownship& ship) const;
    osg::Vec3f holdVelocity(const Ownship& ship, const osg::Vec3f& where) const;
    osg::Vec3f landVelocity(const Ownship& ship, const osg::Vec3f& over) const;
    // Toward a point, braking to stop there.
    osg::Vec3f gotoVelocity(const Ownship& ship, const osg::Vec3f& where) const;
    void fireAt(Ownship& ship, const Route::Step& step, float dt);
    void rescue(Ownship& ship, const Route::Step& step, float dt, bool& resting);
    // The end speed allowed at the current point: a run of points is flown
    // through, slower the sharper the next turn.
    float cornerSpeed() const;
    // Velocity loop, thrust direction and heading loop; sets the key levels.
    void steer(const Ownship& ship, const osg::Vec3f& wantedVelocity, float dt, const float* aimHeading);
    // Fire-at: the target's position now; false once it is destroyed or pressed.
    bool targetStanding(osg::Vec3f& where) const;
    void findTarget(const Ownship& ship, const Route::Step& step);
    bool threatened(Ownship& ship) const;
    void press(Ownship& ship, ShipControls& controls);
    void fail(const std::string& why);

    const Route& mRoute;
    size_t mStep = 0;
    float mStepTime = 0.0f;
    bool mStepBegun = false;
    float mClosest = 0.0f;    // nearest to the current point so far
    float mSinceCloser = 0.0f;
    osg::Vec3f mFrom;      // where the current leg starts; the position held
    bool mHaveFrom = false;
    float mCruise = 30.0f;
    bool mShieldOn = false;
    bool mReverse = false; // thrusting backwards, nose against the wanted thrust

    // Fire-at.
    Entity* mTarget = nullptr;
    osg::Vec3f mHold;      // where the ship fires from
    osg::Vec3f mAimOffset; // from the target to where the route put the ship
    osg::Vec3f mTargetLast, mTargetVelocity;
    bool mRecovering = false;
    // Rescue: the pilot to pick up, where to land beside him.
    enum RescuePhase
    {
        APPROACH,
        DESCEND,
        AWAIT,
    };
    Entity* mHuman = nullptr;
    RescuePhase mPhase = APPROACH;
    float mPhaseTime = 0.0f;
    osg::Vec3f mLandAt;
    float mApproachSide = 0.0f; // which side of him to land on (+1, -1; 0 undecided)
    int mRescuedAtStart = 0;
    float mLandedTime = 0.0f;

    PID mVelX, mVelZ, mHeading;
    // Accumulated key demand: a level of 0.3 presses the key every third frame.
    float mThrustDemand = 0.0f, mRotateDemand = 0.0f;
    float mThrustLevel = 0.0f, mRotateLevel = 0.0f;
    bool mFire = false, mWasFiring = false;

    osg::Vec3f mWanted;
    float mWantedHeading = 0.0f;
    float mThrustKey = 0.0f, mRotateKey = 0.0f;
    bool mFireKey = false, mShieldKey = false;
    std::string mFailure;
};
