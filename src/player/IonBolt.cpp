#include "player/IonBolt.h"

#include "audio/SoundManager.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "player/PlayerLocal.h"
#include "render/LightManager.h"
#include "render/ParticleSystem.h"

osg::ref_ptr<osg::Geode> IonBolt::mGeode;
osg::Vec4f IonBolt::mColor[4] = {osg::Vec4f(0.0f, 0.4f, 1.0f, 1.0f), osg::Vec4f(0.0f, 1.0f, 0.0f, 1.0f),
                                 osg::Vec4f(1.0f, 0.5f, 0.0f, 1.0f), osg::Vec4f(0.0f, 0.0f, 1.0f, 1.0f)};
osg::ref_ptr<osg::Material> IonBolt::mMaterial[4];

namespace
{
// Named once: the sound lookup takes a std::string, and play must not allocate.
const std::string kHitSound("hit");
const std::string kBounceSound("ionbolt_shoot");
const float kDamage = 2.5f;
} // namespace

IonBolt::IonBolt()
    : mPlayerIndex(0), mLifeTime(0.0f), mCollideMask(0), mTargetMask(0), mHomingRate(0.0f), mTarget(nullptr),
      mRetargetTimer(-1.0f)
{
    if (!mGeode.valid())
    {
        mGeode = player::makeLightQuad();
        for (int i = 0; i < 4; ++i)
        {
            mMaterial[i] = new osg::Material;
            mMaterial[i]->setDiffuse(osg::Material::FRONT_AND_BACK, mColor[i]);
        }
    }
    addChild(mGeode.get());
    // Drawn only: no query or intersector of another entity sees a projectile.
    setNodeMask(MASK_SCENE_PASS);
    mFlags = (mFlags | ENTITY_MOVABLE) & ~ENTITY_ROLLING;
    // Made now so that init only swaps the material in an existing entry.
    getOrCreateStateSet()->setAttributeAndModes(mMaterial[0].get(), osg::StateAttribute::ON);
}

IonBolt::~IonBolt() = default;

void IonBolt::init(Entity* owner, const int& hitMask, const int& bounces, const osg::Vec3f& position,
                   osg::Vec3f shooterPosition, const osg::Vec3f& velocity, const unsigned int& playerIndex)
{
    mPos = position;
    mStartOffset = shooterPosition - position;
    mVel = velocity;
    mHealth = (bounces + 1) * kDamage - 0.01f;
    updateMatrix();
    mLifeTime = 12.0f;
    mOwner = owner;
    mCollideMask = hitMask + 0x1F7E000;
    mTargetMask = hitMask | 0x54000;
    mHomingRate = 0.0f;
    mTarget = nullptr;
    mRetargetTimer = -1.0f;
    mPlayerIndex = playerIndex;
    if (mPlayerIndex < 4)
        getOrCreateStateSet()->setAttributeAndModes(mMaterial[mPlayerIndex].get(), osg::StateAttribute::ON);
    updateMatrix();
}

void IonBolt::update()
{
    mLifeTime -= gFrameTime;
    if (mLifeTime <= 0.0f)
    {
        gGame->removeEntity(this);
        return;
    }
    player::storePreviousMatrix(this);
    // The first sweep starts at the shooter's centre, so a muzzle already
    // inside a wall or an enemy still hits it.
    mPrevPos += mStartOffset;
    mStartOffset.set(0.0f, 0.0f, 0.0f);
    if (mHomingRate > 0.0f)
        player::homeOnTarget(this, mTarget, mRetargetTimer, mHomingRate, mTargetMask);
    mPos += mVel * gFrameTime;
    collideProjectile(mCollideMask, kDamage);
    updateMatrix();
    dirtyBound();
}

void IonBolt::damage(float amount, osg::Vec3f, osg::Vec3f, Entity*)
{
    // A player index past the table (never given by the ship) takes the last colour.
    const osg::Vec4f& colour = mColor[mPlayerIndex < 4 ? mPlayerIndex : 3];
    mHealth -= amount;
    if (mHealth <= 0.0f)
    {
        if (ParticleSystem* system = player::particleSystem(-1))
            system->fireBurstFromIonBolt(mPos, mVel, 1.0f + 3.0f * player::random01(), colour);
        if (gSoundManager)
            gSoundManager->play(kHitSound, 0.4f, mPos, osg::Vec3f(), 175.0f, 1.0f, 0.0f);
        gGame->removeEntity(this);
        return;
    }
    // A bounce: a small flash and a quiet ping.
    const osg::Vec3f flash(colour.r() * 0.6f, colour.g() * 0.6f, colour.b() * 0.6f);
    LightManager::instance()->instantLight(osg::Vec4f(mPos, 15.0f), flash, 0.25f, osg::Vec3f(), osg::Vec3f());
    if (gSoundManager)
        gSoundManager->play(kBounceSound, 0.2f, mPos, osg::Vec3f(), 175.0f, 1.0f, 0.0f);
}

void IonBolt::updateMatrix()
{
    updateMatrixOnlyTranslate();
}
