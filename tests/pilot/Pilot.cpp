#include "pilot/Pilot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

#include "assets/Asset.h"
#include "core/Entity.h"
#include "core/Game.h"
#include "input/InputTarget.h"
#include "player/Ownship.h"
#include "player/PlayerState.h"
#include "world/ToggleHuman.h"

namespace
{
const float kThrustAccel = 43.0f; // what full thrust gives the ship
const float kBrake = 10.0f;       // the deceleration the pilot plans with
const float kLookAhead = 20.0f;   // how far along the leg the pilot looks
const float kRadToDeg = 57.29578f;

float wrap180(float a)
{
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0.0f)
        a += 360.0f;
    return a - 180.0f;
}

// The heading of a direction in the game's convention: 0 along +z, 90 along +x.
float headingOf(const osg::Vec3f& v)
{
    return std::atan2(v.x(), v.z()) * kRadToDeg;
}

osg::Vec3f noseOf(float yaw)
{
    const float a = yaw / kRadToDeg;
    return osg::Vec3f(std::sin(a), 0.0f, std::cos(a));
}

osg::Vec3f flat(osg::Vec3f v)
{
    v.y() = 0.0f;
    return v;
}

osg::Vec3f limited(const osg::Vec3f& v, float most)
{
    const float l = v.length();
    return l > most ? v * (most / l) : v;
}

// Turns a level in [-1, 1] into a key press of this frame (-1, 0 or 1):
// the demand left over carries to the next frames.
float keyFor(float level, float& demand)
{
    demand = std::max(-1.0f, std::min(1.0f, demand + level));
    if (demand >= 0.5f)
    {
        demand -= 1.0f;
        return 1.0f;
    }
    if (demand <= -0.5f)
    {
        demand += 1.0f;
        return -1.0f;
    }
    return 0.0f;
}

// Velocity loop: the acceleration wanted, in units per second squared.
// Gravity is fed forward, so the integral term is kept negligible: while the
// ship aims sideways or sits on the ground it could only wind up.
PID velocityLoop()
{
    return PID(2.0, 1000.0, 0.02, -200.0, 200.0, 1.0, 0.0, 10.0);
}

// How fast the main weapon's shots leave the ship.
float shotSpeed(const Ownship& ship)
{
    const PlayerState* ps = ship.getPlayerState();
    return ps && ps->mWeapon[PlayerState::PRIMARY] == PlayerState::THERMITE ? 120.0f : 80.0f;
}

// The nose heading that sends a shot (fired at `speed` on top of the ship's
// velocity relative to the target) along `toTarget`.
float leadHeading(const osg::Vec3f& toTarget, const osg::Vec3f& relativeVelocity, float speed)
{
    const float length = toTarget.length();
    if (length < 1e-3f)
        return 0.0f;
    const osg::Vec3f r = toTarget / length;
    const osg::Vec3f across = (relativeVelocity - r * (relativeVelocity * r)) / speed;
    const float along = std::sqrt(std::max(0.0f, 1.0f - across.length2()));
    return headingOf(r * along - across);
}

// Rock or a solid object on the segment a..b; where it is first met.
bool sceneryOn(const osg::Vec3f& a, const osg::Vec3f& b, osg::Vec3f& hit)
{
    osg::ref_ptr<osgUtil::LineSegmentIntersector> line = new osgUtil::LineSegmentIntersector(a, b);
    osgUtil::IntersectionVisitor visitor(line.get());
    visitor.setTraversalMask(0x1800000);
    gGame->getSceneRoot()->accept(visitor);
    if (!line->containsIntersections())
        return false;
    hit = line->getFirstIntersection().getWorldIntersectPoint();
    return true;
}

// The middle of what there is to hit: the entity's own model, its first
// child, without the feet, emitters and other parts that stick out.
osg::Vec3f bodyCentre(const Entity* e)
{
    if (e->getNumChildren() == 0 || !e->getChild(0)->getBound().valid())
        return e->getBound().center();
    return e->getChild(0)->getBound().center() * e->getMatrix();
}

