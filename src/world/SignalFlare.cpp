#include "world/SignalFlare.h"

#include <algorithm>

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Material>
#include <osg/StateSet>

#include "assets/Asset.h"
#include "audio/SoundManager.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "render/ParticleManager.h"
#include "world/EffectLinks.h"

using effects::random01;

osg::ref_ptr<osg::Geode> SignalFlare::mGeode;

namespace
{
const unsigned int kFlareMask = 0x30000000;
const unsigned int kCollideMask = 0x1F5400F;
const float kLife = 20.0f;
const float kBurnsBelow = 15.0f;  // life left when it ignites

// The flare's look: a small glowing red square in the play plane.
osg::Geode* makeFlareGeode()
{
    osg::Geode* geode = new osg::Geode;
    osg::Geometry* g = new osg::Geometry;
    osg::Vec3Array* v = new osg::Vec3Array;
    v->push_back(osg::Vec3f(-1.0f, 0.0f, -1.0f));
    v->push_back(osg::Vec3f(1.0f, 0.0f, -1.0f));
    v->push_back(osg::Vec3f(1.0f, 0.0f, 1.0f));
    v->push_back(osg::Vec3f(-1.0f, 0.0f, 1.0f));
    g->setVertexArray(v);
    osg::Vec3Array* n = new osg::Vec3Array(1, &osg::Y_AXIS);
    g->setNormalArray(n, osg::Array::BIND_OVERALL);
    g->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, 4));
    geode->addDrawable(g);
    geode->setNodeMask(kFlareMask);
    osg::StateSet* ss = geode->getOrCreateStateSet();
    osg::Material* m = new osg::Material;
    m->setDiffuse(osg::Material::FRONT_AND_BACK, osg::Vec4f(1.0f, 0.2f, 0.2f, 1.0f));
    ss->setAttributeAndModes(m, osg::StateAttribute::ON);
    ss->setRenderBinDetails(0, "RenderBin");
    if (gAsset)
        gAsset->glow(ss, true);
    return geode;
}
} // namespace

SignalFlare::SignalFlare()
    : mBurning(false), mIntensity(0.1f), mSmokeSystem(nullptr), mSmokeTimer(0.0f), mSmokeCount(0)
{
    if (!mGeode.valid())
        mGeode = makeFlareGeode();
    addChild(mGeode.get());
    setNodeMask(kFlareMask);
}

SignalFlare::~SignalFlare() = default;

void SignalFlare::updateMatrix()
{
    const float s = 2.0f * mIntensity;
    setMatrix(osg::Matrix::scale(s, s, s) * osg::Matrix::translate(mPos));
}

void SignalFlare::init(osg::Vec3f position, osg::Vec3f velocity)
{
    mPos = position;
    mVel = velocity;
    mHealth = kLife;
    mBurning = false;
    mIntensity = 0.1f;
    mSmokeTimer = 0.0f;
    mSmokeCount = 0;
    mLightLink.disconnectAll();
    mSoundLink.disconnectAll();
    updateMatrix();
    if (gSoundManager)
        gSoundManager->play("flare_shoot", 0.3f, mPos, mVel, 175.0f, 1.0f, 0.0f);
}

void SignalFlare::update()
{
    // 1. The life runs out.
    mHealth -= gFrameTime;
    if (mHealth <= 0.0f)
    {
        if (gGame)
            gGame->removeEntity(this);
        return;
    }
    mPrevMatrix = getMatrix();
    mMotionState = 2;

    // 3. It ignites five seconds after launch and flickers while it burns,
    // dimming with its last second.
    mBurning = mHealth < kBurnsBelow;
    if (mBurning)
    {
        mIntensity += (12.0f * random01() - 6.0f) * gFrameTime;
        mIntensity = std::max(0.5f, std::min(1.5f, mIntensity));
        if (mHealth < 1.0f)
            mIntensity = std::min(mIntensity, mHealth);
    }
    else
        mIntensity = 0.1f;

    // 4. Flight: light drag on the way up, strong drag once it burns.
    mVel += getGravityAccel() * gFrameTime;
    drag(mBurning ? 0.8f : 0.03f);
    mPos += mVel * gFrameTime;

    // 5. It bounces off what it meets like a shot, without harming it.
    collideProjectile(static_cast<int>(kCollideMask), 0.0f);

    // 6. Smoke puffs, every fifth one lingering.
    if (!mSmokeSystem && gParticleManager)
        mSmokeSystem = gParticleManager->getParticleSystem(-1);
    mSmokeTimer += gFrameTime;
    while (mSmokeTimer > 0.05f)
    {
        mSmokeTimer -= 0.05f;
        mSmokeCount = (mSmokeCount + 1) % 5;
        const float life = mSmokeCount == 0 ? 6.0f + 6.0f * random01() : 0.5f;
        const osg::Vec3f p = mPos - mVel * mSmokeTimer;
        const osg::Vec3f v = mVel * 0.5f + osg::Vec3f(4.0f * random01() - 2.0f, 4.0f * random01() - 2.0f,
                                                      4.0f * random01() - 2.0f);
        if (mSmokeSystem)
            mSmokeSystem->smokeParticle(life, 6.0f, p, v, osg::Vec4f(0.5f, 0.5f, 0.5f, 1.0f));
    }

    // 7. Its light, renewed every frame; it dies out half a second after
    // the flare is gone.
    effects::refreshLight(mLightLink, osg::Vec4f(mPos, 40.0f * mIntensity), osg::Vec3f(2.0f, 0.7f, 0.7f),
                          osg::Vec3f(0.08f, 0.04f, 0.04f) * mIntensity, 2.0f, 0.5f);

    // 8. The burning hiss.
    if (mBurning && !effects::refreshSound(mSoundLink, 0.1f, mPos, mVel) && gSoundManager)
        gSoundManager->playAndConnect(&mSoundLink, "burn_flare", 0.14f, mPos, mVel, 87.5f, 1.0f, -1);

    updateMatrix();
    dirtyBound();
}
