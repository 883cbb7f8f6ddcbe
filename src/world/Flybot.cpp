#include "world/Flybot.h"

#include <cmath>
#include <cstdlib>

#include "audio/SoundManager.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "core/Supplier.h"
#include "world/EnemyDamage.h"
#include "world/Seeker.h"

namespace
{
const float kSightRange = 500.0f;
const int kTargetMask = 0x1000f;
// What the body and its feelers bump into: ships, enemies, barriers,
// scenery, obstacles and terrain.
const int kSolidMask = 0x1f5400f;
const float kCruiseSpeed = 20.0f;
const float kThrust = 40.0f;
const float kNearBand = 25.0f;
const float kFarBand = 50.0f;
const float kFeelerLength = 6.0f;
const float kTwoPi = 6.28319f;
} // namespace

Flybot::Flybot()
    : mWanderTimer(0.0f), mYawRateTarget(0.0f), mRollRateTarget(0.0f), mShotTimer(0.0f), mProbeAngle(0.0f),
      mVolumeGroup(new osgUtil::IntersectorGroup), mProbeGroup(new osgUtil::IntersectorGroup)
{
    if (gAsset)
        addChild(gAsset->getModel("flybot"));
    mDesiredVelocity.set(0.0f, 0.0f, 0.0f);
    for (auto& lsi : mVolumeLSI)
    {
        lsi = new osgUtil::LineSegmentIntersector(osg::Vec3(), osg::Vec3());
        mVolumeGroup->addIntersector(lsi.get());
    }
    for (auto& lsi : mProbeLSI)
    {
        lsi = new osgUtil::LineSegmentIntersector(osg::Vec3(), osg::Vec3());
        mProbeGroup->addIntersector(lsi.get());
    }
    if (gAsset)
        gAsset->glow(getOrCreateStateSet(), true);
    reset();
}

Flybot::~Flybot() = default;

void Flybot::reset()
{
    mFlags |= ENTITY_MOVABLE;
    mVel.set(0.0f, 0.0f, 0.0f);
    mWanderTimer = 0.0f;
    mYawRateTarget = mRollRateTarget = 0.0f;
    mHealth = 20.0f;
    mScoreValue = 150;
    setNodeMask(0x30004000);
    mShotTimer = getStandardTimeBetweenSeekers() * 0.5f;
}

void Flybot::chooseCourse()
{
    mWanderTimer = 0.5f + 0.5f * random01();
    const float r1 = random01();
    const float r2 = random01();
    mDesiredVelocity.set(r1 - 0.5f, 0.0f, r2 - 0.5f);
    if (rand() % 2 == 1)
    {
        mYawRateTarget = random01() * 600.0f - 300.0f;
        mRollRateTarget = random01() * 600.0f - 300.0f;
    }

    Entity* target = gGame ? gGame->getNearestEntityWithinRangeWithoutObstruction(mPos, kSightRange, kTargetMask,
                                                                                   Asset::NONE, nullptr)
                           : nullptr;
    if (target)
    {
        const osg::Vec3f d = target->mPos - mPos;
        const float dist = d.length();
        const osg::Vec3f u = dist > 0.0f ? d / dist : d;
        if (dist < kNearBand)
            mDesiredVelocity -= u;  // too close: back off
        else if (dist > kFarBand)
            mDesiredVelocity += u;  // too far: close in
        else if (rand() % 2 == 0)
            mDesiredVelocity += osg::Vec3f(-u.z(), 0.0f, u.x());  // circle one way
        else
            mDesiredVelocity += osg::Vec3f(u.z(), 0.0f, -u.x());  // or the other
    }
    mDesiredVelocity = unitOrSame(mDesiredVelocity) * kCruiseSpeed;
}

void Flybot::avoidScenery()
{
    mProbeAngle += 1.0f;
    if (mProbeAngle >= kTwoPi)
        mProbeAngle -= kTwoPi;
    const float offsets[4] = {0.0f, 1.5708f, 3.14159f, 4.71239f};
    for (int k = 0; k < 4; ++k)
    {
        const float a = mProbeAngle + offsets[k];
        mProbeLSI[k]->reset();
        mProbeLSI[k]->setStart(mPos);
        mProbeLSI[k]->setEnd(mPos + osg::Vec3f(std::cos(a), 0.0f, std::sin(a)) * kFeelerLength);
    }
    osg::Vec3f hit;
    if (!intersectPosition(kSolidMask, mProbeGroup.get(), hit))
        return;
    const osg::Vec3f h = hit - mPos;
    const float s = h * mDesiredVelocity;
    const float len = h.length();
    if (s > 0.0f && len > 0.0f)
    {
        // Take away the part of the course that heads into the obstacle
        // (twice over, so it turns away), then keep the cruise speed at most.
        mDesiredVelocity -= h / len * (2.0f * s);
        if (mDesiredVelocity.length() > kCruiseSpeed)
            mDesiredVelocity = unitOrSame(mDesiredVelocity) * kCruiseSpeed;
    }
}