// What fire-at may aim at: whatever can be shot and does not fly away as a
// shot itself.
bool isShootable(Entity* e)
{
    switch (e->getType())
    {
    case Asset::HUMAN:
    case Asset::TOKEN:
    case Asset::CIRCLE:
    case Asset::SEGMENT:
    case Asset::OWNSHIP:
    case Asset::IONBOLT:
    case Asset::THERMITEROUND:
    case Asset::MISSILE:
    case Asset::XENOBLAST:
    case Asset::SEEKER:
    case Asset::SCENETEXT:
    case Asset::DEBRIS:
        return false;
    default:
        return true;
    }
}
} // namespace

Pilot::Pilot(const Route& route)
    : mRoute(route),
      // The controllers work in velocity form: an output that reached its
      // limit would lose the excess and swing back too far when the error
      // shrinks. Their limits are therefore out of reach of the errors
      // flown, and the outputs are limited where they are used.
      mVelX(velocityLoop()), mVelZ(velocityLoop()),
      // Heading loop: the rotate input; full turn from 3 degrees off.
      // The ship's yaw follows the keys without lag, so the integral term
      // is kept negligible: it would only wind up during long turns.
      mHeading(1.0 / 3.0, 1000.0, 0.02, -80.0, 80.0, 1.0, 0.0, 10.0)
{
}

std::string Pilot::stepText() const
{
    if (routeDone())
        return "after the last step";
    const Route::Step& s = mRoute.mSteps[mStep];
    return "step " + std::to_string(mStep + 1) + " (line " + std::to_string(s.line) + " \"" + s.text + "\")";
}

bool Pilot::focus(osg::Vec3f& where, float& health) const
{
    if (routeDone())
        return false;
    const Route::Step::Kind kind = mRoute.mSteps[mStep].kind;
    const Entity* e = kind == Route::Step::FIRE_AT ? mTarget : kind == Route::Step::RESCUE ? mHuman : nullptr;
    if (!e)
        return false;
    where = kind == Route::Step::RESCUE ? e->mPos : bodyCentre(e);
    health = e->mHealth;
    return true;
}

void Pilot::fail(const std::string& why)
{
    if (mFailure.empty())
        mFailure = stepText() + ": " + why;
}

void Pilot::nextStep()
{
    ++mStep;
    mStepBegun = false;
    mStepTime = 0.0f;
    // Each step starts its velocity loop afresh: what the integral took up
    // while the ship sat on the ground or aimed sideways is no help now.
    mVelX = velocityLoop();
    mVelZ = velocityLoop();
}

void Pilot::beginSteps(Ownship& ship)
{
    while (!routeDone())
    {
        const Route::Step& s = mRoute.mSteps[mStep];
        if (!mStepBegun)
        {
            mStepBegun = true;
            mStepTime = 0.0f;
            mClosest = 1e9f;
            mSinceCloser = 0.0f;
            switch (s.kind)
            {
            case Route::Step::SPEED:
                mCruise = s.value;
                nextStep();
                continue;
            case Route::Step::SHIELD:
                mShieldOn = s.on;
                nextStep();
                continue;
            case Route::Step::FIRE_AT:
                findTarget(ship, s);
                mRecovering = false;
                mHold = mFrom;
                mTargetVelocity.set(0.0f, 0.0f, 0.0f);
                if (mTarget)
                {
                    mAimOffset = mFrom - flat(mTarget->mPos);
                    mTargetLast = flat(mTarget->mPos);
                }
                break;
            case Route::Step::RESCUE:
            {
                mRescuedAtStart = ship.getPlayerState() ? ship.getPlayerState()->mNumRescued : 0;
                mPhase = APPROACH;
                mApproachSide = 0.0f;
                mPhaseTime = 0.0f;
                mHuman = nullptr;
                std::vector<Entity*> near;
                osg::Vec3f where(s.x, 0.0f, s.z);
                gGame->getNearestEntitiesWithinRange(near, where, 80.0f, ~0, &ship);
                for (Entity* e : near)
                {
                    if (e->isInPlay() && e->getType() == Asset::HUMAN)
                    {
                        mHuman = e;
                        break;
                    }
                }
                break;
            }
            case Route::Step::LAND:
                mLandedTime = 0.0f;
                break;
            default:
                break;
            }
        }
        if (s.kind == Route::Step::POINT)
        {
            const osg::Vec3f target(s.x, 0.0f, s.z);
            if ((flat(ship.mPos) - target).length() <= s.radius)
            {
                mFrom = target;
                nextStep();
                continue;
            }
        }
        break;
    }
}

