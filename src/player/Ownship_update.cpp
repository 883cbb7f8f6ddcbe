// The ship's frame: spawn protection, flight under thrust and gravity, the
// landing gear, the hull test against the scene, the collision shapes, the
// exhaust and its effects, the shield and the laser sight.
#include "player/Ownship.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <osgUtil/LineSegmentIntersector>

#include "audio/Sound.h"
#include "audio/SoundManager.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "core/utility.h"
#include "player/PlayerState.h"
#include "render/Lightning.h"

namespace
{
const float kDegToRad = 0.017453292519943295f;

float random01()
{
    return static_cast<float>(rand()) / static_cast<float>(RAND_MAX);
}

float clampf(float v, float lo, float hi)
{
    return std::min(std::max(v, lo), hi);
}

// Maps any finite angle into [-180, 180) and a NaN or infinity to 0; for example 190 gives
// fmod(370, 360) = 10, then -170, and -190 gives -10, then 350, then 170.
float wrap180(float a)
{
    if (!std::isfinite(a))
        return 0.0f;
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0.0f)
        a += 360.0f;
    return a - 180.0f;
}

// Index i must exist in the group and hold a line-segment intersector, as the cast does not check
// the type.
osgUtil::LineSegmentIntersector* probe(osgUtil::IntersectorGroup* group, unsigned int i)
{
    return static_cast<osgUtil::LineSegmentIntersector*>(group->getIntersectors()[i].get());
}

// Categories the hull bumps into: ships, shots, humans, enemies, barriers,
// tokens, obstacles and terrain.
const int kHullMask = 0x5F5400F;
// The scenery bits: the gear probes test them alone, and testHull drops them from its mask when
// mCollideWithScenery is off.
const int kSceneryMask = 0x1800000;
} // namespace

