/*
 * Drives a four-footed walking enemy. Each update it decides which way to face, applies gravity
 * and terrain walking, and turns the body toward that facing. It then sweeps four body-length line
 * segments against solid entities, keeps to the game plane and moves. Only after that does it step
 * the ThumperFoot legs against the new body matrix. Xenoblasts go on one timer at the nearest
 * unobstructed target, and on another at a nearby kExtraMask entity lying opposite a ship.
 */
#include "world/Thumper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audio/SoundManager.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "core/Supplier.h"
#include "player/Ownship.h"
#include "world/EnemyDamage.h"
#include "world/Xenoblast.h"

namespace
{
const int kTargetMask = 0x1000f;
const int kSolidMask = 0x1f5400f;
const int kExtraMask = 0x400000;
const float kWalkSpeed = 15.0f;
} // namespace

Thumper::Thumper()
    : mFootTimer{0, 0, 0, 0}, mSinceStep(0.3f), mStepInterval(0.3f), mFacing(-90.0f), mTurnTimer(0.0f),
      mShotTimer(0.0f), mExtraCheckTimer(5.0f), mWalkPause(0.0f), mVolumeGroup(new osgUtil::IntersectorGroup)
{
    // This is set before the feet are made, since each foot's home sits at -mRideHeight.
    mRideHeight = 2.5f;
    if (gAsset)
        addChild(gAsset->getModel("thumper"));
    // Four feet at the diagonal corners, each reaching for a point 4 ahead
    // and alternately 4 to one side and the other.
    float sine = 0.70710677f, cosine = 0.70710677f;
    float angle = static_cast<float>(osg::PI) * 0.25f;
    for (int k = 0; k < 4; ++k)
    {
        // Foot 0 uses the precomputed values for pi/4, and each later foot adds pi/2. The rest
        // points land at pi/4, 3pi/4, 5pi/4 and 7pi/4 on a radius of 2.5.
        if (k > 0)
        {
            angle += static_cast<float>(osg::PI) * 0.5f;
            sine = std::sin(angle);
            cosine = std::cos(angle);
        }
        const osg::Vec3f rest(2.5f * cosine, 2.5f * sine, -1.0f);
        const osg::Vec3f home((k % 2 == 0) ? -4.0f : 4.0f, 4.0f, -mRideHeight);
        mFeet[k] = new ThumperFoot(this, rest, home, 1.5f, 8.0f, "");
        addChild(mFeet[k].get());
        mFootTimer[k] = 0.0f;
    }
    // The four intersectors share one group so that collideVolume tests them together; update
    // gives them their end points each frame.
    for (auto& lsi : mVolumeLSI)
    {
        lsi = new osgUtil::LineSegmentIntersector(osg::Vec3(), osg::Vec3());
        mVolumeGroup->addIntersector(lsi.get());
    }
    if (gAsset)
        gAsset->glow(getOrCreateStateSet(), true);
    reset();
}

Thumper::~Thumper() = default;

void Thumper::reset()
{
    mFlags |= ENTITY_MOVABLE;
    mVel.set(0.0f, 0.0f, 0.0f);
    mHealth = 10.0f;
    mScoreValue = 100;
    setNodeMask(0x30004000);
    for (auto& foot : mFeet)
    {
        if (foot.valid())
            foot->reset();
    }
    mFacing = (rand() % 2 == 0) ? -90.0f : 90.0f;
    mTurnTimer = 0.0f;
    mShotTimer = getStandardTimeBetweenXenoblasts() * 0.5f;
    mExtraCheckTimer = 5.0f;
    mWalkPause = 0.0f;
    walkReset();
}

