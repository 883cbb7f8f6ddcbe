#include "player/ShipShot.h"

#include "core/Game.h"
#include "core/Globals.h"
#include "player/PlayerLocal.h"

ShipShot::ShipShot(osg::ref_ptr<osg::Geode>& geode, osg::ref_ptr<osg::Material> (&materials)[4],
                   const osg::Vec4f (&colours)[4])
    : mPlayerIndex(0), mLifeTime(0.0f), mCollideMask(0), mTargetMask(0), mHomingRate(0.0f), mTarget(nullptr),
      mRetargetTimer(-1.0f), mMaterials(materials), mColours(colours)
{
    if (!geode.valid())
    {
        geode = player::makeLightQuad();
        for (int i = 0; i < 4; ++i)
        {
            materials[i] = new osg::Material;
            materials[i]->setDiffuse(osg::Material::FRONT_AND_BACK, colours[i]);
        }
    }
    addChild(geode.get());
    // Drawn only: no query or intersector of another entity sees a shot.
    setNodeMask(MASK_SCENE_PASS);
    mFlags = (mFlags | ENTITY_MOVABLE) & ~ENTITY_ROLLING;
    // Made now so that start only swaps the material in an existing entry.
    getOrCreateStateSet()->setAttributeAndModes(materials[0].get(), osg::StateAttribute::ON);
}

ShipShot::~ShipShot() = default;

void ShipShot::start(Entity* owner, int hitMask, int bounces, float hitDamage, const osg::Vec3f& position,
                     const osg::Vec3f& shooterPosition, const osg::Vec3f& velocity, unsigned int playerIndex,
                     float lifeTime)
{
    mPos = position;
    mStartOffset = shooterPosition - position;
    mVel = velocity;
    mHealth = (bounces + 1) * hitDamage - 0.01f;
    mLifeTime = lifeTime;
    mOwner = owner;
    mCollideMask = hitMask + 0x1F7E000;
    mTargetMask = hitMask | 0x54000;
    mHomingRate = 0.0f;
    mTarget = nullptr;
    mRetargetTimer = -1.0f;
    mPlayerIndex = playerIndex;
    if (mPlayerIndex < 4)
        getOrCreateStateSet()->setAttributeAndModes(mMaterials[mPlayerIndex].get(), osg::StateAttribute::ON);
    updateMatrix();
}

bool ShipShot::fly(float hitDamage)
{
    mLifeTime -= gFrameTime;
    if (mLifeTime <= 0.0f)
    {
        gGame->removeEntity(this);
        return false;
    }
    player::storePreviousMatrix(this);
    // The first sweep starts at the shooter's centre, so a muzzle already
    // inside a wall or an enemy still hits it.
    mPrevPos += mStartOffset;
    mStartOffset.set(0.0f, 0.0f, 0.0f);
    if (mHomingRate > 0.0f)
        player::homeOnTarget(this, mTarget, mRetargetTimer, mHomingRate, mTargetMask);
    mPos += mVel * gFrameTime;
    collideProjectile(mCollideMask, hitDamage);
    return true;
}

void ShipShot::damage(float amount, osg::Vec3f, osg::Vec3f, Entity*)
{
    player::shotDamaged(this, amount, colour());
}