// Runs the ship's frame in a fixed order: motion is integrated before the gear and hull tests
// correct it, and the two in-play checks stop a ship destroyed by those tests before any exhaust,
// weapon or laser code runs.
void Ownship::update()
{
    // 1. Not launched: the ship waits hidden at its spawn point. Once out
    // of play (destroyed, or through the exit) it does nothing either.
    if (mSpawnTime == 3.0f || !isInPlay())
        return;
    const float dt = gFrameTime;
    // 2.
    mPrevMatrix = getMatrix();
    // 3.
    updateSpawnProtection();
    // 4.
    updateGlowCopy();
    // 5.
    bool effectsRan = false;
    // Set when sparks ran this frame; step 20 then drops the cached particle system.
    updateDamageEffects(effectsRan);
    // 6.
    updateFlames();

    // 7. Gravity.
    changeVelocityWithSpeedLimit(getGravityAccel() * dt, 500.0f);
    float speed = mVel.length();
    if (mPlayerState)
        mPlayerState->mSpeed = speed;
    // 8. Turning stops within a tenth of a second of letting go.
    if (!mRotating)
    {
        // The brake is 3000 times mRotationAccel per second, so any rotation speed up to 300 times
        // mRotationAccel stops within 0.1 s; each branch clamps at zero so the spin never
        // reverses.
        const float brake = mRotationAccel * 3000.0f * dt;
        if (mRotationSpeed > 0.0f)
            mRotationSpeed = std::max(0.0f, mRotationSpeed - brake);
        else if (mRotationSpeed < 0.0f)
            mRotationSpeed = std::min(0.0f, mRotationSpeed + brake);
    }
    // 9.
    mPos += mVel * dt;
    mYaw += mYawVel * dt;
    // Cleared every frame, so the input code must set mRotating again on each frame the ship
    // turns.
    mRotating = false;

    // 10. Following gravity: the nose keeps its angle to "up" as that turns.
    const float g = getGravityUpAngle();
    // Wrapping keeps a step across ±180 small: going from 179 to -179 gives d = 2, not -358.
    const float d = wrap180(g - mGravityUpAngle);
    // The follow factor grows with distance from the centre in the x-z plane, 0 at the centre and
    // full from 100 out; at radius 50 the nose turns by half the change.
    const float k = clampf(0.01f * std::sqrt(mPos.x() * mPos.x() + mPos.z() * mPos.z()), 0.0f, 1.0f);
    mGravityUpAngle = g;
    mYaw = wrap180(mYaw + d * k);

    // 11. The hull's spin about its long axis.
    if (!mBanking)
        mBankSpeed += clampf(-0.5f * mBankSpeed * dt, -150.0f * dt, 150.0f * dt);
    mBankSpeed = clampf(mBankSpeed, -450.0f, 450.0f);
    mBank += mBankSpeed * dt;

    // 12.
    updateMatrix();
    // Counts down in milliseconds; a landing on both feet sets it back to 1500.
    mLandedTime -= gFrameTime_ms;
    // 13.
    updateLandingGear(g);
    // 14.
    testHull();
    // A crush or a crash may have destroyed the ship: it is out of play and
    // must neither reach an exit nor drive its effects any more.
    if (!isInPlay())
        return;
    // 15.
    mVel.y() = 0.0f;
    // 16.
    interactWithShapes();
    if (!isInPlay())
        return;
    // 17.
    updateThrustEffects();
    // 18.
    updateExhaustWash();
    // 19.
    updateSwirls();
    // 20.
    mLastThrust = mThrust;
    // Input must set mThrust and mTurn again before the next frame, as steps 6, 17 and 18 read
    // them; mLastThrust keeps this frame's value for the swirl trigger.
    mThrust = 0.0f;
    mTurn = 0.0f;
    if (effectsRan)
        mEffectSystem = nullptr;
    // 21.
    updateShield();
    // 22. A bolt that is shown flickers until its time runs out.
    for (int i = 0; i < 5; ++i)
    {
        Lightning* bolt = mLightning[i].get();
        if (bolt->getNodeMask() == 0 || !(mLightningTime[i] > 0.0f))
            continue;
        bolt->update();
        mLightningTime[i] -= dt;
        if (mLightningTime[i] <= 0.0f)
            bolt->off();
    }
    // 23.
    const float a = mYaw * kDegToRad;
    // Yaw 0 points along +z and yaw 90 along +x, the convention each sin/cos pair here follows.
    const osg::Vec3f nosePoint(mPos.x() + 3.0f * std::sin(a), 0.0f, mPos.z() + 3.0f * std::cos(a));
    osg::Vec3f colour(1.0f, 0.0f, 0.0f);
    if (mPlayerState)
        if (const osg::Vec3f* c = mPlayerState->getLaserColor())
            colour = *c;
    mLaser->update(this, &mLaserTarget, 0.0f, nosePoint, colour * mLaserBrightness);
    // 24.
    updateWeapons();
    // 25.
    damageFlashDecay();
    castShadow(5.0f);
}

// Runs only while mSpawnTime is not negative; the frame that takes it below zero ends the
// protection.
void Ownship::updateSpawnProtection()
{
    if (mSpawnTime < 0.0f)
        return;
    mSpawnTime -= gFrameTime;
    // Blinks every quarter second while protected.
    const bool lit = static_cast<int>(std::trunc(4.0f * mSpawnTime)) % 2 == 0;
    setEmitColor(lit ? osg::Vec4f(0.5f, 0.5f, 0.5f, 1.0f) : osg::Vec4f(0.0f, 0.0f, 0.0f, 1.0f));
    if (mSpawnTime < 0.0f)
    {
        setEmitColor(osg::Vec4f(0.0f, 0.0f, 0.0f, 1.0f));
        mSpawning = false;
        setNodeMask(mPlayerBit | 0x30000000);
    }
    // Checked each frame of the countdown but cleared on first use, so the reset happens once per
    // launch.
    if (mResetWorldOnLaunch)
    {
        mResetWorldOnLaunch = false;
        if (gGame)
            gGame->resetEntities();
    }
}

void Ownship::updateGlowCopy()
{
    const bool on = mPlayerState && (mPlayerState->isPowerUpOn(PlayerState::TRIPLE_SHOT) ||
                                     mPlayerState->isPowerUpOn(PlayerState::BOUNCE_SHOT) ||
                                     mPlayerState->isPowerUpOn(PlayerState::GUIDED_SHOT));
    if (!on)
    {
        mGlowCopy->setNodeMask(0);
        return;
    }
    mGlowPhase += 5.0f * gFrameTime;
    if (mGlowPhase >= 2.0f * osg::PIf)
        mGlowPhase -= 2.0f * osg::PIf;
    const float s = 1.4f + 0.4f * std::sin(mGlowPhase);
    mGlowCopy->setMatrix(osg::Matrixf::scale(s, s, s));
    mGlowCopy->setNodeMask(0x20000000);
}

