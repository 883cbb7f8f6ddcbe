// Entity motion: drag, speed limits, rate-limited turning, the motion of
// carried points, difficulty-scaled intervals, impulses, forces and bounces.
#include "core/Entity.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Game.h"
#include "core/Globals.h"
#include "player/Ownship.h"
#include "player/PlayerState.h"

namespace
{
// Degrees per radian; yaw rates are kept in degrees per second and converted with this.
const float kRadToDeg = 57.29578f;
// Kinds whose touch costs a ship its per-level navigation bonus.
const unsigned int kNavigatorMask = 0xa54000;

float random01()
{
    return static_cast<float>(rand()) * 4.656613e-10f;
}

// With no game running, difficulty counts as 1, so the interval getters below still return
// positive times.
float difficulty()
{
    return gGame ? static_cast<float>(gGame->mDifficulty) : 1.0f;
}

// Wraps into -180..180 without looping, so huge or infinite angles cannot
// hang the frame; a non-finite angle becomes 0.
float wrapAngle(float a)
{
    if (!std::isfinite(a))
        return 0.0f;
    if (a >= -180.0f && a <= 180.0f)
        return a;
    // Example: 540 becomes 180 after fmod and is kept; -190 stays -190 after fmod and is lifted to
    // 170.
    a = std::fmod(a, 360.0f);
    if (a > 180.0f)
        a -= 360.0f;
    else if (a < -180.0f)
        a += 360.0f;
    return a;
}

// A bounce off terrain or a navigation hazard costs the ship's player the
// per-level navigation bonus.
void loseNavigatorBonus(Entity* ship, Entity* other)
{
    // Only ownships hold a bonus. A null other means terrain, which always costs the bonus; an
    // entity costs it only if its node mask shares a bit with kNavigatorMask.
    if (!ship || ship->getType() != Asset::OWNSHIP)
        return;
    if (other && !(other->getNodeMask() & kNavigatorMask))
        return;
    PlayerState* ps = static_cast<Ownship*>(ship)->getPlayerState();
    if (ps)
        ps->mBonus[PlayerState::NAVIGATOR] = 0;
}
} // namespace

// Quadratic drag on the velocity relative to mRefVel: the relative speed drops by s²·k·dt, clamped
// so it stops rather than reverses. Example: s=10, k=0.01, dt=0.1 gives a loss of 0.1 and a new
// relative speed of 9.9, which is returned.
float Entity::drag(const float& k)
{
    const osg::Vec3f dv = mVel - mRefVel;
    const float s2 = dv.length2();
    const float s = std::sqrt(s2);
    // Near-zero relative speeds are left alone, which also keeps the division by s below away from
    // zero.
    if (s2 < 0.001f)
        return s;
    const float sNew = s - std::min(s, s2 * k * gFrameTime);
    mVel = mRefVel + dv * (sNew / s);
    return sNew;
}

// Rescales the velocity to exactly max while keeping its direction; returns the resulting speed.
float Entity::capSpeed(const float& max)
{
    const float s = mVel.length();
    if (s > max)
    {
        mVel *= max / s;
        return max;
    }
    return s;
}

float Entity::changeVelocityWithSpeedLimit(const osg::Vec3f& dv, const float& max)
{
    mVel += dv;
    const float s2 = mVel.length2();
    // Comparing squares skips the square root when the speed is already under the limit.
    if (s2 > max * max)
    {
        mVel *= max / std::sqrt(s2);
        return max;
    }
    return std::sqrt(s2);
}

void Entity::updateAngle(float& angle, const float& rate)
{
    angle = wrapAngle(angle + rate * gFrameTime);
}

// Steers rate toward the wrapped error to target, changing it by at most maxAccel·dt and capping
// it at maxRate, then brakes when one more step would overshoot. Example: e=10, dt=0.1,
// maxAccel=100, maxRate=200, rate=150 gives b=0.125 and rate 160; since 16-0.125>10 the rate
// becomes (10+0.125)/0.1=101.25.
void Entity::updateAngleVelocityWithLimits(const float& angle, float& rate, float target, float maxRate,
                                           float maxAccel)
{
    const float dt = gFrameTime;
    // Without a frame time there is nothing to step and the braking below
    // would divide by zero.
    if (!(dt > 0.0f))
        return;
    const float e = wrapAngle(target - angle);
    const float b = 0.125f * maxAccel * dt * dt;
    if (e < 0.0f)
    {
        rate = std::max(rate - dt * maxAccel, -maxRate);
        if (e > rate * dt + b)
            rate = (e - b) / dt;
    }
    else
    {
        rate = std::min(rate + dt * maxAccel, maxRate);
        if (rate * dt - b > e)
            rate = (e + b) / dt;
    }
}

// Solves d = v·t + a·t²/2 for a, the constant acceleration that covers distance d in time t from
// speed v.
float Entity::computeAccel(float d, float v, float t)
{
    return 2.0f * (d - v * t) / (t * t);
}

