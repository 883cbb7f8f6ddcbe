#include "world/Seeker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <osg/Geometry>
#include <osg/Material>
#include <osg/Texture2D>

#include "audio/SoundManager.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "render/ParticleManager.h"
#include "world/EffectLinks.h"
#include "world/EnemyDamage.h"
#include "render/ParticleSystem.h"

osg::ref_ptr<osg::Geode> Seeker::mGeode;
osg::ref_ptr<osg::Group> Seeker::mCollideGroup;

namespace
{
// Homes on ships and the 0x10..0x80 and 0x10000 categories.
const int kTargetMask = 0x100ff;
// Hits the same things as a xenoblast.
const int kHitMask = 0x1f520ff;
const float kTurnRate = 1.6f;  // radians per second

osg::Geode* buildQuad()
{
    osg::Geode* geode = buildGlowQuad(2.0f, osg::Vec4f(1.0f, 0.75f, 0.5f, 1.0f));
    geode->setNodeMask(0x30000000);
    return geode;
}
} // namespace

Seeker::Seeker() : mLife(0.0f), mGlow(0.5f)
{
    if (!mGeode.valid())
    {
        mGeode = buildQuad();
        // What shots and bodies hit: an invisible tube in the projectile category.
        mCollideGroup = new osg::Group;
        mCollideGroup->setNodeMask(0x8000);
        if (gAsset)
            mCollideGroup->addChild(gAsset->getModel("tube"));
    }
    addChild(mGeode.get());
    addChild(mCollideGroup.get());
    if (gAsset)
        gAsset->glow(getOrCreateStateSet(), true);
    setNodeMask(0x30008000);
    mFlags = (mFlags | ENTITY_MOVABLE) & ~ENTITY_ROLLING;
}

Seeker::~Seeker()
{
    mLightConnection.disconnectAll();
}

void Seeker::update()
{
    mLife -= gFrameTime;
    if (mLife <= 0.0f)
    {
        die();
        return;
    }
    mPrevMatrix = getMatrix();
    mMotionState = 2;

    const osg::Vec3f r = mVel - mRefVel;
    Entity* target = gGame ? gGame->getNearestEntityWithinRangeWithoutObstruction(mPos, 500.0f, kTargetMask,
                                                                                   Asset::NONE, nullptr)
                           : nullptr;
    if (target)
    {
        // Turn toward the target at a limited rate in the play plane and
        // ease the speed toward the enemies' shot speed.
        const double heading = std::atan2(r.x(), r.z());
        double delta = std::atan2(double(target->mPos.x() - mPos.x()), double(target->mPos.z() - mPos.z())) - heading;
        if (delta > osg::PI)
            delta -= 2.0 * osg::PI;
        else if (delta < -osg::PI)
            delta += 2.0 * osg::PI;
        const double maxTurn = kTurnRate * gFrameTime;
        const double newHeading = heading + std::max(-maxTurn, std::min(maxTurn, delta));
        const float s = r.length();
        const float speed = s + (getXenoblastSpeed() - s) * 1.5f * gFrameTime;
        mVel.set(mRefVel.x() + float(std::sin(newHeading)) * speed, mRefVel.y(),
                 mRefVel.z() + float(std::cos(newHeading)) * speed);
    }

    mPos += mVel * gFrameTime;
    collideProjectile(kHitMask, 25.0f);

    // A flickering light of its own; it is refreshed every frame and fades
    // out within half a second once the seeker is gone.
    mGlow += random01() * 10.0f * gFrameTime - 5.0f * gFrameTime;
    mGlow = std::max(0.5f, std::min(1.0f, mGlow));
    const float g = mGlow;
    effects::refreshLight(mLightConnection, osg::Vec4f(mPos, 50.0f), osg::Vec3f(2.0f * g, 1.5f * g, g),
                          osg::Vec3f(0.04f * g, 0.03f * g, 0.02f * g), 2.0f, 0.5f);
    updateMatrix();
}

void Seeker::damage(float, osg::Vec3f, osg::Vec3f, Entity*)
{
    die();
}

void Seeker::updateMatrix()
{
    const float s = 0.5f * mGlow + 0.5f;
    setMatrix(osg::Matrix::scale(s, 1.0f, s) * osg::Matrix::translate(mPos));
    dirtyBound();
}

void Seeker::init(osg::Vec3f position, osg::Vec3f velocity)
{
    mHealth = 1.0f;
    mLife = 7.0f;
    mGlow = 0.5f;
    mPos = position;
    mVel = velocity;
    // Let go of a light left over from this pooled object's previous life.
    mLightConnection.disconnectAll();
    updateMatrix();
}

void Seeker::die()
{
    if (ParticleSystem* ps = ParticleManager::instance()->getParticleSystem(-1))
        ps->plasmaBurst(mPos, osg::Vec4f(1.0f, 1.0f, 0.4f, 1.0f));
    if (gSoundManager)
        gSoundManager->play("hit", 0.4f, mPos, osg::Vec3f(), 175.0f, 1.0f, 0.0f);
    if (gGame)
        gGame->removeEntity(this);
}
