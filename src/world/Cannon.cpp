/*
 * A stationary turret: it builds a glowing model and, on reset, sets its health, score and first
 * shot delay. On each update that is not skipped, it counts down a shot timer. When the timer
 * expires, it tries a leading aim first and then a direct aim at the nearest target in range. If
 * either works, it fires a pooled Xenoblast from its muzzle and plays a sound. Damage is handed to
 * the shared enemy damage routine.
 */
#include "world/Cannon.h"

#include "audio/SoundManager.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "core/Supplier.h"
#include "world/EnemyDamage.h"
#include "world/Xenoblast.h"

namespace
{
// The farthest distance at which a target is aimed at, for both the leading and the direct aim.
const float kSightRange = 500.0f;
// Player ships (0x1..0x8) and the 0x10000 category.
const int kTargetMask = 0x1000f;
} // namespace

Cannon::Cannon() : mShotTimer(0.0f)
{
    if (gAsset)
    {
        addChild(gAsset->getModel("cannon"));
        gAsset->glow(getOrCreateStateSet(), true);
    }
    reset();
}

Cannon::~Cannon() = default;

void Cannon::reset()
{
    mVel.set(0.0f, 0.0f, 0.0f);
    mHealth = 25.0f;
    mScoreValue = 150;
    mMotionState = 0;
    setNodeMask(0x30004000);
    // The first shot comes sooner than the later ones.
    mShotTimer = getStandardTimeBetweenXenoblasts() * 0.5f;
}

void Cannon::update()
{
    // While this skips the update, the shot timer is frozen and the flash, shadow and emitters are
    // not updated.
    if (offScreenTooLongForUpdate(10.0f))
        return;

    mShotTimer -= gFrameTime;
    if (mShotTimer <= 0.0f)
    {
        // The clock restarts whether or not there is anything to shoot at.
        mShotTimer = getStandardTimeBetweenXenoblasts();
        // The muzzle is 3 units along the local z axis, carried into world space by the cannon's
        // matrix (row vector times matrix).
        const osg::Vec3f muzzle = osg::Vec3f(0.0f, 0.0f, 3.0f) * getMatrix();
        const float speed = getXenoblastSpeed();
        osg::Vec3f velocity;
        // The leading aim writes, into velocity, a shot velocity of the given speed.
        bool aimed = gGame && gGame->getPredictiveUnobstructedVectorToNearestEntityWithinRange(
                                  muzzle, velocity, speed, kSightRange, kTargetMask);
        if (!aimed && gGame && gGame->getUnobstructedVectorToNearestEntityWithinRange(muzzle, velocity, kSightRange,
                                                                                      kTargetMask))
        {
            // No lead solution, but the ship itself is in sight: fire straight at it.
            velocity.normalize();
            velocity *= speed;
            aimed = true;
        }
        if (aimed)
        {
            // The cast relies on the supplier returning a Xenoblast for this id.
            Xenoblast* shot = static_cast<Xenoblast*>(Supplier::instance()->get(Asset::XENOBLAST));
            shot->init(muzzle, velocity, 1.0f);
            gGame->addEntity(shot);
            if (gSoundManager)
                gSoundManager->play("xenoblast_shoot", 0.35f, mPos, osg::Vec3f(), 175.0f, 1.0f, 0.0f);
        }
    }

    // These run on every frame that is not skipped, whether or not a shot was fired.
    damageFlashDecay();
    castShadow(5.0f);
    updateEmitters();
}

void Cannon::damage(float amount, osg::Vec3f hitPoint, osg::Vec3f hitDirection, Entity* source)
{
    applyEnemyDamage(this, amount, hitPoint, hitDirection, source, 25.0f, 1.0f);
}