void Thumper::decideTurn()
{
    mTurnTimer = 2.0f + 2.0f * random01();
    Ownship* ship = gGame ? gGame->getNearestOwnship(mPos) : nullptr;
    if (ship)
    {
        const osg::Matrix& m = getMatrix();
        // Row 1 of the body matrix is its local y axis in world space. A negative dot product
        // means the ship is behind, and the facing flips between -90 and 90.
        const osg::Vec3f forward(m(1, 0), m(1, 1), m(1, 2));
        if ((ship->mPos - mPos) * forward < 0.0f)
        {
            mFacing = mFacing > 0.0f ? -90.0f : 90.0f;
            // Half the time the body swings round through the other side.
            if (rand() % 2 == 1)
                mRoll += mRoll < 0.0f ? 360.0f : -360.0f;
        }
    }
    // Off the plane this overrides the choice made from the ship: the body faces 180 when y is
    // above 0, else 0.
    if (!mOnGamePlane)
        mFacing = mPos.y() > 0.0f ? 180.0f : 0.0f;
}

void Thumper::stepFeet()
{
    osg::Matrixd body = getMatrix();
    const osg::Matrixf bodyF(body);
    osg::Matrixf bodyInverse;
    // When the last column is (0,0,0,1), the cheaper 4x3 inverse is enough.
    const bool affine = bodyF(0, 3) == 0.0f && bodyF(1, 3) == 0.0f && bodyF(2, 3) == 0.0f && bodyF(3, 3) == 1.0f;
    if (affine)
        bodyInverse.invert_4x3(bodyF);
    else
        bodyInverse.invert_4x4(bodyF);

    mSinceStep += gFrameTime;
    for (float& t : mFootTimer)
        t += gFrameTime;
    for (int k = 0; k < 4; ++k)
    {
        if (!mFeet[k]->update(body, bodyInverse, mVel))
            continue;
        // A foot whose reference slot has waited long steps faster; one
        // whose slot was cleared recently steps slower.
        const float f = mFootTimer[(k + 3) % 4] / mStepInterval * 0.3f + 0.7f;
        // With its slot at 0, f is 0.7; at twice mStepInterval it is 1.3. The clamp keeps the
        // factor between 0.667 and 1.5.
        mFeet[k]->mRateFactor = std::max(0.667f, std::min(1.5f, f));
        // This is a running average of the time between step starts, weighting the newest gap by
        // 0.1.
        mStepInterval = 0.9f * mStepInterval + 0.1f * mSinceStep;
        // Foot k clears slot k+1, which is the slot foot k+2 reads. So a step makes the diagonally
        // opposite foot's next step slower if it starts soon after.
        mFootTimer[(k + 1) % 4] = 0.0f;
        mSinceStep = 0.0f;
    }
}

void Thumper::checkForExtra()
{
    // The check repeats every 6 s at difficulty 1 and every 2 s at difficulty 3; without a game,
    // difficulty counts as 1.
    mExtraCheckTimer = 2.0f * (4.0f - static_cast<float>(gGame ? gGame->mDifficulty : 1));
    if (!gGame)
        return;
    Entity* extra = gGame->getNearestEntityWithinRange(mPos, 10.0f, kExtraMask, Asset::NONE, nullptr);
    Entity* ship =
        gGame->getNearestEntityWithinRangeWithoutObstruction(mPos, 100.0f, 15, Asset::NONE, nullptr);
    if (!extra || !ship)
        return;
    // A dot product below -0.8 puts the two more than about 143 degrees apart as seen from the
    // body.
    if (unitOrSame(extra->mPos - mPos) * unitOrSame(ship->mPos - mPos) < -0.8f)
    {
        shootXenoblast(extra->mPos);
        mWalkPause = 0.5f;
        mShotTimer = 1.0f + 0.5f * random01();
    }
}

