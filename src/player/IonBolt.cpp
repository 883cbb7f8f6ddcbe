#include "player/IonBolt.h"

#include "core/Game.h"
#include "core/Globals.h"
#include "player/PlayerLocal.h"

osg::ref_ptr<osg::Geode> IonBolt::mGeode;
osg::Vec4f IonBolt::mColor[4] = {osg::Vec4f(0.0f, 0.4f, 1.0f, 1.0f), osg::Vec4f(0.0f, 1.0f, 0.0f, 1.0f),
                                 osg::Vec4f(1.0f, 0.5f, 0.0f, 1.0f), osg::Vec4f(0.0f, 0.0f, 1.0f, 1.0f)};
osg::ref_ptr<osg::Material> IonBolt::mMaterial[4];

namespace
{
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
    player::shotDamaged(this, amount, mColor[mPlayerIndex < 4 ? mPlayerIndex : 3]);
}

void IonBolt::updateMatrix()
{
    updateMatrixOnlyTranslate();
}
