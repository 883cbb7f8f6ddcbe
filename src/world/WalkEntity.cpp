#include "world/WalkEntity.h"

#include <algorithm>
#include <cmath>

#include "core/Globals.h"
#include "core/utility.h"

namespace
{
// Ground the probes look for: ships, enemies, barriers, obstacles, terrain.
const int kGroundMask = 0x1c5400f;
const float kTwoPi = 6.28319f;
const float kQuarterPi = 0.78539816f;
const float kEighthPi = 0.39269908f;
const float kProbeOffsets[4] = {0.0f, 1.5707974f, 3.141595f, 4.7123923f};
} // namespace

WalkEntity::WalkEntity()
    : mRideHeight(2.5f), mSupport(0.0f), mProbeAngle(0.0f), mProbeGroup(new osgUtil::IntersectorGroup),
      mProbeTimer(0.0f)
{
    for (auto& lsi : mProbeLSI)
    {
        lsi = new osgUtil::LineSegmentIntersector(osg::Vec3(), osg::Vec3());
        mProbeGroup->addIntersector(lsi.get());
    }
}

WalkEntity::~WalkEntity() = default;

void WalkEntity::walkReset()
{
    for (Contact& c : mContacts)
    {
        c.point.set(1000000.0f, 1000000.0f, 1000000.0f);
        c.normal.set(0.0f, 0.0f, 1.0f);
        c.velocity.set(0.0f, 0.0f, 0.0f);
        c.entity = nullptr;
        c.valid = false;
    }
    mProbeTimer = 0.0f;
}

void WalkEntity::avoidIntersect(const float& facing)
{
    mProbeAngle += 2.0f * gFrameTime;
    if (mProbeAngle >= kTwoPi)
        mProbeAngle -= kTwoPi;

    const float reach = 3.0f * mRideHeight;
    const float yaw = mYaw * static_cast<float>(osg::PI / 180.0);
    const osg::Vec3f forward = facing <= 0.0f ? osg::Vec3f(std::cos(yaw), 0.0f, -std::sin(yaw))
                                              : osg::Vec3f(-std::cos(yaw), 0.0f, std::sin(yaw));

    // Contacts ride along with moving scenery; the farthest one (far more so
    // when it lies on something light that can be pushed away) is the one a
    // new hit replaces.
    int replace = 0;
    float bestScore = 0.0f;
    bool lost = false;
    bool ahead = false;
    for (int i = 0; i < 4; ++i)
    {
        Contact& c = mContacts[i];
        c.point += c.velocity * gFrameTime;
        const osg::Vec3f d = c.point - mPos;
        float score = d.length2();
        if (c.entity && c.entity->isMovable() && !(c.entity->getNodeMask() & 0x1))
            score *= 50.0f;
        if (score > bestScore)
        {
            bestScore = score;
            replace = i;
        }
        if (d.length2() > reach * reach)
        {
            c.valid = false;
            lost = true;
        }
        if (d * forward > 0.0f)
            ahead = true;
    }

    mProbeTimer -= gFrameTime;
    if (mProbeTimer > 0.0f && !lost && ahead)
        return;

    mProbeTimer = 0.1f;
    const osg::Vec3f start = mPos + forward * (0.7f * reach);
    for (int k = 0; k < 4; ++k)
    {
        const float a = mProbeAngle + kProbeOffsets[k];
        float y = mPos.y();
        if (!mOnGamePlane)
            y += (k % 2 == 0) ? -reach : reach;
        mProbeLSI[k]->reset();
        mProbeLSI[k]->setStart(start);
        mProbeLSI[k]->setEnd(osg::Vec3f(mPos.x() + reach * std::cos(a), y, mPos.z() + reach * std::sin(a)));
    }
    if (!intersect(kGroundMask, mProbeGroup.get()))
    {
        // The probes would be tried three more times at the same aim after
        // turning by a quarter, an eighth and a quarter turn; the scene does
        // not change in between, so only the turn remains.
        mProbeAngle += kQuarterPi + kEighthPi + kQuarterPi;
        return;
    }

    // One contact is replaced per probe: the first hit on something firm
    // (scenery, a fixed body, or a body too heavy to push away).
    const float halfMass = 0.5f * getMass();
    for (auto& lsi : mProbeLSI)
    {
        for (const auto& hit : lsi->getIntersections())
        {
            Entity* e = getHitEntity(hit.nodePath);
            if (e && e->isMovable() && !(e->getMass() > halfMass))
                continue;
            Contact& c = mContacts[replace];
            c.point = hit.getWorldIntersectPoint();
            c.normal = hit.getWorldIntersectNormal();
            c.normal.normalize();
            c.entity = e;
            c.velocity = e ? e->getPointVelocity(c.point) : osg::Vec3f();
            c.valid = true;
            return;
        }
    }
}