void Ownship::updateDamageEffects(bool& effectsRan)
{
    const float dt = gFrameTime;
    const float f = mHealth / 100.0f;
    // Effects run at 20 health or below, or while mSputterTime is positive; otherwise the laser
    // goes back to full brightness.
    if (!(f <= 0.2f || mSputterTime > 0.0f))
    {
        mLaserBrightness = 1.0f;
        return;
    }
    effectsRan = true;
    mSparkTime -= dt;
    if (mSparkTime <= 0.0f)
    {
        emitDamageSpark();
        // The next spark waits 0.05 s plus up to 2f; at health 10 that is at most 0.25 s, so
        // sparks quicken as health falls.
        mSparkTime = 2.0f * f * random01() + 0.05f;
    }
    // A damaged ship's laser flickers.
    mLaserBrightness = clampf(mLaserBrightness + (80.0f * random01() - 40.0f) * dt, 0.5f, 1.5f);
    mSputterTime -= dt;
}

void Ownship::updateFlames()
{
    const float b = mBank;
    const float t = mThrust, r = mTurn;
    auto c = [](float deg) { return std::cos(deg * kDegToRad); };
    // Jets 0–3 fire with forward thrust and 4–7 with reverse; the turn adds to each jet by the
    // cosine of the bank offset by ±45 or ±135 degrees. At bank 0, t = 1, r = 0 the first four ask
    // for 1 and the others for -1.
    const float intensity[8] = {
        t - c(b - 45.0f) * r,  t - c(b - 135.0f) * r, t - c(b + 135.0f) * r, t - c(b + 45.0f) * r,
        c(b - 45.0f) * r - t,  c(b - 135.0f) * r - t, c(b + 135.0f) * r - t, c(b + 45.0f) * r - t,
    };
    float sum = 0.0f;
    for (int i = 0; i < 8; ++i)
    {
        mJetFire[i]->setIntensity(intensity[i]);
        // Sums the intensity each jet keeps after setIntensity, not the value asked for.
        sum += mJetFire[i]->mIntensity;
    }
    if (sum <= 0.01f)
        return;
    const float life = 1.0f - mHealth / 100.0f;
    // Smoke darkens with damage: health 100 gives 1, health 50 gives 1 - 1.1 × 0.25 = 0.725, and
    // health about 4.65 or below gives 0.
    const float grey = std::max(0.0f, 1.0f - 1.1f * life * life);
    const osg::Matrixf m = mTilt->getMatrix() * getMatrix();
    ParticleSystem* system = effectSystem();
    for (int i = 0; i < 8; ++i)
        mJetFire[i]->spewSmoke(mVel, m, grey, system);
}

// Retracts at one unit per second against an extension rate of 1.5; on reaching zero the doors go
// back and the legs are hidden.
void Ownship::retractGear()
{
    mGearExtension -= gFrameTime;
    if (mGearExtension <= 0.0f)
    {
        mGearExtension = 0.0f;
        for (int i = 0; i < 3; ++i)
        {
            mDoor[i]->setMatrix(osg::Matrixf::identity());
            mGear[i]->setNodeMask(0);
        }
    }
}

