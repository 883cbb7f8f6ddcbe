/*
 * Builds the player ship's scene graph and runs its life cycle, flight controls and damage. The
 * constructor assembles the hull, glow copy, doors, gear, flames, probes, laser, death ray and
 * lightning, then calls reset, which restores the per-life fields to the not-launched state with
 * the ship hidden. preSpawn resets the ship and places it at its spawn point, and spawn shows it
 * and starts the spin-in. thrust and rotate change velocity, yaw and bank speed directly, damage
 * sends a hit to the shield or the hull, and interactWithShapes handles exits, solids and
 * checkpoints along the segment moved since mPrevPos.
 */
#include "player/Ownship.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include <osg/Depth>
#include <osg/Material>
#include <osg/Texture2D>
#include <osgUtil/LineSegmentIntersector>

#include "assets/Asset.h"
#include "audio/SoundManager.h"
#include "core/EventManager.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "input/InputManager.h"
#include "player/DeathRay.h"
#include "player/PlayerState.h"
#include "render/Lightning.h"
#include "render/UberView.h"
#include "world/Shape.h"

namespace
{
const float kDegToRad = 0.017453292519943295f;

// Where the eight exhaust flames sit in the heading frame; 4..7 blow forward.
const osg::Vec3f kFlamePositions[8] = {
    {1.3f, -1.1f, -2.25f}, {-1.3f, -1.1f, -2.25f}, {-1.3f, 1.1f, -1.75f}, {1.3f, 1.1f, -1.75f},
    {1.3f, -1.1f, 0.25f},  {-1.3f, -1.1f, 0.25f},  {-1.3f, 1.1f, 0.75f},  {1.3f, 1.1f, 0.75f},
};

// Without an asset store an empty group is returned, so the scene graph can still be built.
osg::Node* model(const char* name)
{
    return gAsset ? gAsset->getModel(name) : new osg::Group;
}
} // namespace

