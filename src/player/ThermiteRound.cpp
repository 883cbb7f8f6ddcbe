#include "player/ThermiteRound.h"

#include <algorithm>

#include "core/Game.h"
#include "core/Globals.h"
#include "player/PlayerLocal.h"
#include "render/ParticleSystem.h"

osg::ref_ptr<osg::Geode> ThermiteRound::mGeode;
osg::Vec4f ThermiteRound::mColor[4] = {osg::Vec4f(1.0f, 1.0f, 1.0f, 1.0f), osg::Vec4f(0.7f, 1.0f, 0.7f, 1.0f),
                                       osg::Vec4f(1.0f, 0.85f, 0.7f, 1.0f), osg::Vec4f(0.7f, 0.7f, 1.0f, 1.0f)};
osg::ref_ptr<osg::Material> ThermiteRound::mMaterial[4];

namespace
{
const float kDamage = 4.0f;
} // namespace

ThermiteRound::ThermiteRound()
    : mPlayerIndex(0), mLifeTime(0.0f), mCollideMask(0), mTargetMask(0), mHomingRate(0.0f), mTarget(nullptr),
      mRetargetTimer(-1.0f), mSize(1.0f), mTrailDistance(0.0f)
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
    setNodeMask(MASK_SCENE_PASS);
    mFlags = (mFlags | ENTITY_MOVABLE) & ~ENTITY_ROLLING;
    getOrCreateStateSet()->setAttributeAndModes(mMaterial[0].get(), osg::StateAttribute::ON);
}

ThermiteRound::~ThermiteRound() = default;

void ThermiteRound::init(Entity* owner, const int& hitMask, const int& bounces, const osg::Vec3f& position,
                         osg::Vec3f shooterPosition, const osg::Vec3f& velocity, const unsigned int& playerIndex,
                         const float& lifeTime)
{
    mPos = position;
    mStartOffset = shooterPosition - position;
    mVel = velocity;
    mHealth = (bounces + 1) * kDamage - 0.01f;
    mTrailDistance = 0.0f;
    updateMatrix();
    mLifeTime = lifeTime;
    mOwner = owner;
    mCollideMask = hitMask + 0x1F7E000;
    mTargetMask = hitMask | 0x54000;
    mHomingRate = 0.0f;
    mTarget = nullptr;
    mRetargetTimer = -1.0f;
    mPlayerIndex = playerIndex;
    if (mPlayerIndex < 4)
        getOrCreateStateSet()->setAttributeAndModes(mMaterial[mPlayerIndex].get(), osg::StateAttribute::ON);
    mSize = 1.0f;
    updateMatrix();
}

void ThermiteRound::update()
{
    mLifeTime -= gFrameTime;
    if (mLifeTime <= 0.0f)
    {
        gGame->removeEntity(this);
        return;
    }
    player::storePreviousMatrix(this);
    mPrevPos += mStartOffset;
    mStartOffset.set(0.0f, 0.0f, 0.0f);
    if (mHomingRate > 0.0f)
        player::homeOnTarget(this, mTarget, mRetargetTimer, mHomingRate, mTargetMask);
    mPos += mVel * gFrameTime;
    collideProjectile(mCollideMask, kDamage);

    // The flame flickers in size.
    mSize += (20.0f * player::random01() - 10.0f) * gFrameTime;
    mSize = std::min(std::max(mSize, 0.3f), 1.0f);
    updateMatrix();

    // Fire particles every 2 to 14 units of flight, laid back along the step.
    osg::Vec3f step = mPos - mPrevPos;
    const float d = step.length();
    if (d > 0.0f)
        step /= d;
    mTrailDistance += d;
    ParticleSystem* trail = player::lastParticleSystem();
    const osg::Vec4f& colour = mColor[mPlayerIndex < 4 ? mPlayerIndex : 3];
    while (mTrailDistance > 0.0f)
    {
        const float life = 0.5f + 0.5f * player::random01();
        const float size = 2.0f + 4.0f * player::random01();
        if (trail)
            trail->fireParticle(life, size, mPos - step * mTrailDistance, mVel, colour);
        mTrailDistance -= 2.0f + 12.0f * player::random01();
    }
    dirtyBound();
}

void ThermiteRound::damage(float amount, osg::Vec3f, osg::Vec3f, Entity*)
{
    // A player index past the table (never given by the ship) takes the last colour.
    player::shotDamaged(this, amount, mColor[mPlayerIndex < 4 ? mPlayerIndex : 3]);
}

void ThermiteRound::updateMatrix()
{
    osg::Matrix m = osg::Matrix::scale(0.7f * mSize, 1.0f, 0.7f * mSize);
    m.setTrans(mPos);
    setMatrix(m);
}