void Ownship::updateLandingGear(float gravityUp)
{
    const float dt = gFrameTime;
    const float speed = mVel.length();
    // Fast or tilted more than 20 degrees from gravity's up, the gear goes in; placeGear still
    // runs so half-out gear is drawn as it retracts.
    if (speed >= 15.0f || std::fabs(wrap180(mYaw - gravityUp)) >= 20.0f)
    {
        retractGear();
        placeGear();
        return;
    }

    // Feet: two short rays straight down from the gear mounts.
    const osg::Vec3f top[2] = {osg::Vec3f(-1.5f, 0.0f, -2.0f), osg::Vec3f(1.5f, 0.0f, -2.0f)};
    const osg::Vec3f bottom[2] = {osg::Vec3f(-1.5f, 0.0f, -4.1f), osg::Vec3f(1.5f, 0.0f, -4.1f)};
    for (unsigned int i = 0; i < 2; ++i)
    {
        probe(mGearProbes.get(), i)->setStart(top[i] * mHeadingMatrix);
        probe(mGearProbes.get(), i)->setEnd(bottom[i] * mHeadingMatrix);
    }
    intersect(kSceneryMask, mGearProbes.get());
    bool hit[2];
    float dist[2] = {0.0f, 0.0f};
    for (unsigned int i = 0; i < 2; ++i)
    {
        osgUtil::LineSegmentIntersector* lsi = probe(mGearProbes.get(), i);
        hit[i] = lsi->containsIntersections();
        if (hit[i])
            dist[i] = (lsi->getFirstIntersection().getWorldIntersectPoint() - bottom[i] * mHeadingMatrix).length();
    }
    if (hit[0] && hit[1])
    {
        // Resting on both feet: the ground levels the ship, lifts it to its
        // gear height and rubs its speed away.
        const float dl = dist[0] - 0.1f, dr = dist[1] - 0.1f;
        const float p = (dl + dr) * 100.0f;
        mYawVel = (mYawVel + (dl - dr) * 200.0f * dt) * (1.0f - 5.0f * dt);
        mVel += getNose() * (std::min(p, 20.0f) * dt);
        const float s = mVel.length();
        // Friction takes 10 per second from the speed and stops the ship rather than reversing it.
        if (s <= 10.0f * dt)
            mVel.set(0.0f, 0.0f, 0.0f);
        else
            mVel *= (s - 10.0f * dt) / s;
        mLandedTime = 1500;
        mBankSpeed *= 1.0f - 5.0f * dt;
    }
    for (unsigned int i = 0; i < 2; ++i)
    {
        // A foot's sound plays only on the frame it first touches; the volume uses the speed from
        // before the landing's friction.
        if (hit[i] && !mGearFootContact[i] && gSoundManager)
        {
            const osg::Vec3f foot(i == 0 ? -1.5f : 1.5f, 0.0f, -4.0f);
            gSoundManager->play("ownship_landing_gear", clampf(0.1f * speed, 0.08f, 0.4f), foot * mHeadingMatrix,
                                mVel, 175.0f, 3.0f, 0.0f);
        }
        mGearFootContact[i] = hit[i];
    }

    // Ground below within 10: the gear comes out.
    osgUtil::LineSegmentIntersector::Intersection ground;
    // Extends at 1.5 per second, full in two thirds of a second, while scenery lies within 10
    // along gravity's down.
    if (intersect(kSceneryMask, mPos, mPos - getGravityUpVector() * 10.0f, ground))
    {
        mGearExtension = std::min(1.0f, mGearExtension + 1.5f * dt);
        for (int i = 0; i < 3; ++i)
            mGear[i]->setNodeMask(0x10000000);
    }
    else
    {
        retractGear();
    }
    placeGear();
}

// s eases the legs out along a quarter sine and q = 1 - (1 - s)² opens the doors faster; at e =
// 0.5, s ≈ 0.707, q ≈ 0.914 and the legs sit at z = -3.25, reaching -4 at full extension.
void Ownship::placeGear()
{
    const float e = mGearExtension;
    if (e <= 0.0f)
        return;
    const float s = std::sin(e * osg::PIf / 2.0f);
    const float q = 1.0f - (1.0f - s) * (1.0f - s);
    const osg::Vec3f zAxis(0.0f, 0.0f, 1.0f);
    mDoor[0]->setMatrix(osg::Matrixf::translate(-0.5f * q, 0.5f * q, -0.2f * e));
    mDoor[1]->setMatrix(osg::Matrixf::translate(0.5f * q, 0.5f * q, -0.2f * e));
    mDoor[2]->setMatrix(osg::Matrixf::translate(0.0f, -0.7f * q, -0.2f * e));
    const float z = -2.5f - 1.5f * e;
    mGear[0]->setMatrix(osg::Matrixf::rotate(1.0f, zAxis) *
                        osg::Matrixf::translate(-0.3f - 0.5f * s, 0.3f + 0.5f * s, z));
    mGear[1]->setMatrix(osg::Matrixf::rotate(-1.0f, zAxis) *
                        osg::Matrixf::translate(0.3f + 0.5f * s, 0.3f + 0.5f * s, z));
    mGear[2]->setMatrix(osg::Matrixf::rotate(osg::PIf, zAxis) * osg::Matrixf::translate(0.0f, -0.5f - 0.7f * s, z));
}