Ownship::Ownship()
    : mSpawning(true), mSputterTime(0.0f), mSparkTime(0.0f), mResetWorldOnLaunch(true), mSpawnTime(3.0f),
      mSpawnPointX(0.0f), mSpawnPointZ(50.0f), mRotating(false), mRotationSpeed(0.0f), mRotationAccel(1.0f),
      mBank(0.0f), mBankSpeed(0.0f), mBanking(false), mGravityUpAngle(0.0f), mTilt(new osg::MatrixTransform),
      mHull(new osg::Group), mShieldGroup(new osg::Group), mShield(new Shield(3.1f)), mShieldRequested(false),
      mElectrifyCharge(-1.0f), mGlowCopy(new osg::MatrixTransform), mGlowPhase(0.0f),
      mLaser(new Laser(osg::Vec3f(0.0f, 0.0f, 3.0f), 0.3f, 200.0f)), mLaserBrightness(1.0f),
      mLaserTarget(nullptr), mGearFootContact{false, false}, mGearExtension(0.0f), mTouchedEntity(nullptr),
      mLandedTime(0), mLastThrust(0.0f), mThrust(0.0f), mTurn(0.0f), mDustAccumulator(0.0f),
      mThrustVolume(0.0f), mSwirlTime(0.0f), mHullProbes(new osgUtil::IntersectorGroup),
      mGearProbes(new osgUtil::IntersectorGroup), mIndex(0), mPlayerBit(15), mHitMask(0), mPlayerState(nullptr),
      mEffectSystem(nullptr), mFire(false), mFireTime(0.0f), mDeathRay(new DeathRay(osg::Vec3f(0.0f, 0.0f, 3.0f))),
      mDeathRayAmmoTime(0.0f),
      mLightningTime{0, 0, 0, 0, 0}, mLightningGroup(new osg::MatrixTransform), mBurstCount(0),
      mBurstInterval(0.0f), mBurstAngle(0.0f), mCollideWithScenery(true)
{
    // The hull, shield, glow copy, doors, gear and flames hang under mTilt, so bank turns them
    // all. The laser, death ray and lightning attach to the ship node and follow only yaw and
    // position.
    addChild(mTilt.get());
    mHull->addChild(model("ownship"));
    mTilt->addChild(mHull.get());
    mTilt->addChild(mShieldGroup.get());
    mShieldGroup->addChild(mShield.get());

    // The glow copy: a larger, pulsing see-through hull drawn only in the
    // glow pass while a weapon power-up runs.
    mShieldGroup->addChild(mGlowCopy.get());
    mGlowCopy->addChild(model("ownship"));
    osg::StateSet* glow = mGlowCopy->getOrCreateStateSet();
    osg::Material* glowMaterial = new osg::Material;
    glowMaterial->setDiffuse(osg::Material::FRONT_AND_BACK, osg::Vec4f(0.0f, 0.5f, 1.0f, 1.0f));
    glow->setAttributeAndModes(glowMaterial, osg::StateAttribute::ON);
    glow->setRenderBinDetails(10, "DepthSortedBin");
    glow->setMode(GL_ALPHA_TEST, osg::StateAttribute::OFF);
    if (gAsset)
    {
        if (gAsset->mDepthNoWrite.valid())
            glow->setAttribute(gAsset->mDepthNoWrite.get());
        auto program = gAsset->mPrograms.find(Asset::PRG_OBJECT_GLOW);
        if (program != gAsset->mPrograms.end())
            glow->setAttributeAndModes(program->second.get(), osg::StateAttribute::ON);
    }
    mGlowCopy->setNodeMask(0);

    addChild(mLaser.get());
    for (int i = 0; i < 3; ++i)
    {
        mDoor[i] = new osg::MatrixTransform;
        mGear[i] = new osg::MatrixTransform;
        mDoor[i]->setNodeMask(0x1000000F);
        mGear[i]->setNodeMask(0x1000000F);
        mGear[i]->addChild(model("ownship_gear"));
        mTilt->addChild(mDoor[i].get());
        mTilt->addChild(mGear[i].get());
    }
    mDoor[0]->addChild(model("ownship_door_left"));
    mDoor[1]->addChild(model("ownship_door_right"));
    mDoor[2]->addChild(model("ownship_door_top"));

    // The half turn about y for flames 4 to 7 is applied before the translation, so each turns in
    // place at its table position.
    for (int i = 0; i < 8; ++i)
    {
        mJetFire[i] = new JetFire;
        osg::Matrixf m = osg::Matrixf::translate(kFlamePositions[i]);
        if (i >= 4)
            m = osg::Matrixf::rotate(osg::PI, osg::Vec3f(0.0f, 1.0f, 0.0f)) * m;
        mJetFire[i]->setMatrix(m);
        mTilt->addChild(mJetFire[i].get());
    }
    // Eight hull and two gear segment intersectors are created, each with a unit segment along +z.
    for (int i = 0; i < 8; ++i)
        mHullProbes->addIntersector(new osgUtil::LineSegmentIntersector(osg::Vec3f(), osg::Vec3f(0, 0, 1)));
    for (int i = 0; i < 2; ++i)
        mGearProbes->addIntersector(new osgUtil::LineSegmentIntersector(osg::Vec3f(), osg::Vec3f(0, 0, 1)));

    addChild(mDeathRay.get());
    addChild(mLightningGroup.get());
    for (int i = 0; i < 5; ++i)
    {
        mLightning[i] = new Lightning;
        mLightning[i]->mEmissionColor.set(0.6f, 0.6f, 1.0f);
        mLightningGroup->addChild(mLightning[i].get());
    }
    setName("ownship");
    // reset runs last because it touches the gear, tilt, hull, shield and laser built above.
    reset();
}

Ownship::~Ownship() = default;