void WalkEntity::walkOnTerrain(const float& stiffness, const float& walkSpeed, const float& facing,
                               const float& turnAccel)
{
    int n = 0;
    osg::Vec3f down, pointSum, surfaceVelocity, normalSum;
    float height = 0.0f;
    float support = 0.0f;
    Entity* nearest = nullptr;
    float nearestD2 = 0.0f;
    for (const Contact& c : mContacts)
    {
        if (!c.valid)
            continue;
        ++n;
        down -= c.normal;
        height += (mPos - c.point) * c.normal;
        pointSum += c.point;
        float weight = 1.0f;
        if (!c.entity || !c.entity->isInPlay())
        {
            support += 0.5f;
        }
        else
        {
            if (c.entity->isMovable())
            {
                weight = 0.5f;
                support += 0.25f;
            }
            else
            {
                support += 0.5f;
            }
            surfaceVelocity += c.velocity;
            const float d2 = (c.point - mPos).length2();
            if (!nearest || d2 < nearestD2)
            {
                nearest = c.entity;
                nearestD2 = d2;
            }
        }
        normalSum += c.normal * weight;
    }
    mSupport = std::min(support, 1.0f);

    if (n == 0)
    {
        // Nothing underfoot: off the plane, at least head back toward it.
        if (!mOnGamePlane)
        {
            if (mPos.y() <= 0.0f)
                mVel.y() = std::max(mVel.y(), 5.0f);
            else
                mVel.y() = std::min(mVel.y(), -5.0f);
        }
        return;
    }

    const float inv = 1.0f / static_cast<float>(n);
    osg::Vec3f D = down * inv;
    D.normalize();
    const osg::Vec3f Q = pointSum * inv;
    const osg::Vec3f V = mVel - surfaceVelocity * inv;
    const float vn = V * D;

    // A spring toward the ride height, damped only near it.
    const float e = height * inv - mRideHeight;
    const float s = e >= 0.0f ? mRideHeight * 0.5f : mRideHeight;
    float r = e / s;
    float w;
    if (r < -1.0f)
    {
        r = -1.0f;
        w = 0.0f;
    }
    else if (r > 1.0f)
    {
        r = 1.0f;
        w = 0.0f;
    }
    else
    {
        w = 1.0f - std::fabs(r);
    }
    osg::Vec3f P = D * (100.0f * stiffness * r - 40.0f * stiffness * w * vn);

    // Never more than what would close the predicted gap in one frame.
    const float predicted = e + vn * gFrameTime;
    const float maxForce = std::fabs(predicted) * getMass() / (gFrameTime * gFrameTime);
    const float pLen = P.length();
    if (pLen > maxForce)
        P *= maxForce / pLen;
    applyForce(P, Q, nearest);

    // Turn the body to the averaged ground normal; without firm ground it cannot turn.
    osg::Vec3f N = normalSum;
    const float nLen = N.length();
    if (nLen > 0.0f)
    {
        N.x() /= nLen;
        N.z() /= nLen;
    }
    const float target = std::atan2(N.x(), N.z()) * 57.29577951308232f;
    updateAngleVelocityWithLimits(mYaw, mYawVel, target, 300.0f / stiffness, turnAccel / stiffness * mSupport);

    // Walk along the ground tangent in the facing direction; off the plane,
    // straight back toward it.
    osg::Vec3f t;
    if (mOnGamePlane)
        t = facing <= 0.0f ? osg::Vec3f(N.z(), 0.0f, -N.x()) : osg::Vec3f(-N.z(), 0.0f, N.x());
    else
        t = mPos.y() <= 0.0f ? osg::Vec3f(0.0f, 1.0f, 0.0f) : osg::Vec3f(0.0f, -1.0f, 0.0f);
    osg::Vec3f T = t * (4.0f * (walkSpeed - V * t));
    const float tp = T * P;
    if (tp < 0.0f)
        T += P * (tp / std::max(1.0f, T.length() * P.length()));
    const float tLen = T.length();
    if (tLen > maxForce)
        T *= maxForce / tLen;
    applyForce(T, Q, nearest);
}