void Flybot::launchSeeker()
{
    mShotTimer = getStandardTimeBetweenSeekers();
    osg::Vec3f v;
    if (!gGame || !gGame->getUnobstructedVectorToNearestEntityWithinRange(mPos, v, kSightRange, kTargetMask))
        return;
    // Launched 45 degrees to one side of the target, so the seeker curves in.
    osg::Vec3f turned = (rand() % 2 == 0) ? osg::Vec3f(v.x() + v.z(), v.y(), v.z() - v.x())
                                          : osg::Vec3f(v.x() - v.z(), v.y(), v.z() + v.x());
    const float len = turned.length();
    if (!(len > 0.0f))
        return;  // the target sits exactly on the flybot: no direction to launch in
    const osg::Vec3f w = turned / len;
    const osg::Vec3f start = mPos + w * 2.5f;
    const osg::Vec3f launch = w * kCruiseSpeed;

    Seeker* seeker = static_cast<Seeker*>(Supplier::instance()->get(Asset::SEEKER));
    seeker->init(start, launch + mVel);
    gGame->addEntity(seeker);
    mVel -= launch * (seeker->getMass() / getMass());
    if (gSoundManager)
        gSoundManager->play("seeker_shoot", 0.6f, start, osg::Vec3f(), 175.0f, 1.0f, 0.0f);
}

void Flybot::update()
{
    if (offScreenTooLongForUpdate(10.0f))
        return;
    mPrevMatrix = getMatrix();
    mMotionState = 2;

    mWanderTimer -= gFrameTime;
    if (mWanderTimer <= 0.0f)
        chooseCourse();
    if (!mOnGamePlane)
        mDesiredVelocity.y() = mPos.y() < 0.0f ? 15.0f : -15.0f;  // head back to the plane

    avoidScenery();

    // Constant thrust toward the desired velocity relative to whatever carries it.
    applyForce(unitOrSame(mDesiredVelocity + mRefVel - mVel) * kThrust);

    // Idle spin, eased toward the chosen rates.
    mYawVel += (mYawRateTarget - mYawVel) * gFrameTime;
    mYaw += mYawVel * gFrameTime;
    mRollVel += (mRollRateTarget - mRollVel) * gFrameTime;
    mRoll += mRollVel * gFrameTime;

    if (mOnGamePlane)
    {
        mPos.y() = 0.0f;
        mVel.y() = 0.0f;
    }
    else
    {
        checkCrossingGamePlane();
    }
    mPos += mVel * gFrameTime;

    // A hexagon of radius 3 around the body, swept from where it was.
    const osg::Vec3f rim[6] = {{3.0f, 0.0f, 0.0f},   {1.5f, 0.0f, 2.6f},   {-1.5f, 0.0f, 2.6f},
                               {-3.0f, 0.0f, 0.0f},  {-1.5f, 0.0f, -2.6f}, {1.5f, 0.0f, -2.6f}};
    for (int i = 0; i < 6; ++i)
    {
        mVolumeLSI[i]->reset();
        mVolumeLSI[i]->setStart(mPrevPos);
        mVolumeLSI[i]->setEnd(mPos + rim[i]);
    }
    collideVolume(kSolidMask, mVolumeGroup.get());
    updateMatrix();

    // The seeker clock only runs on the plane; a clock already run out still fires.
    if (mOnGamePlane)
        mShotTimer -= gFrameTime;
    if (mShotTimer <= 0.0f)
        launchSeeker();

    damageFlashDecay();
    updateEmitters();
}

void Flybot::damage(float amount, osg::Vec3f hitPoint, osg::Vec3f hitDirection, Entity* source)
{
    applyEnemyDamage(this, amount, hitPoint, hitDirection, source, 20.0f, 1.0f);
}
