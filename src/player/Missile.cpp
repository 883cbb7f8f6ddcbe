/*
 * Flies a pooled guided missile: init readies it for a new flight, and update steers, thrusts,
 * collides, trails smoke and runs the engine sound each frame. Running out of lifetime or health
 * calls die, which removes it, bursts particles and pushes nearby entities away. update derives
 * mHeading, the wanted yaw in degrees, from the target's bearing or from collision results, and
 * mYaw chases it at up to 200 degrees per second.
 */
#include "player/Missile.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundManager.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "player/JetFire.h"
#include "player/PlayerLocal.h"
#include "render/ParticleSystem.h"

namespace
{
const std::string kEngineSound("missile_thrust");
const float kRadToDeg = 57.29578f;
const osg::Vec4f kSmokeColour(0.5f, 0.5f, 0.5f, 1.0f);
} // namespace

Missile::Missile()
    : mModelGroup(new osg::Group), mFlame(new JetFire), mLifeTime(0.0f), mSmokeSystem(nullptr), mSmokeTime(0.0f),
      mPuffCount(0), mCollideMask(0), mTargetMask(0), mTarget(nullptr), mHeading(0.0f)
{
    if (gAsset)
        mModelGroup->addChild(gAsset->getModel("missile"));
    addChild(mModelGroup.get());
    mFlame->setMatrix(osg::Matrix::scale(0.7, 0.7, 0.7) * osg::Matrix::translate(0.0, 0.0, -1.0));
    addChild(mFlame.get());
    mFlags |= ENTITY_MOVABLE;
}

Missile::~Missile() = default;

void Missile::init(Entity* owner, Entity* target, unsigned int playerIndex, unsigned int hitMask,
                   osg::Vec3f position, osg::Vec3f velocity, float heading)
{
    // Player index 0 to 3 picks one bit from 16, 32, 64 and 128; larger indices wrap through the
    // mask.
    const unsigned int playerBit = 16u << (playerIndex & 3u);
    setNodeMask(playerBit | 0x30001000u);
    mModelGroup->setNodeMask(playerBit | 0x10001000u);
    mFlame->setNodeMask(0x30000000u);
    mPos = position;
    updateMatrix();

    mHealth = 13.2f;
    mLifeTime = 20.0f;
    mVel = velocity;
    mYaw = mHeading = heading;
    mSmokeSystem = nullptr;
    mSmokeTime = 0.0f;
    mPuffCount = 0;
    mTarget = nullptr;
    mOwner = owner;
    mCollideMask = static_cast<int>(hitMask) + 0x1F7E000;
    mTargetMask = static_cast<int>(hitMask) | 0x54000;
    // Only a target seen on some screen within the last 4 s is worth chasing.
    if (target && target->mOffScreenTimer > 0.0f)
        mTarget = target;

    switch (playerIndex)
    {
    case 1: setEmitColor(osg::Vec4f(-0.2f, 0.1f, -0.2f, 1.0f)); break;
    case 2: setEmitColor(osg::Vec4f(0.1f, -0.1f, -0.2f, 1.0f)); break;
    case 3: setEmitColor(osg::Vec4f(-0.1f, -0.1f, 0.2f, 1.0f)); break;
    default: break;
    }
}