float Pilot::cornerSpeed() const
{
    const Route::Step& here = mRoute.mSteps[mStep];
    float cruise = mCruise;
    for (size_t i = mStep + 1; i < mRoute.mSteps.size(); ++i)
    {
        const Route::Step& next = mRoute.mSteps[i];
        if (next.kind == Route::Step::SPEED)
        {
            cruise = std::min(cruise, next.value);
            continue;
        }
        if (next.kind == Route::Step::SHIELD)
            continue;
        if (next.kind != Route::Step::POINT)
            return 0.0f;
        osg::Vec3f in = osg::Vec3f(here.x, 0.0f, here.z) - mFrom;
        osg::Vec3f out = osg::Vec3f(next.x - here.x, 0.0f, next.z - here.z);
        if (in.length() < 1e-3f || out.length() < 1e-3f)
            return 0.0f;
        in.normalize();
        out.normalize();
        const float straightness = 0.5f * (1.0f + in * out);
        return std::max(4.0f, std::min(mCruise, cruise) * straightness * straightness);
    }
    return 0.0f;
}

osg::Vec3f Pilot::legVelocity(const Ownship& ship) const
{
    const Route::Step& s = mRoute.mSteps[mStep];
    const osg::Vec3f b(s.x, 0.0f, s.z), p = flat(ship.mPos);
    const osg::Vec3f d = b - mFrom;
    const float length = d.length();
    osg::Vec3f carrot = b;
    if (length > 1e-3f)
    {
        const osg::Vec3f u = d / length;
        const float along = std::max(0.0f, std::min(length, (p - mFrom) * u));
        carrot = mFrom + u * std::min(length, along + kLookAhead);
    }
    const osg::Vec3f toCarrot = carrot - p;
    const float dc = toCarrot.length();
    if (dc < 1e-3f)
        return osg::Vec3f();
    const float end = cornerSpeed();
    const float left = std::max(0.0f, (b - p).length() - 0.5f * s.radius);
    const float speed = std::min(mCruise, std::sqrt(end * end + 2.0f * kBrake * left));
    return toCarrot * (speed / dc);
}

osg::Vec3f Pilot::holdVelocity(const Ownship& ship, const osg::Vec3f& where) const
{
    return limited(where - flat(ship.mPos), 12.0f);
}

osg::Vec3f Pilot::gotoVelocity(const Ownship& ship, const osg::Vec3f& where) const
{
    const osg::Vec3f to = where - flat(ship.mPos);
    const float d = to.length();
    if (d < 1e-3f)
        return osg::Vec3f();
    return to * (std::min(mCruise, std::sqrt(2.0f * kBrake * d)) / d);
}

osg::Vec3f Pilot::landVelocity(const Ownship& ship, const osg::Vec3f& over) const
{
    // Straight down along gravity, over the given point.
    const osg::Vec3f up = gGame->getGravityUpVector(ship.mPos);
    osg::Vec3f off = over - flat(ship.mPos);
    off -= up * (off * up);
    return limited(off, 5.0f) - up * 4.0f;
}

