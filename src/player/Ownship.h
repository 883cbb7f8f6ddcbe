#pragma once
// The player's ship: a thrust-and-rotate lander flying in the play plane
// under gravity, with a spinning hull, exhaust flames, landing gear, shield,
// aiming laser and weapons. One per player slot, taken from the pool once by
// Game::postInit and never returned; the same object serves every life.
#include <osg/MatrixTransform>
#include <osgUtil/IntersectionVisitor>

#include "core/Connection.h"
#include "core/Entity.h"
#include "player/JetFire.h"
#include "player/Laser.h"
#include "player/Shield.h"

class DeathRay;
class Lightning;
class PlayerState;
class ParticleSystem;

class Ownship : public Entity
{
public:
    Ownship();

    // --- Entity slots
    Asset::Id getType() override { return Asset::OWNSHIP; }
    void reset() override;
    void update() override;
    void damage(float amount, osg::Vec3f position, osg::Vec3f direction, Entity* source) override;
    float getElasticity() override;
    void updateMatrix() override;

    // --- placing and launching (called by Game)
    void setIndex(unsigned int i);
    unsigned int getIndex() const { return mIndex; }
    void moveToSpawnPosition();
    void preSpawn();
    void spawn();
    // True while the ship is hidden between a reset and its launch.
    bool isWaitingForLaunch() const { return mSpawnTime == 3.0f; }

    // --- controls (called by the input manager before update)
    void thrust(float input);
    void rotate(float input, float rate);
    void shield();
    void shoot();
    void shootSecondary();
    void setFire(bool held) { mFire = held; }
    void rumble(float strength, float seconds);

    // --- weapons (Ownship_weapons.cpp)
    // A step of update: primary fire from the fire budget, the death ray
    // and its ammunition clock, the burst of guided bolts.
    void updateWeapons();
    void shootIonBolt();
    void shootThermite();
    // One projectile along `angle` (radians); `budget` is the fire time left,
    // which places it further along its path.
    void shootSingleIonBolt(const float& angle, const float& budget, const int& bounces, const float& homingRate,
                            const bool& effects);
    void shootSingleThermite(const float& angle, const float& budget, const int& bounces, const float& homingRate,
                             const bool& effects);
    void shootMissile();

    // --- healing and effects from other entities
    void repair(const float& amount);
    void rechargeShield(const float& amount);
    void rescueHuman();
    void electrify(float amount);
    void interactWithShapes();

    PlayerState* getPlayerState() const { return mPlayerState; }
    void setPlayerState(PlayerState* state) { mPlayerState = state; }
    const osg::Vec3f& getCameraOffset() const { return mCameraOffset; }
    // The nose direction (sin yaw, 0, cos yaw).
    osg::Vec3f getNose() const;
    // True while both landing feet rested on the ground within 1.5 s.
    bool isLanded() const { return mLandedTime > 0; }

    bool mSpawning;
    float mSputterTime;
    float mSparkTime;
    bool mResetWorldOnLaunch;
    // 3.0 exactly after reset means "not launched"; spawn makes it 2.999.
    float mSpawnTime;
    float mSpawnPointX;
    float mSpawnPointZ;
    bool mRotating;
    float mRotationSpeed;
    float mRotationAccel;
    float mBank;
    float mBankSpeed;
    bool mBanking;
    float mGravityUpAngle;
    osg::Matrixf mHeadingMatrix;
    osg::ref_ptr<osg::MatrixTransform> mTilt;
    osg::ref_ptr<osg::Group> mHull;
    osg::ref_ptr<osg::Group> mShieldGroup;
    osg::ref_ptr<Shield> mShield;
    bool mShieldRequested;
    float mElectrifyCharge;
    osg::ref_ptr<osg::MatrixTransform> mGlowCopy;
    float mGlowPhase;
    osg::ref_ptr<Laser> mLaser;
    float mLaserBrightness;
    Entity* mLaserTarget;
    bool mGearFootContact[2];
    float mGearExtension;
    // The entity the hull touched this frame; Game::update clears it first.
    Entity* mTouchedEntity;
    int mLandedTime;
    osg::ref_ptr<osg::MatrixTransform> mDoor[3];
    osg::ref_ptr<osg::MatrixTransform> mGear[3];
    osg::ref_ptr<JetFire> mJetFire[8];
    float mLastThrust;
    float mThrust;
    float mTurn;
    Connection mThrustLightLink;
    Connection mThrustSoundLink;
    Connection mWashForceLink;
    float mDustAccumulator;
    float mThrustVolume;
    float mSwirlTime;
    osg::ref_ptr<osgUtil::IntersectorGroup> mHullProbes;
    osg::ref_ptr<osgUtil::IntersectorGroup> mGearProbes;
    osg::Vec3f mCameraOffset;
    unsigned int mIndex;
    unsigned int mPlayerBit;
    int mHitMask;
    PlayerState* mPlayerState;
    ParticleSystem* mEffectSystem;
    // Fire input held this frame (set by input, consumed by update).
    bool mFire;
    float mFireTime;
    osg::ref_ptr<DeathRay> mDeathRay;
    float mDeathRayAmmoTime;
    float mLightningTime[5];
    // Placed in world coordinates: the group undoes the ship's own matrix.
    osg::ref_ptr<osg::MatrixTransform> mLightningGroup;
    osg::ref_ptr<Lightning> mLightning[5];
    int mBurstCount;
    float mBurstInterval;
    float mBurstAngle;
    // The collision cheat clears it: the hull test then leaves out obstacles and terrain.
    bool mCollideWithScenery;

protected:
    ~Ownship() override;

private:
    // --- the steps of update (Ownship_update.cpp)
    void updateSpawnProtection();
    void updateGlowCopy();
    void updateDamageEffects(bool& effectsRan);
    void updateFlames();
    void updateLandingGear(float gravityUp);
    void retractGear();
    void placeGear();
    void testHull();
    void updateThrustEffects();
    void updateExhaustWash();
    void updateSwirls();
    void updateShield();

    // --- effects that need the particle, light and force pools (Ownship_effects.cpp)
    ParticleSystem* effectSystem();
    void emitDamageSpark();
    void emitDust(const osg::Vec3f& point, const osg::Vec3f& normal, float distance);
    void setThrustLight(const osg::Vec3f& position);
    void applyWash(const osg::Vec3f& point, const osg::Vec3f& normal, const osg::Vec3f& pointVelocity,
                   float distance);
    void startSwirl(bool spinRing, const osg::Vec3f& axis, float radius, float strength, float rampUp);
    void explode();

    void updateDeathRayAmmo();
    void updateBurst(float frameTime);
};
