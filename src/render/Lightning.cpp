/*
 * Runs a bolt effect: the node mask switches it on and off, a material flickers with an intensity
 * that takes a clamped random walk, and a pool light borrowed through mLightConnection follows
 * that intensity. heldLight takes a light again whenever the connection has none, so each of init,
 * on, off and update works on the current light; init and on give it one second of lifetime,
 * update recolours it each frame, and off ends it.
 */
#include "render/Lightning.h"

#include <algorithm>

#include <osg/Geode>

#include "assets/Asset.h"
#include "core/Entity.h"
#include "core/Globals.h"
#include "render/Light.h"
#include "render/LightManager.h"
#include "render/ParticleLocal.h"

namespace
{
// The bolt's light, taken from the pool when none is held.
qv::Light* heldLight(Connection& connection)
{
    if (!connection.getFirstPeer())
        LightManager::instance()->getLight(&connection);
    // Null if the first peer is not a light; every caller checks before use.
    return dynamic_cast<qv::Light*>(connection.getFirstPeer());
}
} // namespace

Lightning::Lightning()
    : mEmissionColor(1.0f, 1.0f, 1.0f), mLightColor(2.0f, 2.0f, 2.0f), mDrawable(new LightningDrawable),
      mMaterial(new osg::Material), mIntensity(0.0f)
{
    osg::Geode* geode = new osg::Geode;
    // The geode is only in the scene pass; the group's own mask decides whether the glow pass sees
    // the bolt too.
    geode->setNodeMask(MASK_SCENE_PASS);
    geode->addDrawable(mDrawable.get());
    osg::StateSet* ss = geode->getOrCreateStateSet();
    ss->setAttributeAndModes(mMaterial.get(), osg::StateAttribute::ON);
    if (gAsset)
    {
        // Unit 1 matches the "glowtex" uniform the drawable binds; a missing or empty texture
        // leaves the unit unset.
        auto tex = gAsset->mTextures.find(Asset::TEX_LIGHTNING_GLOW);
        if (tex != gAsset->mTextures.end() && tex->second.valid())
            ss->setTextureAttributeAndModes(1, tex->second.get(), osg::StateAttribute::ON);
    }
    addChild(geode);
    // Hidden until init or on.
    setNodeMask(0);
}

void Lightning::init(osg::Vec3f start, osg::Vec3f startVelocity, float startWidth, osg::Vec3f end,
                     osg::Vec3f endVelocity, float endWidth, osg::Vec3f side, osg::Vec4f lightPositionAndRange)
{
    mDrawable->setSide(side);
    mDrawable->clearStrands();
    mDrawable->makeStrand(start, startVelocity, startWidth, end, endVelocity, endWidth);
    setNodeMask(MASK_SCENE_PASS | MASK_GLOW_PASS);
    // Starts at full brightness; update then walks it.
    mIntensity = 1.0f;
    if (qv::Light* light = heldLight(mLightConnection))
    {
        light->mLifetime = 1.0f;
        light->mFadeRate = 1.0f;
        light->setPositionAndRange(lightPositionAndRange);
    }
}

void Lightning::on()
{
    setNodeMask(MASK_SCENE_PASS | MASK_GLOW_PASS);
    if (qv::Light* light = heldLight(mLightConnection))
    {
        light->mLifetime = 1.0f;
        light->mFadeRate = 1.0f;
    }
}

void Lightning::off()
{
    setNodeMask(0);
    // A negative lifetime makes the next LightManager::update release the light.
    if (qv::Light* light = heldLight(mLightConnection))
        light->mLifetime = -1.0f;
}

void Lightning::update()
{
    mDrawable->update();
    const float dt = gFrameTime;
    // Each step is dt * (40 rnd - 20): with dt 0.02 and rnd 0.75 the intensity rises by 0.2, then
    // it is clamped to 0..1.
    mIntensity += particles::rnd() * 40.0f * dt - 20.0f * dt;
    mIntensity = std::min(1.0f, std::max(0.0f, mIntensity));
    const float i = mIntensity;
    mMaterial->setDiffuse(osg::Material::FRONT_AND_BACK, osg::Vec4f(i, i, i, 1.0f));
    mMaterial->setEmission(osg::Material::FRONT_AND_BACK, osg::Vec4f(mEmissionColor * i, 1.0f));
    // With the default colour of 2 per channel, intensity 0.5 gives a light of 1, 1, 1.
    if (qv::Light* light = heldLight(mLightConnection))
        light->mColor = mLightColor * i;
}