void Missile::update()
{
    const float dt = gFrameTime;
    mLifeTime -= dt;
    if (mLifeTime <= 0.0f)
    {
        die(mOwner);
        return;
    }
    player::storePreviousMatrix(this);

    // Keep the target only while it is in play and in sight.
    if (mTarget)
    {
        osgUtil::LineSegmentIntersector::Intersection hit;
        // A target is dropped when out of play or when anything matching 0x1800000 lies on the
        // segment to it. Game is then asked for the nearest unobstructed entity within 120 units,
        // given the point half a second ahead.
        if (!mTarget->isInPlay() || intersect(0x1800000, mPos, mTarget->mPos, hit))
            mTarget = nullptr;
    }
    if (!mTarget && gGame)
        mTarget = gGame->getNearestEntityWithinRangeWithoutObstruction(mPos + mVel * 0.5f, mPos, 120.0f,
                                                                       mTargetMask, Asset::NONE, nullptr);

    // Velocities are taken relative to mRefVel here and in the lead below, so both work in the
    // same frame.
    const osg::Vec3f v = mVel - mRefVel;
    if (mTarget)
    {
        osg::Vec3f d = mTarget->mPos - mPos;
        const float distance = d.length();
        if (distance < 40.0f)
        {
            // Close in: aim where the target will be.
            const float t = distance / std::max(v.length(), 1.0f);
            d.x() += (mTarget->mVel.x() - mRefVel.x()) * t;
            d.z() += (mTarget->mVel.z() - mRefVel.z()) * t;
        }
        mHeading = std::atan2(d.x(), d.z()) * kRadToDeg;
    }

    // Wrapped so the turn takes the short way: heading 170 against yaw -170 gives 340, then -20.
    float e = mHeading - mYaw;
    while (e > 180.0f)
        e -= 360.0f;
    while (e < -180.0f)
        e += 360.0f;
    const float maxTurn = 200.0f * dt;
    mYaw += std::min(std::max(e, -maxTurn), maxTurn);
    const float yaw = mYaw / kRadToDeg;
    const osg::Vec3f nose(std::sin(yaw), 0.0f, std::cos(yaw));
    const osg::Vec3f side(std::cos(yaw), 0.0f, -std::sin(yaw));

    // Less thrust while turning hard; the speed along the nose settles at 60.
    const float along = nose * v;
    // Thrust scale falls linearly with the heading error, full when aligned and held at 0.25 from
    // 67.5 degrees on.
    const float k = std::max(0.25f, 1.0f - std::fabs(e) / 90.0f);
    // Pulls forward speed toward 60: at 40 u/s, k = 1 and dt = 1/60, it adds 1 u/s this frame.
    mVel += nose * ((60.0f - along) * 3.0f * k * dt);
    // Removes a share of the sideways speed that grows with forward speed, about 0.117 per frame
    // at 60 u/s and 60 fps, and none when moving backward.
    const float g = std::min(std::max(7.0f * dt * along / 60.0f, 0.0f), 1.0f);
    mVel -= side * ((side * v) * g);

    mPos += mVel * dt;
    // Depending on the returned bits, the wanted heading is reset to the present yaw or to the
    // direction of the velocity after the contact.
    const int result = collideProjectile(mCollideMask, 60.0f);
    if (result & 0x4000)
        mHeading = mYaw;
    else if (result & 0x1000)
        mHeading = std::atan2(mVel.x(), mVel.z()) * kRadToDeg;
    // A contact that blew the missile up ends its frame: no smoke, no engine.
    if (!isInPlay())
        return;

    osg::Matrix m = osg::Matrix::rotate(static_cast<double>(yaw), osg::Y_AXIS);
    m.setTrans(mPos.x(), 0.0f, mPos.z());
    setMatrix(m);
    dirtyBound();

    mFlame->setIntensity(1.0f);
    // The exhaust singes and pushes humans and enemies just behind the nose.
    damageFromSegment(0x96000, mPos, mPos - nose * 5.0f, 0.5f * dt, 40.0f);

    // Fetched lazily; without a system the timer still runs and the puffs are skipped.
    if (!mSmokeSystem)
        mSmokeSystem = player::particleSystem(-1);
    const osg::Vec3f w = mVel - nose * (90.0f * k);
    mSmokeTime += dt;
    // One puff per 5 ms, about three a frame at 60 fps. The leftover mSmokeTime sets each puff
    // back along the path and scales its speed, and every fifth puff lives 1.5 to 5.5 s instead of
    // 0.3 s.
    while (mSmokeTime > 0.005f)
    {
        mSmokeTime -= 0.005f;
        mPuffCount = (mPuffCount + 1) % 5;
        const float life = mPuffCount == 0 ? 1.5f + 4.0f * player::random01() : 0.3f;
        const float a = 1.0f - 0.75f * mSmokeTime;
        const float b = 1.0f - 1.5f * mSmokeTime;
        const float jz = player::random01() - 0.5f;
        const float jy = player::random01() - 0.5f;
        const float jx = player::random01() - 0.5f;
        if (mSmokeSystem)
            mSmokeSystem->smokeParticle(life, 6.0f, mPos + (w * a - mVel) * mSmokeTime,
                                        w * b + osg::Vec3f(jx, jy, jz), kSmokeColour);
    }

    // A linked sound follows the missile; otherwise one is started and linked through mSoundLink,
    // so later frames take the first branch.
    if (Sound* sound = static_cast<Sound*>(mSoundLink.getFirstPeer()))
    {
        sound->mVolume = 0.3f;
        sound->mPosition = mPos;
        sound->mVelocity = mVel;
    }
    else if (gSoundManager)
    {
        gSoundManager->playAndConnect(&mSoundLink, kEngineSound, 0.25f, mPos, mVel, 175.0f, 1.0f, -1);
    }
    damageFlashDecay();
}

// With 13.2 health from init, two hits of 7 bring it down.
void Missile::damage(float amount, osg::Vec3f, osg::Vec3f, Entity* source)
{
    mHealth -= amount;
    damageFlash();
    if (mHealth <= 0.0f)
        die(source);
}

void Missile::die(Entity*)
{
    // Only a missile in play can blow up; a second blow in the same frame
    // must not explode it twice.
    if (!isInPlay())
        return;
    gGame->removeEntity(this);
    if (ParticleSystem* system = player::particleSystem(-1))
        system->simpleExplosion(70, 70.0f, mPos, osg::Vec3f());
    // The blast reaches every ship nearby, the shooter's own included.
    repel(30.0f, 40.0f, 30.0f, mOwner, 0x27E00F);
}