void Ownship::reset()
{
    mVel.set(0.0f, 0.0f, 0.0f);
    mYawVel = 0.0f;
    // Life and shield are refilled only when a player state is attached; without one, mHealth
    // keeps its value.
    if (mPlayerState)
    {
        mHealth = 100.0f;
        mPlayerState->setLife(100.0f);
        mShield->reset(100.0f);
        mPlayerState->setShield(mShield->mEnergy);
    }
    // A negative charge means none: electrify then starts from the given amount instead of adding
    // to it.
    mElectrifyCharge = -1.0f;
    mSputterTime = 0.0f;
    mSparkTime = 0.0f;
    mResetWorldOnLaunch = true;
    mSpawning = true;
    // Exactly 3.0 is what isWaitingForLaunch tests; spawn moves it off that value.
    mSpawnTime = 3.0f;
    mGearExtension = 0.0f;
    mLandedTime = 0;
    mGearFootContact[0] = mGearFootContact[1] = false;
    for (int i = 0; i < 3; ++i)
        mGear[i]->setNodeMask(0);
    mBank = 0.0f;
    mBankSpeed = 0.0f;
    mBanking = false;
    mGravityUpAngle = 0.0f;
    mLaser->mAngle = 0.0f;
    mLaserBrightness = 1.0f;
    mLaserTarget = nullptr;
    mTouchedEntity = nullptr;
    mLastThrust = mThrust = mTurn = 0.0f;
    // Drops any thrust light, sound and wash force still linked from the previous life.
    mThrustLightLink.disconnectAll();
    mThrustSoundLink.disconnectAll();
    mWashForceLink.disconnectAll();
    mFlags |= ENTITY_MOVABLE;
    setNodeMask(0);
    mDustAccumulator = 0.0f;
    mThrustVolume = 0.0f;
    mSwirlTime = 0.0f;
    mTilt->setNodeMask(0);
    mHull->setNodeMask(mPlayerBit | 0x10000000);
    // In deathmatch the mask is 255 minus mPlayerBit and minus 16 << mIndex: for index 1 that is
    // 255 - 2 - 32 = 221. Other modes use 0, and the value uses mPlayerBit as it stands when reset
    // runs.
    mHitMask = gGame && gGame->isDeathmatchGame() ? 255 - static_cast<int>(mPlayerBit) - (16 << mIndex) : 0;
    mEffectSystem = nullptr;
    mFire = false;
    mFireTime = 0.0f;
    mBurstCount = 0;
    mCollideWithScenery = true;
}

osg::Vec3f Ownship::getNose() const
{
    const float a = mYaw * kDegToRad;
    return osg::Vec3f(std::sin(a), 0.0f, std::cos(a));
}

float Ownship::getElasticity()
{
    const bool shielded =
        mShield->getNodeMask() != 0 && (mShield->mEnergy > 0.0f || mShield->mPowerUpTime > 0.0f);
    if (!shielded)
        return 0.8f;
    // A shielded ship bounces off softly at speed: the bubble takes the blow.
    const float speed = mVel.length();
    // Capped at 0.65, and falling with speed past about 267 u/s: at 400 u/s it is 0.5 + 0.1 = 0.6.
    // Zero speed takes the cap directly.
    return speed > 0.0f ? std::min(0.65f, 0.5f + 40.0f / speed) : 0.65f;
}

void Ownship::updateMatrix()
{
    // Bank rolls only mTilt about the long z axis, while yaw and position go on the ship node
    // itself.
    mTilt->setMatrix(osg::Matrixf::rotate(mBank * kDegToRad, osg::Vec3f(0.0f, 0.0f, 1.0f)));
    mHeadingMatrix = osg::Matrixf::rotate(mYaw * kDegToRad, osg::Vec3f(0.0f, 1.0f, 0.0f));
    mHeadingMatrix.setTrans(mPos);
    setMatrix(mHeadingMatrix);
    // The lightning bolts are placed in world coordinates.
    mLightningGroup->setMatrix(osg::Matrixf::inverse(mHeadingMatrix));
}