void Pilot::steer(const Ownship& ship, const osg::Vec3f& wanted, float dt, const float* aimHeading)
{
    const osg::Vec3f g = gGame->getGravityAccel(ship.mPos);
    const float ax = static_cast<float>(mVelX.update(ship.mVel.x(), wanted.x(), dt));
    const float az = static_cast<float>(mVelZ.update(ship.mVel.z(), wanted.z(), dt));
    const osg::Vec3f accel = limited(osg::Vec3f(ax, 0.0f, az), 40.0f);
    // What the engine must give: the wanted acceleration against gravity.
    const osg::Vec3f push = accel - flat(g);
    const float up = gGame->getGravityUpAngle(ship.mPos);

    float heading = up;
    bool useThrust = push.length() > 0.5f;
    if (aimHeading)
    {
        heading = *aimHeading;
    }
    else if (useThrust)
    {
        // Keep the nose roughly up: a push downwards is given by thrusting
        // backwards rather than by turning over.
        const float h = headingOf(push);
        const float rel = std::fabs(wrap180(h - up));
        mReverse = mReverse ? rel > 80.0f : rel > 110.0f;
        heading = mReverse ? h + 180.0f : h;
    }
    const float error = wrap180(heading - ship.mYaw);
    mWanted = wanted;
    mWantedHeading = wrap180(heading);

    float thrust = 0.0f;
    if (useThrust)
    {
        thrust = (push * noseOf(ship.mYaw)) / kThrustAccel;
        // Flying: only the push the nose is turned to; aiming: either way.
        if (!aimHeading && ((mReverse && thrust > 0.0f) || (!mReverse && thrust < 0.0f)))
            thrust = 0.0f;
    }
    mThrustLevel = std::max(-1.0f, std::min(1.0f, thrust));
    mRotateLevel = std::max(-1.0f, std::min(1.0f, static_cast<float>(mHeading.update(-error, 0.0, dt))));
    // A tap turns the ship by half a degree: closer than that is on course.
    if (std::fabs(error) < 0.25f)
        mRotateLevel = 0.0f;
}

void Pilot::findTarget(const Ownship& ship, const Route::Step& step)
{
    // What stands at the point; failing that, an enemy that walks or flies
    // and has moved off since the route was written.
    mTarget = nullptr;
    std::vector<Entity*> near;
    osg::Vec3f where(step.x, 0.0f, step.z);
    gGame->getNearestEntitiesWithinRange(near, where, 80.0f, ~0, const_cast<Ownship*>(&ship));
    for (Entity* e : near)
    {
        if (!e->isInPlay() || !isShootable(e))
            continue;
        const bool mover = e->getType() == Asset::THUMPER || e->getType() == Asset::FLYBOT;
        if (mover || (flat(e->mPos) - where).length() <= 20.0f)
        {
            mTarget = e;
            return;
        }
    }
}

bool Pilot::targetStanding(osg::Vec3f& where) const
{
    if (!mTarget->isInPlay())
        return false;
    if (mTarget->getType() == Asset::TOGGLEHUMAN)
    {
        const ToggleHuman* button = static_cast<const ToggleHuman*>(mTarget);
        if (button->mSpeed < 0.0f || button->mOffset < 0.0f)
            return false;
    }
    where = flat(bodyCentre(mTarget));
    return true;
}

bool Pilot::threatened(Ownship& ship) const
{
    std::vector<Entity*> near;
    osg::Vec3f p = ship.mPos;
    gGame->getNearestEntitiesWithinRange(near, p, 45.0f, 0xC000, &ship);
    for (Entity* e : near)
    {
        const osg::Vec3f rel = flat(e->mPos - p);
        const float distance = rel.length();
        const Asset::Id type = e->getType();
        if (type == Asset::XENOBLAST || type == Asset::SEEKER)
        {
            if (distance < 9.0f)
                return true;
            // Closest approach within the next moment.
            const osg::Vec3f relVel = flat(e->mVel - ship.mVel);
            const float v2 = relVel.length2();
            if (v2 < 1e-3f)
                continue;
            const float t = -(rel * relVel) / v2;
            if (t > 0.0f && t < 0.7f && (rel + relVel * t).length() < 8.0f)
                return true;
        }
        else if (type == Asset::FLYBOT && distance < 15.0f)
        {
            return true;
        }
    }
    return false;
}

