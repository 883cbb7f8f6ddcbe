/*
 * Runs a debris piece's short life. init gives the piece a random spin, health scaled by its size,
 * a life span and a velocity, and for kinds 1 and 2 adds a fire or alien-explosion emitter. Each
 * update ages the piece and switches it to blended drawing in its last unit of life. It then
 * applies gravity and spin and sweeps four corner rays from the previous position, playing a hit
 * sound when a collision changes the velocity enough. damage only flashes a fresh piece; otherwise
 * it drains health twice over and bursts sparks when the health runs out.
 */
#include "world/Debris.h"

#include <algorithm>
#include <cstdlib>

#include <osg/StateSet>

#include "assets/Asset.h"
#include "audio/SoundManager.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "render/ParticleEmitter.h"
#include "render/ParticleManager.h"

namespace
{
const unsigned int kDebrisCollideMask = 0x1D5400F;

float random01()
{
    return static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
}
} // namespace

Debris::Debris()
    : mRays(new osgUtil::IntersectorGroup), mSize(1.0f), mLife(5.0f), mInitialLife(5.0f), mFading(false)
{
    if (gAsset)
        addChild(gAsset->getModel(std::rand() % 2 == 0 ? "debris_02" : "debris_01"));
    for (int i = 0; i < 4; ++i)
    {
        // These are placeholder ends; every update resets each segment's start and end.
        mSegments[i] = new osgUtil::LineSegmentIntersector(osg::Vec3d(), osg::Vec3d(0.0, 0.0, 1.0));
        mRays->addIntersector(mSegments[i].get());
    }
    reset();
}

Debris::~Debris() = default;

void Debris::setBlended(bool blended)
{
    osg::StateSet* ss = getOrCreateStateSet();
    if (gAsset && gAsset->mPremultipliedBlendFunc.valid())
        ss->setAttributeAndModes(gAsset->mPremultipliedBlendFunc.get(),
                                 blended ? osg::StateAttribute::ON : osg::StateAttribute::OFF);
    // Fading pieces go to depth-sorted bin 10 so they blend over what is drawn in bin 1.
    if (blended)
        ss->setRenderBinDetails(10, "DepthSortedBin");
    else
        ss->setRenderBinDetails(1, "RenderBin");
}

void Debris::reset()
{
    mFlags |= ENTITY_MOVABLE;
    mVel.set(0.0f, 0.0f, 0.0f);
    mHealth = 1.0f;
    setNodeMask(0x12200000);
    mLife = mInitialLife = 5.0f;
    mFading = false;
    setBlended(false);
}

void Debris::init(int kind, const osg::Vec3f& position, const osg::Vec3f& velocity, float size, float life,
                  float emitterSize)
{
    // Angles are in degrees, because updateMatrix converts them. Each angle starts in [0, 6) and
    // spins at a rate in [-2, 2) per unit of time.
    mYaw = 6.0f * random01();
    mYawVel = 4.0f * random01() - 2.0f;
    mRoll = 6.0f * random01();
    mRollVel = 4.0f * random01() - 2.0f;
    // A size of 1 gives health 1, and a size of 0.2 gives 0.6.
    mHealth = (1.0f + size) / 2.0f;
    mSize = size;
    mLife = mInitialLife = life;
    mFading = false;
    setBlended(false);
    mVel = velocity;
    mPos = position;
    updateMatrix();
    // Kind 1 carries the alien explosion and kind 2 a type-3 emitter; any other kind has no
    // emitter.
    if (kind != 1 && kind != 2)
        return;
    addEmitter();
    const unsigned int n = getEmitters()->getNumChildren();
    if (n == 0)
        return;
    // The newest emitter is the last child. The n == 0 check above covers the case where
    // addEmitter added nothing.
    ParticleEmitter* emitter = static_cast<ParticleEmitter*>(getEmitters()->getChild(n - 1));
    if (kind == 1)
        emitter->initAlienExplosion(osg::Vec3f(), osg::Vec3f(), emitterSize);
    else
        emitter->init(3, osg::Vec3f(), osg::Vec3f(), emitterSize);
}

void Debris::updateMatrix()
{
    // OSG applies these matrices left to right: scale first, then roll about z, then yaw about y,
    // then translation to the position.
    setMatrix(osg::Matrix::scale(mSize, mSize, mSize) *
              osg::Matrix::rotate(osg::DegreesToRadians(double(mRoll)), osg::Z_AXIS) *
              osg::Matrix::rotate(osg::DegreesToRadians(double(mYaw)), osg::Y_AXIS) * osg::Matrix::translate(mPos));
}

void Debris::damage(float amount, osg::Vec3f, osg::Vec3f, Entity*)
{
    // A fresh piece only flashes: it should be seen flying before it breaks.
    const bool fresh = mInitialLife - mLife <= 0.5f && mLife >= 1.0f;
    if (fresh)
    {
        if (mHealth > 0.0f)
            damageFlash();
        return;
    }
    mHealth -= 2.0f * amount;
    if (mHealth > 0.0f)
    {
        damageFlash();
        return;
    }
    // The piece is removed first; the spark burst then marks the last place it held.
    if (gGame)
        gGame->removeEntity(this);
    if (gParticleManager)
        if (ParticleSystem* ps = gParticleManager->getParticleSystem(-1))
            ps->sparkBurst(mPos, mVel, 10.0f * mSize, osg::Vec4f(1.0f, 0.7f, 0.4f, 1.0f));
}

void Debris::update()
{
    mLife -= gFrameTime;
    if (mLife <= 0.0f)
    {
        if (gGame)
            gGame->removeEntity(this);
        return;
    }
    // The switch happens once, when the remaining life first drops below 1.
    if (!mFading && mLife < 1.0f)
    {
        mFading = true;
        setBlended(true);
    }

    mPrevMatrix = getMatrix();
    mMotionState = 2;
    mVel += getGravityAccel() * gFrameTime;
    mYaw += mYawVel * gFrameTime;
    mRoll += mRollVel * gFrameTime;
    mPos += mVel * gFrameTime;

    // Four corner probes from where the piece was to where it is now.
    const float h = 0.5f * mSize;
    // The corners lie in the x–z plane at half the piece's size from its centre.
    const osg::Vec3f corners[4] = {mPos + osg::Vec3f(-h, 0.0f, -h), mPos + osg::Vec3f(h, 0.0f, -h),
                                   mPos + osg::Vec3f(-h, 0.0f, h), mPos + osg::Vec3f(h, 0.0f, h)};
    for (int i = 0; i < 4; ++i)
    {
        mSegments[i]->reset();
        mSegments[i]->setStart(mPrevPos);
        mSegments[i]->setEnd(corners[i]);
    }
    const osg::Vec3f before = mVel;
    if (collideVolume(kDebrisCollideMask, mRays.get()) & 0x1000)
    {
        // The sound scales with the change in velocity. A change of 5 gives a volume of 0.2, a
        // change of 3 or less is silent, and 7 or more is capped at 0.4.
        const float k = std::min(0.4f, 0.1f * ((mVel - before).length() - 3.0f));
        if (k > 0.0f && gSoundManager)
            gSoundManager->play("hit", k, mPos, mVel, 175.0f, 1.0f, 0.0f);
    }
    // Zeroing y after the collision keeps the piece moving only in the x–z plane.
    mVel.y() = 0.0f;
    updateMatrix();

    // The emit colour's alpha follows the remaining life, from 1 down to 0.
    if (mFading)
        setEmitColor(osg::Vec4f(0.0f, 0.0f, 0.0f, mLife));
    damageFlashDecay();
    updateEmitters();
}
