// The ship's weapons: the primary-fire cadence with its time budget, the
// ion-bolt and thermite volleys with power-ups and recoil, the guided
// missile, the death ray's ammunition clock and the burst of guided bolts.
#include <cmath>

#include "audio/SoundManager.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "core/Supplier.h"
#include "player/DeathRay.h"
#include "player/IonBolt.h"
#include "player/Missile.h"
#include "player/Ownship.h"
#include "player/PlayerState.h"
#include "player/ThermiteRound.h"
#include "render/LightManager.h"

namespace
{
const float kIonBoltSpeed = 80.0f;
const float kThermiteSpeed = 120.0f;
const float kMissileSpeed = 20.0f;
const float kIonBoltInterval = 0.12f;
const float kThermiteInterval = 0.08f;
const float kMuzzle = 2.9f;        // ahead of the ship's centre
const float kSpread = 0.2f;        // radians between the bolts of a triple volley
const float kThermiteLife = 3.0f;
const float kDegToRad = 0.017453292f;

const std::string kIonBoltSound("ionbolt_shoot");
const std::string kThermiteSound("thermite_shoot");
const std::string kMissileSound("missile_shoot");

osg::Vec3f direction(float angle)
{
    return osg::Vec3f(std::sin(angle), 0.0f, std::cos(angle));
}
} // namespace

void Ownship::updateWeapons()
{
    const float dt = gFrameTime;
    // The budget: fire held spends it a volley at a time; released, a
    // positive budget is dropped but the rest of a cool-down is kept.
    mFireTime += dt;
    if (!mFire)
    {
        if (mFireTime > 0.0f)
            mFireTime = 0.0f;
    }
    else if (mPlayerState)
    {
        switch (mPlayerState->mWeapon[PlayerState::PRIMARY])
        {
        case PlayerState::ION_BOLT: shootIonBolt(); break;
        case PlayerState::THERMITE: shootThermite(); break;
        default: break;  // the other primary weapons have no firing code
        }
    }
    mFire = false;

    const float aim = mYaw * kDegToRad;
    const bool triple = mPlayerState && mPlayerState->isPowerUpOn(PlayerState::TRIPLE_SHOT);
    const osg::Vec3f nose(mPos.x() + 3.0f * std::sin(aim), 0.0f, mPos.z() + 3.0f * std::cos(aim));
    mDeathRay->update(this, nose, mHitMask + 0x1F7E000, triple);
    updateDeathRayAmmo();

    if (mBurstCount > 0 && dt > 0.0f)
        updateBurst(dt);
}

void Ownship::updateDeathRayAmmo()
{
    // A weak beam costs nothing; a strong one a round at once, then one a second.
    if (mDeathRay->mIntensity < 0.5f)
    {
        mDeathRayAmmoTime = -0.001f;
        return;
    }
    if (mDeathRayAmmoTime <= 0.0f)
    {
        mDeathRayAmmoTime += 1.0f;
        if (mPlayerState && !mPlayerState->subtractWeapon(PlayerState::DEATH_RAY))
            mPlayerState->specificWeapon(PlayerState::ION_BOLT);
    }
    mDeathRayAmmoTime -= gFrameTime;
}

void Ownship::updateBurst(float t)
{
    const float aim = mYaw * kDegToRad;
    // A fan of guided bolts every 0.03 s, alternating sides and opening at
    // 6 radians per second. The count is checked too, so a long frame never
    // fires more bolts than the burst holds.
    while (mBurstInterval <= t && mBurstCount > 0)
    {
        t -= mBurstInterval;
        mBurstAngle += 6.0f * mBurstInterval;
        mBurstInterval = 0.03f;
        --mBurstCount;
        const float side = (mBurstCount % 2 != 0) ? 1.0f : -1.0f;
        shootSingleIonBolt(aim + side * mBurstAngle, 0.0f, 0, 1.0f, true);
    }
    mBurstInterval -= t;
    mBurstAngle += 6.0f * t;
}

void Ownship::shootIonBolt()
{
    const float aim = mYaw * kDegToRad;
    while (mFireTime > 0.0f)
    {
        const bool triple = mPlayerState->isPowerUpOn(PlayerState::TRIPLE_SHOT);
        const int bounces = mPlayerState->isPowerUpOn(PlayerState::BOUNCE_SHOT) ? 4 : 0;
        const float homing = mPlayerState->isPowerUpOn(PlayerState::GUIDED_SHOT) ? 1.0f : 0.0f;
        for (int k = triple ? -1 : 0; k <= (triple ? 1 : 0); ++k)
            shootSingleIonBolt(aim + kSpread * k, mFireTime, bounces, homing, k == 0);
        mFireTime -= kIonBoltInterval;
    }
}