void Ownship::testHull()
{
    static const osg::Vec3f kProbeEnds[8] = {
        {0.0f, 0.0f, 3.0f},    {0.0f, 0.0f, -3.0f},  {-2.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f},
        {-1.75f, 0.0f, -3.0f}, {1.75f, 0.0f, -3.0f}, {0.0f, 2.0f, 0.0f},  {0.0f, -2.0f, 0.0f},
    };
    for (unsigned int i = 0; i < 8; ++i)
    {
        // Every ray starts at last frame's position, so the test sweeps the path moved since then.
        probe(mHullProbes.get(), i)->setStart(mPrevPos);
        probe(mHullProbes.get(), i)->setEnd(kProbeEnds[i] * mHeadingMatrix);
    }
    // Subtraction clears the ship's own bit, which requires that bit to be one of kHullMask's
    // bits.
    int mask = kHullMask - static_cast<int>(mPlayerBit);
    if (!mCollideWithScenery)
        mask &= ~kSceneryMask;
    const osg::Vec3f before = mVel;
    // The sound plays only for that one return code and when no shield was requested this frame.
    if (collideVolume(mask, mHullProbes.get()) != 0x1000 || mShieldRequested)
        return;
    // A velocity change of 3 is silent and each unit above adds 0.1, capped at 0.4; a change of 5
    // gives 0.2.
    const float volume = std::min(0.4f, ((mVel - before).length() - 3.0f) * 0.1f);
    if (volume > 0.0f && gSoundManager)
        gSoundManager->play("ownship_hit", volume, mPos, mVel, 175.0f, 3.0f, 0.0f);
}

void Ownship::updateThrustEffects()
{
    const float dt = gFrameTime;
    const float t = mThrust, r = mTurn;
    // Cleared here each frame; the bank decay in step 11 runs on any frame the input does not set
    // it again.
    mBanking = false;
    const float a = mYaw * kDegToRad;
    Sound* sound = mThrustSoundLink.getPeers().empty() ? nullptr : static_cast<Sound*>(mThrustSoundLink.getPeers()[0]);
    if (t == 0.0f && r == 0.0f)
    {
        // With no controls the volume falls 2 per second, from the 0.25 maximum to zero in 0.125
        // s.
        mThrustVolume -= 2.0f * dt;
        if (mThrustVolume > 0.0f && sound)
        {
            sound->mVolume = mThrustVolume;
            sound->mPosition = mPos;
            sound->mVelocity = mVel;
        }
    }
    else
    {
        setThrustLight(mPos - getNose() * (3.0f * t * (1.0f - std::fabs(r))));
        mThrustVolume = 0.25f * std::max(std::fabs(t), std::fabs(r));
        // k = (|1 - r| + |t|) / 2; at full thrust with no turn it is 1, putting the sound 1 unit
        // behind and 0.1 above.
        const float k = (std::fabs(1.0f - r) + std::fabs(t)) / 2.0f;
        const osg::Vec3f where = mPos + osg::Vec3f(-t * k * std::sin(a), 0.1f, -t * k * std::cos(a));
        if (sound)
        {
            sound->mVolume = mThrustVolume;
            sound->mPosition = where;
            sound->mVelocity.set(0.0f, 0.0f, 0.0f);
        }
        else if (gSoundManager)
        {
            // On the first frame of thrust the looping sound is connected to the link; later
            // frames only move it.
            gSoundManager->playAndConnect(&mThrustSoundLink, "ownship_thrust_stereo", mThrustVolume, where,
                                          osg::Vec3f(), 175.0f, 3.0f, -1);
        }
    }
    // The exhaust burns and pushes the first thing behind the nozzles.
    if (t < -0.3f || t > 0.3f)
    {
        const osg::Vec3f end(mPos.x() - 7.5f * t * std::sin(a), 0.0f, mPos.z() - 7.5f * t * std::cos(a));
        damageFromSegment(0x96000, mPos, end, 0.5f * dt, 43.0f);
    }
}