void Ownship::setIndex(unsigned int i)
{
    // Indices past 3 are rejected with a message and change nothing.
    if (i > 3)
    {
        std::cout << "Ownship::setIndex() - invalid index " << i << std::endl;
        return;
    }
    mIndex = i;
    mPlayerBit = 1u << i;
    if (gAsset)
    {
        // Each slot has its own hull texture at TEX_OWNSHIP1 + i, forced with OVERRIDE onto the
        // hull and the three doors; the gear keep theirs.
        auto texture = gAsset->mTextures.find(static_cast<Asset::OsgTexture>(Asset::TEX_OWNSHIP1 + i));
        if (texture != gAsset->mTextures.end())
        {
            const unsigned int modes = osg::StateAttribute::ON | osg::StateAttribute::OVERRIDE;
            mHull->getOrCreateStateSet()->setTextureAttributeAndModes(0, texture->second.get(), modes);
            for (int d = 0; d < 3; ++d)
                mDoor[d]->getOrCreateStateSet()->setTextureAttributeAndModes(0, texture->second.get(), modes);
        }
    }
    mHull->setNodeMask(mPlayerBit | 0x10000000);
    if (mPlayerState)
        mPlayerState->setIndex(static_cast<int>(i));
}

void Ownship::moveToSpawnPosition()
{
    mPos.set(mSpawnPointX, 0.0f, mSpawnPointZ);
    // Setting mPrevPos to mPos makes interactWithShapes test a zero-length move at the spawn point
    // instead of a sweep from the last position.
    mPrevPos = mPos;
    interactWithShapes();
    UberView* view = gGame ? gGame->getUberView(mIndex) : nullptr;
    if (view)
    {
        view->resetViewDepth();
        view->mSnapUpAngle = true;
        view->mCameraTarget = mPos;
    }
}

// reset leaves mSpawnPointX and mSpawnPointZ alone, so the ship reappears at the last checkpoint
// crossed.
void Ownship::preSpawn()
{
    reset();
    for (int i = 0; i < 8; ++i)
        mJetFire[i]->mLastExhaust.set(0.0f, 0.0f, 0.0f);
    mDeathRay->reset();
    moveToSpawnPosition();
}

void Ownship::spawn()
{
    setNodeMask(mPlayerBit | 0x32000000);
    mTilt->setNodeMask(mPlayerBit | 0x30000000);
    mGlowCopy->setNodeMask(0);
    // The ship starts pointing along the local gravity up angle, with no spin about yaw.
    mYaw = mGravityUpAngle = gGame ? gGame->getGravityUpAngle(mPos) : 0.0f;
    mRotationSpeed = 0.0f;
    mRotationAccel = 0.0f;
    mYawVel = 0.0f;
    mSpawning = true;
    mLastThrust = mThrust = mTurn = 0.0f;
    // The ship arrives spinning about its long axis; update caps the spin.
    mBank = 360.0f * static_cast<float>(rand()) / static_cast<float>(RAND_MAX);
    mBankSpeed = rand() % 2 == 0 ? -500.0f : 500.0f;
    if (gInputManager)
        gInputManager->resetDevice(mIndex);
    // Moves mSpawnTime off exactly 3.0, so isWaitingForLaunch turns false.
    mSpawnTime -= 0.001f;
    updateMatrix();
}

void Ownship::thrust(float input)
{
    // Input beyond ±1 is clamped; full input gives 43 u/s² along the nose, or against it when
    // negative.
    const float t = std::min(std::max(input, -1.0f), 1.0f);
    const float accel = 43.0f * t;
    const osg::Vec3f nose = getNose();
    // s is the speed in the direction of the thrust; a negative value means braking.
    float s = mVel * nose;
    if (t < 0.0f)
        s = -s;
    // Thrust against the motion brakes harder, up to twice from 20 u/s on.
    const float k = s >= 0.0f ? 1.0f : 1.0f + std::min(1.0f, -0.05f * s);
    changeVelocityWithSpeedLimit(nose * (k * accel * gFrameTime), 500.0f);
    // mThrust adds each input, clamped to [-1, 1].
    mThrust = std::min(std::max(mThrust + t, -1.0f), 1.0f);
    mYawVel = 0.0f;
}

