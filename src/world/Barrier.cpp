/*
 * Builds the shared body of a switchable field, a thin collision box and a blended field model,
 * each under its own node mask, and then drives switching and the per-frame effects. activate and
 * deactivate first ask the game to move the entity into or out of the active set, and play the
 * burst and the sound only once it agrees. deactivate ends in reset, which drops the light and
 * sound links and the cached particle system. update works only while the field is on screen: it
 * refreshes the light and hum and emits sparkles at a rate that does not depend on the frame rate.
 */
#include "world/Barrier.h"

#include <cmath>

#include <osg/Shape>
#include <osg/ShapeDrawable>
#include <osg/StateSet>

#include "assets/Asset.h"
#include "audio/SoundManager.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "render/ParticleManager.h"
#include "world/EffectLinks.h"

namespace
{
// Extra margin given to the game's on-screen test, so the effects start a little before the field
// comes into view.
const float kScreenMargin = 40.0f;
// Range passed to the sound manager for both switching sounds.
const float kSwitchRange = 300.0f;
} // namespace

Barrier::Barrier(const Look& look, unsigned int onMask)
    : mSparkleCount(0.0f), mSparkleSystem(nullptr), mLook(look), mOnMask(onMask), mCollisionGeode(new osg::Geode),
      mFieldGroup(new osg::Group), mMaterial(new osg::Material)
{
    // 1 unit thick along the local x axis, 50 by 50 across.
    mCollisionGeode->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3f(), 1.0f, 50.0f, 50.0f)));
    mCollisionGeode->setNodeMask(kCollisionMask);
    addChild(mCollisionGeode.get());

    if (gAsset)
        mFieldGroup->addChild(gAsset->getModel("force_field"));
    mFieldGroup->setNodeMask(kFieldMask);
    osg::StateSet* ss = mFieldGroup->getOrCreateStateSet();
    // Bin 10 with depth sorting draws the blended field after the opaque scene, sorted back to
    // front.
    ss->setRenderBinDetails(10, "DepthSortedBin");
    ss->setMode(GL_BLEND, osg::StateAttribute::ON);
    ss->setMode(GL_ALPHA_TEST, osg::StateAttribute::OFF);
    mMaterial->setDiffuse(osg::Material::FRONT_AND_BACK, look.diffuse);
    ss->setAttributeAndModes(mMaterial.get(), osg::StateAttribute::ON);
    if (gAsset)
    {
        // The asset's shared depth state and the force-field program are added only when the asset
        // holds them; if either is missing, the field keeps the state set above.
        if (gAsset->mDepthNoWrite.valid())
            ss->setAttributeAndModes(gAsset->mDepthNoWrite.get(), osg::StateAttribute::ON);
        auto it = gAsset->mPrograms.find(Asset::PRG_FORCE_FIELD);
        if (it != gAsset->mPrograms.end() && it->second.valid())
            ss->setAttributeAndModes(it->second.get(), osg::StateAttribute::ON);
    }
    addChild(mFieldGroup.get());
}

Barrier::~Barrier() = default;

osg::Vec3f Barrier::getAxis() const
{
    // mYaw is in degrees. For example, yaw 0 gives an axis of (1, 0, 0) and yaw 90 gives (0, 0,
    // -1).
    const float a = osg::DegreesToRadians(mYaw);
    return osg::Vec3f(std::cos(a), 0.0f, -std::sin(a));
}

void Barrier::reset()
{
    mFlags &= ~ENTITY_ROLLING;
    mRoll = 0.0f;
    mSparkleCount = 0.0f;
    setNodeMask(mOnMask);
    // Dropping the cached pointer makes the next getSparkleSystem fetch the system again.
    mSparkleSystem = nullptr;
    mLightLink.disconnectAll();
    // The hum, no longer refreshed, fades out by itself.
    mSoundLink.disconnectAll();
}

void Barrier::burst()
{
    if (gParticleManager)
        if (ParticleSystem* ps = gParticleManager->getParticleSystem(-1))
            ps->forceFieldBurst(mPos, mLook.sparkle, mYaw);
}