void Ownship::updateExhaustWash()
{
    // Counted down here on every frame, even without thrust, for updateSwirls to test.
    mSwirlTime -= gFrameTime;
    const float t = mThrust;
    if (std::fabs(t) < 0.2f)
        return;
    const osg::Vec3f nose = getNose();
    osg::Vec3f end = mPos + nose * (t > 0.0f ? -30.0f : 30.0f);
    end.y() = 0.0f;
    osgUtil::LineSegmentIntersector::Intersection hit;
    if (!intersect(0x1F7E00F, mPos, end, hit))
        return;
    const osg::Vec3f p = hit.getWorldIntersectPoint();
    osg::Vec3f n = hit.getWorldIntersectNormal();
    n.normalize();
    const float d = (p - mPos).length();
    // A hit with no entity is treated as still ground: it raises dust and gives the wash zero
    // velocity.
    Entity* e = getHitEntity(hit.nodePath);
    // Ground effect: the exhaust close to a surface pushes the ship away
    // from it, and the surface the other way.
    if (d < 20.0f)
        applyForce(nose * ((20.0f - d) * 0.05f * 43.0f * t), p, e);
    osg::Vec3f w;
    if (!e)
        emitDust(p, n, d);
    else
        w = e->getPointVelocity(p);
    applyWash(p, n, w, d);
}

void Ownship::updateSwirls()
{
    const float t = mThrust;
    const float speed = mVel.length();
    // Fires once as thrust crosses 0.2 either way, not while it is held.
    const bool switchedOn = (t >= 0.2f && mLastThrust < 0.2f) || (t <= -0.2f && mLastThrust > -0.2f);
    if (switchedOn)
    {
        mSwirlTime = 2.0f;
        startSwirl(true, getNose() * (t > 0.0f ? -1.0f : 1.0f), 20.0f + 10.0f * random01(), 100.0f, 0.5f);
    }
    // While moving faster than 10, a swirl along the velocity starts every 2 s, a spin or a ring
    // at even odds.
    if (mSwirlTime <= 0.0f && speed > 10.0f)
    {
        mSwirlTime = 2.0f;
        if (rand() % 2 == 0)
            startSwirl(false, mVel, 10.0f + 10.0f * random01(), 0.3f * speed, 0.25f);
        else
            startSwirl(true, mVel, 20.0f + 10.0f * random01(), speed, 0.25f);
    }
}

// Without the power-up a held shield drains 2.5 energy a second; with it the shield shows and its
// time is passed on rescaled by 40/30.
void Ownship::updateShield()
{
    const bool powerUp = mPlayerState && mPlayerState->isPowerUpOn(PlayerState::SHIELD_POWERUP);
    if (!powerUp)
    {
        if (!mShieldRequested || mShield->mEnergy <= 0.0f)
        {
            mShield->setNodeMask(0);
        }
        else
        {
            // A full shield lasts 40 s of holding.
            mShield->setNodeMask(0xFFFFFFFF);
            mShield->mPowerUpTime = 0.0f;
            mShield->mEnergy = std::max(0.0f, mShield->mEnergy - 100.0f * gFrameTime / 40.0f);
            if (mPlayerState)
                mPlayerState->setShield(mShield->mEnergy);
        }
    }
    else
    {
        mShield->setNodeMask(0xFFFFFFFF);
        mShield->mPowerUpTime = mPlayerState->getPowerUpTime(PlayerState::SHIELD_POWERUP) * 40.0f / 30.0f;
    }
    mShield->update(mPos, mVel);
    if (mElectrifyCharge > 0.0f && mShieldRequested)
        mShield->mEnergy = std::min(mShield->mMaxEnergy, mShield->mEnergy + mElectrifyCharge);
    mShieldRequested = false;
    // Both reset each frame; callers must set them again before the next update, with -1 meaning
    // no charge.
    mElectrifyCharge = -1.0f;
}