void Ownship::rotate(float input, float rate)
{
    // No input leaves the speed, yaw and bank untouched.
    if (input == 0.0f)
        return;
    mRotating = true;
    mYawVel = 0.0f;
    mRotationAccel = rate;
    // Rotation speed grows by 1700 × rate degrees per second, each second, in the input's
    // direction.
    mRotationSpeed += (input > 0.0f ? 1.0f : -1.0f) * 1700.0f * rate * gFrameTime;
    // Only the side of the input is capped, so a reversal is not cut short.
    const float cap = 300.0f * input;
    // Example: input 0.5 caps the speed at 150 degrees per second, while a speed past the cap on
    // the other side is kept.
    if ((cap < 0.0f && mRotationSpeed < cap) || (cap > 0.0f && mRotationSpeed > cap))
        mRotationSpeed = cap;
    mYaw += mRotationSpeed * gFrameTime;

    // The bank push is 150 × input degrees per second per second, held to ±150 beyond full input.
    const float step = input < -1.0f ? -150.0f : (input > 1.0f ? 150.0f : 150.0f * input);
    const float clamped = std::min(std::max(input, -1.0f), 1.0f);
    mTurn = std::min(std::max(mTurn + clamped, -1.0f), 1.0f);
    mBanking = true;
    mBankSpeed += step * gFrameTime;
}

void Ownship::shield()
{
    mShieldRequested = true;
}

void Ownship::shoot()
{
    // Main-weapon fire is polled from the fire-held flag in update.
}

void Ownship::damage(float amount, osg::Vec3f position, osg::Vec3f, Entity* source)
{
    // During spawn protection only amounts of 1e6 or more get through, and such amounts also
    // bypass the shield.
    if (mSpawning && amount < 1e6f)
        return;
    // Impact damage and some blasts come without a source: no category bits.
    if (source && (source->getNodeMask() & 0xBC022) && mPlayerState)
        mPlayerState->mBonus[PlayerState::MOVING_TARGET] = 0;

    const bool powerUpShield = mPlayerState && mPlayerState->isPowerUpOn(PlayerState::SHIELD_POWERUP);
    // A showing shield with energy or a running power-up takes the hit. It loses half the amount
    // unless the shield power-up runs, then flashes, sounds and rumbles, and the hull is
    // untouched.
    if (amount < 1e6f && mShield->getNodeMask() != 0 && (mShield->mEnergy > 0.0f || mShield->mPowerUpTime > 0.0f))
    {
        if (!powerUpShield)
        {
            mShield->mEnergy = std::max(0.0f, mShield->mEnergy - amount / 2.0f);
            if (mPlayerState)
                mPlayerState->setShield(mShield->mEnergy);
        }
        mShield->mHitFlash = 1.0f;
        if (gSoundManager)
            gSoundManager->play("ownship_shield_hit", std::min(0.4f, amount / 10.0f), position, mVel * 0.5f,
                                175.0f, 3.0f, 0.0f);
        // Rumble scales with the amount: 10 gives 0.5 for 0.75 s, and above 14 it caps at 0.7 for
        // 0.95 s.
        float strength = 0.05f * amount;
        float seconds = strength + 0.25f;
        if (strength > 0.7f)
        {
            strength = 0.7f;
            seconds = 0.95f;
        }
        rumble(strength, seconds);
        return;
    }

    mHealth -= amount;
    if (mPlayerState)
        mPlayerState->setLife(mHealth);
    if (mHealth <= 0.0f)
    {
        // Only a ship still in play can die, and so only once.
        if (!isInPlay())
            return;
        if (gGame)
            gGame->removeEntity(this);
        repel(30.0f, 40.0f, 20.0f, this, 0x27F00F);
        explode();
        rumble(1.0f, 2.0f);
        // Game is told of the death and of the source, which may be null.
        if (gGame)
            gGame->iDied(this, source);
        if (mPlayerState)
        {
            mPlayerState->setLife(0.0f);
            mPlayerState->setShield(0.0f);
            mPlayerState->mSpeed = 0.0f;
        }
        return;
    }
    if (gSoundManager)
        gSoundManager->play("ownship_damage", std::min(0.4f, amount / 10.0f), position, mVel, 175.0f, 3.0f, 0.0f);
    damageFlash();
    // Sputtering lasts half the amount in seconds, at most 3.
    mSputterTime = std::min(3.0f, amount / 2.0f);
    // Hull hits rumble longer than shield hits: 8 gives 0.4 for 0.9 s, and above 14 it caps at 0.7
    // for 1.2 s.
    float strength = 0.05f * amount;
    float seconds = strength + 0.5f;
    if (strength > 0.7f)
    {
        strength = 0.7f;
        seconds = 1.2f;
    }
    rumble(strength, seconds);
}