bool Barrier::activate()
{
    // When there is no game or it does not take the entity, nothing is shown or heard and the call
    // reports failure.
    if (!gGame || !gGame->activateEntity(this))
        return false;
    setNodeMask(mOnMask);
    burst();
    if (gSoundManager)
        gSoundManager->play("force_field_activate", 0.5f, mPos, osg::Vec3f(), kSwitchRange, 1.0f, 0.0f);
    return true;
}

bool Barrier::deactivate()
{
    // The burst and the sound come before reset, which then cuts the hum and the light.
    if (!gGame || !gGame->deactivateEntity(this))
        return false;
    burst();
    if (gSoundManager)
        gSoundManager->play("force_field_deactivate", 0.5f, mPos, osg::Vec3f(), kSwitchRange, 1.0f, 0.0f);
    reset();
    return true;
}

void Barrier::on()
{
    activate();
}

void Barrier::off()
{
    deactivate();
}

void Barrier::toggle()
{
    // The choice rests on the entity's active flag, not on the node mask.
    if (isFlagSet(ENTITY_ACTIVE))
        deactivate();
    else
        activate();
}

ParticleSystem* Barrier::getSparkleSystem()
{
    // Fetched on first use; while there is no particle manager it stays null and is tried again on
    // the next call.
    if (!mSparkleSystem && gParticleManager)
        mSparkleSystem = gParticleManager->getParticleSystem(-1);
    return mSparkleSystem;
}

void Barrier::keepLightAndHum(float humVolume)
{
    // The light is placed 5 units below the field's position and refreshed each frame it is on
    // screen.
    effects::refreshLight(mLightLink, osg::Vec4f(mPos - osg::Vec3f(0.0f, 5.0f, 0.0f), 40.0f), mLook.light,
                          osg::Vec3f(), 1.0f, 1.0f);
    // When the existing hum cannot be refreshed, a new hum is started and tied to mSoundLink, so
    // later frames can refresh it.
    if (!effects::refreshSound(mSoundLink, humVolume, mPos, mVel) && gSoundManager)
        gSoundManager->playAndConnect(&mSoundLink, "force_field", humVolume, mPos, mVel, 175.0f, 1.0f, -1);
}

osg::Vec3f Barrier::randomPointOfField(float t) const
{
    // The angle covers a full turn and the radius is drawn evenly over 0..25, so points gather
    // toward the middle of the disc.
    const float a = 6.28f * effects::random01();
    const float r = 25.0f * effects::random01();
    const float yaw = osg::DegreesToRadians(mYaw);
    // (sin yaw, 0, cos yaw) is perpendicular to getAxis, since cos·sin − sin·cos = 0; together
    // with up, it spans the field's plane.
    return mPos + getAxis() * t + osg::Vec3f(std::sin(yaw), 0.0f, std::cos(yaw)) * (r * std::sin(a)) +
           osg::Vec3f(0.0f, 1.0f, 0.0f) * (r * std::cos(a));
}

void Barrier::emitSparkles()
{
    ParticleSystem* ps = getSparkleSystem();
    // The fractional counter carries over between frames. At 1/60 s a frame adds about 1.67, which
    // emits one sparkle and keeps 0.67 for the next frame.
    mSparkleCount += 100.0f * gFrameTime;
    while (mSparkleCount >= 1.0f)
    {
        mSparkleCount -= 1.0f;
        // The counter still drains without a particle system, so no backlog builds up for later.
        if (!ps)
            continue;
        // Each sparkle sits between -2 and 2 units off the plane along the axis.
        const osg::Vec3f p = randomPointOfField(4.0f * effects::random01() - 2.0f);
        ps->twinkleParticle(0.15f, 0.5f + effects::random01(), p, osg::Vec3f(), mLook.sparkle);
    }
}

void Barrier::update()
{
    // Off screen, neither the light nor the hum is refreshed.
    if (!gGame || !gGame->isOnScreen(mPos, kScreenMargin))
        return;
    keepLightAndHum(0.3f);
    emitSparkles();
}