// State 2 is rebuilt here and marked 3, so repeated calls in one frame reuse mDiffMatrix;
// prev⁻¹·current maps a point at its previous-frame position to where the entity's motion carries
// it now.
const osg::Matrixf& Entity::getDiffMatrix()
{
    if (mMotionState == 2)
    {
        osg::Matrixf inverse;
        // A last column of (0,0,0,1) allows the cheaper affine inversion.
        const bool affine = mPrevMatrix(0, 3) == 0.0f && mPrevMatrix(1, 3) == 0.0f && mPrevMatrix(2, 3) == 0.0f &&
                            mPrevMatrix(3, 3) == 1.0f;
        if (affine)
            inverse.invert_4x3(mPrevMatrix);
        else
            inverse.invert_4x4(mPrevMatrix);
        mDiffMatrix = inverse * osg::Matrixf(getMatrix());
        mMotionState = 3;
    }
    return mDiffMatrix;
}

// State 0 yields no movement; otherwise the offset a point gains by riding along with the entity
// over the frame.
osg::Vec3f Entity::getPointDiff(const osg::Vec3f& p)
{
    if (mMotionState == 0)
        return osg::Vec3f();
    return p * getDiffMatrix() - p;
}

osg::Vec3f Entity::getPointVelocity(const osg::Vec3f& p)
{
    if (mMotionState == 0 || !(gFrameTime > 0.0f))
        return osg::Vec3f();
    return getPointDiff(p) / gFrameTime;
}

// Linear velocity plus the yaw spin about the y axis, i.e. ω×r with ω=(0,w,0) giving (w·r.z, 0,
// -w·r.x).
osg::Vec3f Entity::getCarriedVelocity(const osg::Vec3f& p) const
{
    const osg::Vec3f r = p - mPos;
    const float w = mYawVel / kRadToDeg;
    return mVel + osg::Vec3f(r.z() * w, 0.0f, -r.x() * w);
}

// Each interval shrinks as difficulty rises toward 5; at difficulty 3 this is 1·(1+random01()).
float Entity::getStandardTimeBetweenXenoblasts()
{
    return (5.0f - difficulty()) * 0.5f * (1.0f + random01());
}

float Entity::getXenoblastSpeed()
{
    // Example: difficulty 3 gives 1.6·20 = 32.
    return (difficulty() * 0.2f + 1.0f) * 20.0f;
}

float Entity::getStandardTimeBetweenSeekers()
{
    // Unrandomised; difficulty 3 gives 3.
    return (5.0f - difficulty()) * 1.5f;
}

float Entity::getStandardTimeBetweenSpits()
{
    return (5.0f - difficulty()) * 0.5f * (1.0f + random01());
}

float Entity::getStandardTimeBetweenVacuBursts()
{
    return (5.0f - difficulty()) * 1.2f * (1.0f + random01());
}

// Immovable entities ignore impulses and forces.
void Entity::applyImpulse(const osg::Vec3f& j)
{
    if (isMovable())
        mVel += j / getMass();
}

void Entity::applyForce(const osg::Vec3f& f)
{
    if (isMovable())
        mVel += f * gFrameTime / getMass();
}

// Part of the force tangent to the radius in the xz plane, scaled by 0.6, becomes yaw spin and is
// removed from the linear push. Radii below 1 count as 1 in the spin term, and a point at mPos
// gives no spin.
void Entity::applyForce(const osg::Vec3f& f, const osg::Vec3f& point)
{
    if (!isMovable())
        return;
    const osg::Vec3f d = point - mPos;
    const float r = d.length();
    float dx = 0.0f, dz = 0.0f;
    if (r > 0.0f)
    {
        dx = d.x() / r;
        dz = d.z() / r;
    }
    const float t = 0.6f * (f.x() * dz - f.z() * dx);
    const float m = getMass();
    const osg::Vec3f linear = f - osg::Vec3f(dz, 0.0f, -dx) * t;
    mVel += linear * gFrameTime / m;
    mYawVel += kRadToDeg * t * gFrameTime / (std::max(1.0f, r) * m);
}

// Splits f by the mass ratio: with m=1 and mo=3 this entity gets 0.75·f and the other -0.25·f. If
// only one side can move, it takes the whole force.
void Entity::applyForce(const osg::Vec3f& f, Entity* other)
{
    const bool self = isMovable();
    const bool them = other && other->isMovable();
    if (self && them)
    {
        const float m = getMass(), mo = other->getMass();
        applyForce(f * (mo / (m + mo)));
        other->applyForce(-f * (m / (m + mo)));
    }
    else if (self)
    {
        applyForce(f);
    }
    else if (them)
    {
        other->applyForce(-f);
    }
}