void Ownship::shootThermite()
{
    const float aim = mYaw * kDegToRad;
    while (mFireTime > 0.0f)
    {
        if (mPlayerState->subtractWeapon(PlayerState::THERMITE))
        {
            // One round per volley, triple or not.
            const bool triple = mPlayerState->isPowerUpOn(PlayerState::TRIPLE_SHOT);
            const int bounces = mPlayerState->isPowerUpOn(PlayerState::BOUNCE_SHOT) ? 4 : 0;
            const float homing = mPlayerState->isPowerUpOn(PlayerState::GUIDED_SHOT) ? 1.0f : 0.0f;
            for (int k = triple ? -1 : 0; k <= (triple ? 1 : 0); ++k)
                shootSingleThermite(aim + kSpread * k, mFireTime, bounces, homing, k == 0);
        }
        else
        {
            mPlayerState->specificWeapon(PlayerState::ION_BOLT);
        }
        mFireTime -= kThermiteInterval;
    }
}

void Ownship::shootSingleIonBolt(const float& angle, const float& budget, const int& bounces,
                                 const float& homingRate, const bool& effects)
{
    // A volley fired with budget left is placed where it would have got to
    // by now, so the shots of a long frame are spaced along their path.
    const osg::Vec3f d = direction(angle);
    const osg::Vec3f muzzle = mPos + d * (kIonBoltSpeed * budget + kMuzzle);
    const osg::Vec3f velocity = mVel + d * kIonBoltSpeed;
    IonBolt* bolt = static_cast<IonBolt*>(Supplier::instance()->get(Asset::IONBOLT));
    bolt->init(this, mHitMask, bounces, muzzle, mPos, velocity, mIndex);
    bolt->mHomingRate = homingRate;
    gGame->addEntity(bolt);

    mVel -= d * (kIonBoltSpeed * bolt->getMass() / getMass());

    if (!effects)
        return;
    LightManager::instance()->instantLight(osg::Vec4f(muzzle, 10.0f), osg::Vec3f(1.0f, 1.0f, 1.0f), 0.2f,
                                           osg::Vec3f(), d * kIonBoltSpeed);
    if (gSoundManager)
        gSoundManager->play(kIonBoltSound, 0.35f, muzzle, mVel + d * kIonBoltSpeed, 175.0f, 3.0f, 0.0f);
}

void Ownship::shootSingleThermite(const float& angle, const float& budget, const int& bounces,
                                  const float& homingRate, const bool& effects)
{
    const osg::Vec3f d = direction(angle);
    const osg::Vec3f muzzle = mPos + d * (kThermiteSpeed * budget + kMuzzle);
    const osg::Vec3f velocity = mVel + d * kThermiteSpeed;
    ThermiteRound* round = static_cast<ThermiteRound*>(Supplier::instance()->get(Asset::THERMITEROUND));
    round->init(this, mHitMask, bounces, muzzle, mPos, velocity, mIndex, kThermiteLife);
    round->mHomingRate = homingRate;
    gGame->addEntity(round);

    mVel -= d * (kThermiteSpeed * round->getMass() / getMass());

    if (!effects)
        return;
    LightManager::instance()->instantLight(osg::Vec4f(muzzle, 10.0f), osg::Vec3f(1.0f, 1.0f, 1.0f), 0.2f,
                                           osg::Vec3f(), d * kThermiteSpeed);
    if (gSoundManager)
        gSoundManager->play(kThermiteSound, 0.35f, muzzle, d * kThermiteSpeed, 175.0f, 3.0f, 0.0f);
}

void Ownship::shootSecondary()
{
    // Only the guided missile of the secondary weapons has firing code.
    if (mPlayerState && mPlayerState->mWeapon[PlayerState::SECONDARY] == PlayerState::GUIDED_MISSILE)
        shootMissile();
}

void Ownship::shootMissile()
{
    if (isWaitingForLaunch() || !mPlayerState || !gGame)
        return;
    if (!mPlayerState->subtractWeapon(PlayerState::GUIDED_MISSILE))
        return;
    const float aim = mYaw * kDegToRad;
    const osg::Vec3f d = direction(aim);
    // From where the ship is drawn, in the play plane.
    const osg::Vec3f drawn = getMatrix().getTrans();
    const osg::Vec3f launch(drawn.x() + 2.0f * d.x(), 0.0f, drawn.z() + 2.0f * d.z());
    const osg::Vec3f velocity = mVel + d * kMissileSpeed;
    Missile* missile = static_cast<Missile*>(Supplier::instance()->get(Asset::MISSILE));
    missile->init(this, mLaserTarget, mIndex, static_cast<unsigned int>(mHitMask), launch, velocity, mYaw);
    gGame->addEntity(missile);

    mVel -= d * (kMissileSpeed * missile->getMass() / getMass());

    if (gSoundManager)
        gSoundManager->play(kMissileSound, 0.35f, launch, d * kMissileSpeed, 175.0f, 3.0f, 0.0f);
    LightManager::instance()->instantLight(
        osg::Vec4f(drawn.x() + 3.0f * d.x(), 0.0f, drawn.z() + 3.0f * d.z(), 15.0f), osg::Vec3f(1.0f, 0.75f, 0.5f),
        0.5f, osg::Vec3f(), d * kMissileSpeed);
}