void Pilot::fly(Ownship& ship, ShipControls& controls, float dt)
{
    if (!mHaveFrom)
    {
        mFrom = flat(ship.mPos);
        mHaveFrom = true;
    }
    beginSteps(ship);
    mStepTime += dt;
    mFire = false;
    bool resting = false;

    if (routeDone())
    {
        steer(ship, holdVelocity(ship, mFrom), dt, nullptr);
    }
    else
    {
        const Route::Step& s = mRoute.mSteps[mStep];
        switch (s.kind)
        {
        case Route::Step::POINT:
        {
            // A ship that gets no closer for a long while is stuck on rock.
            const float left = (flat(ship.mPos) - osg::Vec3f(s.x, 0.0f, s.z)).length();
            if (left < mClosest - 1.0f)
            {
                mClosest = left;
                mSinceCloser = 0.0f;
            }
            else if ((mSinceCloser += dt) > 20.0f)
            {
                fail("no closer to the point for 20 s");
            }
            steer(ship, legVelocity(ship), dt, nullptr);
            break;
        }
        case Route::Step::WAIT:
            steer(ship, holdVelocity(ship, mFrom), dt, nullptr);
            if (mStepTime >= s.seconds)
                nextStep();
            break;
        case Route::Step::FIRE_AT:
            fireAt(ship, s, dt);
            break;
        case Route::Step::LAND:
            if (ship.isLanded() && ship.mVel.length() < 1.0f)
            {
                resting = true;
                mLandedTime += dt;
            }
            else
            {
                steer(ship, landVelocity(ship, mFrom), dt, nullptr);
            }
            if (mLandedTime >= s.seconds)
            {
                mFrom = flat(ship.mPos);
                nextStep();
            }
            break;
        case Route::Step::RESCUE:
            rescue(ship, s, dt, resting);
            break;
        default:
            break;
        }
    }

    if (resting)
    {
        mVelX = velocityLoop();
        mVelZ = velocityLoop();
        // Hands off the controls while the ship sits on its gear.
        mThrustLevel = mRotateLevel = 0.0f;
        mThrustDemand = mRotateDemand = 0.0f;
    }
    press(ship, controls);
}

void Pilot::fireAt(Ownship& ship, const Route::Step& s, float dt)
{
    osg::Vec3f aim(s.x, 0.0f, s.z);
    if (mTarget && !targetStanding(aim))
    {
        nextStep();
        steer(ship, holdVelocity(ship, mFrom), dt, nullptr);
        return;
    }
    if (mStepTime >= s.seconds)
    {
        if (mTarget)
            fail("the " + (gAsset ? gAsset->mTypeNames.mForward[mTarget->getType()] : std::string("target")) +
                 " there still stands after " + std::to_string(static_cast<int>(s.seconds)) + " s of fire");
        else
            nextStep();
        steer(ship, holdVelocity(ship, mFrom), dt, nullptr);
        return;
    }
    // A target that walks or flies is followed, from where the route put
    // the ship relative to it, as long as nothing stands in the line of fire.
    if (mTarget)
    {
        const osg::Vec3f follow = flat(mTarget->mPos) + mAimOffset;
        osg::Vec3f hit;
        if (!sceneryOn(aim, follow, hit))
            mHold = follow;
    }
    // The target's motion as seen: an entity resting off screen keeps a
    // velocity it does not move with.
    if (mTarget && dt > 0.0f)
    {
        const osg::Vec3f seen = (flat(mTarget->mPos) - mTargetLast) / dt;
        mTargetVelocity = mTargetVelocity * 0.95f + seen * 0.05f;
        mTargetLast = flat(mTarget->mPos);
    }
    // Aim while the ship keeps its place to the target well enough; recover
    // that place when it has sagged or drifted too far.
    const float off = (flat(ship.mPos) - mHold).length();
    const osg::Vec3f relative = flat(ship.mVel) - mTargetVelocity;
    const float speed = relative.length();
    if (mRecovering)
        mRecovering = off > 3.0f || speed > 2.5f;
    else
        mRecovering = off > 16.0f || speed > 11.0f;
    const osg::Vec3f toAim = aim - flat(ship.mPos);
    const float aimHeading = leadHeading(toAim, relative, shotSpeed(ship));
    steer(ship, mTargetVelocity + holdVelocity(ship, mHold), dt, mRecovering ? nullptr : &aimHeading);
    // Fire whenever a bolt fired now passes close to the target, also when
    // the nose sweeps across it while recovering.
    const osg::Vec3f bolt = relative + noseOf(ship.mYaw) * shotSpeed(ship);
    const float t = (toAim * bolt) / bolt.length2();
    mFire = t > 0.0f && (toAim - bolt * t).length() < 1.5f;
}