void Thumper::update()
{
    // A skipped frame leaves the previous matrix and every timer untouched.
    if (offScreenTooLongForUpdate(10.0f))
        return;
    mPrevMatrix = getMatrix();
    mMotionState = 2;

    mTurnTimer -= gFrameTime;
    if (mTurnTimer <= 0.0f)
        decideTurn();

    changeVelocityWithSpeedLimit(getGravityAccel() * gFrameTime, 150.0f);
    avoidIntersect(mFacing);
    if (mWalkPause <= 0.0f)
        walkOnTerrain(1.0f, kWalkSpeed, mFacing, 1500.0f);
    updateAngle(mYaw, mYawVel);
    // The body turns to face its way only while it stands on firm ground.
    mRoll += (mFacing - mRoll) * 2.0f * gFrameTime * mSupport;

    // Body collision: 2.6 along the body's length both ways, 1.0 across.
    const float a = mYaw * static_cast<float>(osg::PI / 180.0) + static_cast<float>(osg::PI) * 0.5f;
    for (int k = 0; k < 4; ++k)
    {
        const float b = a + static_cast<float>(k) * static_cast<float>(osg::PI) * 0.5f;
        // The sum is cos(b-a) = cos(k*pi/2), so k 0 and 2 give 2.6 and k 1 and 3 give 1.0.
        const float len = 1.0f + 1.6f * std::fabs(std::cos(a) * std::cos(b) + std::sin(a) * std::sin(b));
        mVolumeLSI[k]->reset();
        // Each segment runs from last frame's position to a point around the current one in the
        // x-z plane, so the line also spans the frame's movement.
        mVolumeLSI[k]->setStart(mPrevPos);
        mVolumeLSI[k]->setEnd(osg::Vec3f(mPos.x() + len * std::sin(b), mPos.y(), mPos.z() + len * std::cos(b)));
    }
    collideVolume(kSolidMask, mVolumeGroup.get());

    if (mOnGamePlane)
    {
        mPos.y() = 0.0f;
        mVel.y() = 0.0f;
    }
    else if (checkCrossingGamePlane())
    {
        // Back on the plane: face one way and decide again at once.
        mTurnTimer = 0.0f;
        mFacing = 90.0f;
    }
    mPos += mVel * gFrameTime;
    // The body matrix has to be current before stepFeet, which reads it to place and plant the
    // feet.
    Entity::updateMatrix();

    stepFeet();

    // The aimed shot's clock only runs on the plane.
    if (mOnGamePlane)
        mShotTimer -= gFrameTime;
    if (mShotTimer <= 0.0f)
    {
        // The interval restarts even when no target is in range, so the next try waits a full
        // interval.
        mShotTimer = getStandardTimeBetweenXenoblasts();
        Entity* target =
            gGame ? gGame->getNearestEntityWithinRangeWithoutObstruction(mPos, 500.0f, kTargetMask, Asset::NONE,
                                                                         nullptr)
                  : nullptr;
        if (target)
            shootXenoblast(target->mPos);
    }

    mExtraCheckTimer -= gFrameTime;
    mWalkPause -= gFrameTime;
    if (mExtraCheckTimer <= 0.0f)
        checkForExtra();

    damageFlashDecay();
    castShadow(5.0f);
    updateEmitters();
}

void Thumper::damage(float amount, osg::Vec3f hitPoint, osg::Vec3f hitDirection, Entity* source)
{
    applyEnemyDamage(this, amount, hitPoint, hitDirection, source, 10.0f, 0.8f);
}

void Thumper::shootXenoblast(osg::Vec3f target)
{
    // Straight at the target from the body's centre; no lead.
    const osg::Vec3f v = unitOrSame(target - mPos) * getXenoblastSpeed();
    Xenoblast* shot = static_cast<Xenoblast*>(Supplier::instance()->get(Asset::XENOBLAST));
    shot->init(mPos, v + mRefVel, 1.0f);
    if (gGame)
        gGame->addEntity(shot);
    // Momentum exchange: a shot with one hundredth of the body's mass changes its velocity by 1%
    // of v.
    mVel -= v * (shot->getMass() / getMass());
    if (gSoundManager)
        gSoundManager->play("xenoblast_shoot", 0.35f, mPos, osg::Vec3f(), 175.0f, 1.0f, 0.0f);
}