void Ownship::rumble(float strength, float seconds)
{
    if (gInputManager)
        gInputManager->rumble(mIndex, strength, seconds);
}

void Ownship::repair(const float& amount)
{
    mHealth = std::min(100.0f, mHealth + amount);
    if (mPlayerState)
        mPlayerState->setLife(mHealth);
}

void Ownship::rechargeShield(const float& amount)
{
    mShield->mEnergy = std::min(mShield->mMaxEnergy, mShield->mEnergy + amount);
    if (mPlayerState)
        mPlayerState->setShield(mShield->mEnergy);
}

// A tie between shield energy and life goes to repair.
void Ownship::rescueHuman()
{
    if (mPlayerState)
        ++mPlayerState->mNumRescued;
    // The lower of life and shield gets the five.
    if (mShield->mEnergy >= mHealth)
        repair(5.0f);
    else
        rechargeShield(5.0f);
}

void Ownship::electrify(float amount)
{
    // Charges add up while non-negative; from the -1 left by reset, the first amount replaces it.
    mElectrifyCharge = mElectrifyCharge < 0.0f ? amount : mElectrifyCharge + amount;
}

void Ownship::interactWithShapes()
{
    // The camera offset is rebuilt on each call as the sum over solid shapes.
    mCameraOffset.set(0.0f, 0.0f, 0.0f);
    if (!gGame)
        return;
    // Shapes are tested against the segment from the previous position to the present one.
    const osg::Vec3f a = mPrevPos;
    for (const osg::ref_ptr<Entity>& entity : gGame->mShapes)
    {
        if (!entity.valid() || !entity->isFlagSet(ENTITY_ACTIVE))
            continue;
        qv::Shape* shape = dynamic_cast<qv::Shape*>(entity.get());
        if (!shape)
            continue;
        // An exit counts only for a ship still flying in a level its player
        // has not yet left: a dead ship or a second exit must not end the
        // level again.
        if (shape->isFlagSet(SHAPE_EXIT))
        {
            const bool flying = isInPlay() && (!mPlayerState || mPlayerState->mInLevel);
            if (flying && shape->isContacting(a, mPos))
                gGame->exitLevel(mIndex, shape->getText());
        }
        if (shape->isFlagSet(SHAPE_SOLID))
        {
            // Solid shapes get the move segment and the velocity to collide with.
            shape->collide(a, mPos, mVel);
            mCameraOffset += shape->cameraOffset(mPos);
        }
        if (shape->isCrossing(a, mPos))
        {
            if (shape->isFlagSet(SHAPE_CHECKPOINT))
            {
                // A checkpoint sets only x and z of the spawn point; moveToSpawnPosition puts y at
                // 0.
                mSpawnPointX = shape->mPos.x();
                mSpawnPointZ = shape->mPos.z();
            }
            if (gEventManager)
                gEventManager->event(2, shape);
        }
    }
}