void Pilot::rescue(Ownship& ship, const Route::Step& s, float dt, bool& resting)
{
    const PlayerState* ps = ship.getPlayerState();
    if (ps && ps->mNumRescued > mRescuedAtStart)
    {
        mFrom = flat(ship.mPos);
        nextStep();
        steer(ship, holdVelocity(ship, mFrom), dt, nullptr);
        return;
    }
    if (!mHuman)
    {
        fail("no stranded pilot within 80 of there");
        return;
    }
    if (!mHuman->isInPlay())
    {
        fail("the pilot there was lost before he came aboard");
        return;
    }
    if (mStepTime >= s.seconds)
    {
        fail("the pilot did not come aboard within " + std::to_string(static_cast<int>(s.seconds)) +
             " s; he was at " + std::to_string(static_cast<int>(mHuman->mPos.x())) + ", " +
             std::to_string(static_cast<int>(mHuman->mPos.z())));
        return;
    }

    mPhaseTime += dt;
    const osg::Vec3f human = flat(mHuman->mPos);
    const osg::Vec3f up = gGame->getGravityUpVector(human);
    const osg::Vec3f side(up.z(), 0.0f, -up.x());
    switch (mPhase)
    {
    case APPROACH:
    {
        // Hover above the ground beside him: close enough that he sees the
        // ship land, far enough that the exhaust does not reach him, on
        // ground at his own level with nothing between, preferably on the
        // side the ship comes from.
        if (mApproachSide == 0.0f)
            mApproachSide = (flat(ship.mPos) - human) * side >= 0.0f ? 1.0f : -1.0f;
        const float mine = mApproachSide;
        osg::Vec3f spot = human + side * (mine * 14.0f);
        bool found = false;
        for (float offset : {14.0f, 11.0f, 8.0f})
        {
            for (float which : {mine, -mine})
            {
                const osg::Vec3f p = human + side * (which * offset);
                osg::Vec3f hit;
                if (!found && !sceneryOn(human + up * 2.0f, p + up * 2.0f, hit) &&
                    sceneryOn(p + up * 3.0f, p - up * 4.0f, hit))
                {
                    spot = p;
                    found = true;
                }
            }
        }
        const osg::Vec3f hover = spot + up * 20.0f;
        steer(ship, gotoVelocity(ship, hover), dt, nullptr);
        // He may be walking: keeping pace with him is steady enough.
        if ((flat(ship.mPos) - hover).length() < 6.0f && (ship.mVel - mHuman->mVel).length() < 3.0f)
        {
            mLandAt = hover;
            mPhase = DESCEND;
            mPhaseTime = 0.0f;
        }
        break;
    }
    case DESCEND:
    case AWAIT:
        if (ship.isLanded() && ship.mVel.length() < 1.0f)
        {
            resting = true;
            if (mPhase == DESCEND)
            {
                mPhase = AWAIT;
                mPhaseTime = 0.0f;
            }
        }
        else
        {
            steer(ship, landVelocity(ship, mLandAt), dt, nullptr);
        }
        // He walks to a landed ship within a few seconds; one that has
        // wandered off is picked up from a new landing place. A ship that
        // has come to rest without both feet down (an edge, a slope) does
        // not count as landed and he keeps away from it; that place, or one
        // he does not come to, is left for his other side.
        {
            const bool unsettled = mPhase == DESCEND && mPhaseTime > 6.0f && !ship.isLanded() &&
                                   ship.mVel.length() < 1.0f;
            if (unsettled || (mPhase == AWAIT && mPhaseTime > 8.0f))
            {
                const bool wandered = (human - flat(ship.mPos)).length() > 20.0f;
                mApproachSide = wandered ? 0.0f : -mApproachSide;
                mPhase = APPROACH;
                mPhaseTime = 0.0f;
            }
        }
        break;
    }
}

void Pilot::press(Ownship& ship, ShipControls& controls)
{
    mThrustKey = keyFor(mThrustLevel, mThrustDemand);
    mRotateKey = keyFor(mRotateLevel, mRotateDemand);
    mFireKey = mFire;
    mShieldKey = mShieldOn || threatened(ship);

    // In the order the input manager hands a held keyboard to the ship.
    if (mShieldKey)
        controls.shield();
    if (mFireKey)
    {
        if (!mWasFiring)
            controls.shoot();
        controls.holdFire();
    }
    mWasFiring = mFireKey;
    if (mThrustKey != 0.0f)
        controls.thrust(mThrustKey);
    if (mRotateKey != 0.0f)
        controls.rotate(mRotateKey, 1.0f);
}