void Entity::applyForce(const osg::Vec3f& f, const osg::Vec3f& point, Entity* other)
{
    const bool self = isMovable();
    const bool them = other && other->isMovable();
    if (self && them)
    {
        const float m = getMass(), mo = other->getMass();
        // Momentum is measured before the split so the correction below can compare against it.
        const osg::Vec3f before = mVel * m + other->mVel * mo;
        applyForce(f * (mo / (m + mo)), point);
        other->applyForce(-f * (m / (m + mo)), point);
        // The point form turns part of the force into spin; what linear
        // momentum the pair gained is taken back from both halves.
        const osg::Vec3f gained = mVel * m + other->mVel * mo - before;
        applyImpulse(gained * -0.5f);
        other->applyImpulse(gained * -0.5f);
    }
    else if (self)
    {
        applyForce(f, point);
    }
    else if (them)
    {
        other->applyForce(-f, point);
    }
}

// dv is the velocity change a full reflection would need. Its normal part is scaled by elasticity
// e and its tangential part is capped at 8·dt. Rolling bodies pass the head-on share c plus 40% of
// the rest into velocity and 60% of the rest into yaw spin.
void Entity::bounceResponse(bool rolling, float e, const osg::Vec3f& n, const osg::Vec3f& contact,
                            const osg::Vec3f& dv)
{
    const osg::Vec3f dvn = n * (dv * n);
    osg::Vec3f dvt = dv - dvn;
    // Sliding friction takes at most this much of the tangential change.
    const float maxSlide = 8.0f * gFrameTime;
    const float t = dvt.length();
    if (t > maxSlide)
        dvt *= maxSlide / t;
    const osg::Vec3f w = dvn * e + dvt;
    if (!rolling)
    {
        mVel += w;
    }
    else
    {
        osg::Vec3f u = contact - mPos;
        const float r = u.length();
        if (r > 0.0f)
            u /= r;
        const float c = std::fabs(u * n);
        mVel += w * c + w * (0.4f * (1.0f - c));
        const osg::Vec3f q = w * (0.6f * (1.0f - c));
        const float spin = kRadToDeg * q.length() / std::max(1.0f, r);
        if (u.z() * q.x() - u.x() * q.z() >= 0.0f)
            mYawVel += spin;
        else
            mYawVel -= spin;
    }
    // Roll velocity decays by 3·dt on every bounce, rolling or not.
    mRollVel *= 1.0f - 3.0f * gFrameTime;
}

bool Entity::bounce(osg::Vec3f n, const osg::Vec3f& contact, Entity* other)
{
    // Collision normals are flattened to the xz plane, so bounces never change vertical velocity.
    n.y() = 0.0f;
    const float len = n.length();
    if (len > 0.0f)
        n /= len;
    const osg::Vec3f v = getCarriedVelocity(contact);

    // Static terrain: only a contact moving into the surface bounces. dv = -2v, so e=1 reverses
    // the normal speed and e=0.5 stops it (normal -4 gains +4).
    if (!other)
    {
        if (!(v * n < 0.0f))
            return false;
        bounceResponse(isFlagSet(ENTITY_ROLLING), getElasticity(), n, contact, v * -2.0f);
        loseNavigatorBonus(this, nullptr);
        return true;
    }

    // Rolling response needs both bodies rolling; the bouncier elasticity wins.
    const bool rolling = isFlagSet(ENTITY_ROLLING) && other->isFlagSet(ENTITY_ROLLING);
    const float e = std::max(other->getElasticity(), getElasticity());
    if (other->isMovable())
    {
        const osg::Vec3f rel = other->getCarriedVelocity(contact) - v;
        if (!(rel * n > 0.0f))
            return false;
        const float m = getMass(), mo = other->getMass();
        // Mass-weighted split of twice the relative velocity; equal masses each receive rel,
        // exchanging normal velocities before elasticity.
        bounceResponse(rolling, e, n, contact, rel * (2.0f * mo / (m + mo)));
        other->bounceResponse(rolling, e, -n, contact, rel * (-2.0f * m / (m + mo)));
    }
    else
    {
        // An immovable other may still be moving, so its carried point velocity at the contact is
        // used.
        const osg::Vec3f rel = other->getPointVelocity(contact) - v;
        if (!(rel * n * 2.0f > 0.0f))
            return false;
        bounceResponse(rolling, e, n, contact, rel * 2.0f);
    }
    // Either ship in the pair can lose its bonus, each judged by the other's node mask.
    loseNavigatorBonus(this, other);
    loseNavigatorBonus(other, this);
    return true;
}

osg::Vec3f Entity::getGravityAccel()
{
    // Without a game, gravity falls back to a constant 5 along -z and up is +z.
    return gGame ? gGame->getGravityAccel(mPos) : osg::Vec3f(0.0f, 0.0f, -5.0f);
}

osg::Vec3f Entity::getGravityUpVector()
{
    return gGame ? gGame->getGravityUpVector(mPos) : osg::Vec3f(0.0f, 0.0f, 1.0f);
}

osg::Vec3f Entity::getCameraUpVector()
{
    return gGame ? gGame->getCameraUpVector(mPos) : osg::Vec3f(0.0f, 0.0f, 1.0f);
}

float Entity::getGravityUpAngle()
{
    return gGame ? gGame->getGravityUpAngle(mPos) : 0.0f;
}

float Entity::getCameraUpAngle()
{
    return gGame ? gGame->getCameraUpAngle(mPos) : 0.0f;
}
