/*
 * Runs a death field's switch-on sequence. activate joins the active set, hides the field with
 * node mask 0, starts a 3000 ms build-up and plays the slow activation sound. update counts the
 * build-up down, restores the field's mask when it ends and, only while the field is on screen,
 * raises the hum and emits sparks. emitSparkles draws a gathering band during the build-up and
 * defers to Barrier afterwards.
 */
#include "world/DeathField.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "render/ParticleSystem.h"
#include "world/EffectLinks.h"

namespace
{
const unsigned int kDeathFieldMask = 0x20100000;
const int kWarmUpMs = 3000;
} // namespace

DeathField::DeathField()
    : Barrier(Look{osg::Vec4f(0.5f, 0.0f, 0.0f, 1.0f), osg::Vec3f(2.0f, 0.4f, 0.4f), osg::Vec4f(1.0f, 0.2f, 0.2f, 1.0f)},
              kDeathFieldMask),
      mHumVolume(0.0f), mWarmUp(1)
{
    reset();
}

DeathField::~DeathField() = default;

void DeathField::reset()
{
    // Each sound is set silent where it plays before its link is cut, so neither sound carries on
    // after a reset.
    effects::silenceAndCut(mSoundLink, mPos, mVel);
    effects::silenceAndCut(mActivateLink, mPos, mVel);
    Barrier::reset();
    mHumVolume = 0.0f;
    // The value is 1, not 0, so the next update still counts it past zero and sets the mask: a
    // field that has been reset shows at once, without a build-up.
    mWarmUp = 1;
}

bool DeathField::activate()
{
    if (!gGame || !gGame->activateEntity(this))
        return false;
    // Invisible and harmless until the build-up is over.
    mWarmUp = kWarmUpMs;
    setNodeMask(0);
    // The sound starts only when the link holds none, so repeated activation does not stack
    // sounds.
    if (!mActivateLink.getFirstPeer() && gSoundManager)
        gSoundManager->playAndConnect(&mActivateLink, "force_field_activate_slow", 0.5f, mPos, mVel, 300.0f, 1.0f, 0);
    return true;
}

void DeathField::update()
{
    // The build-up runs even off screen.
    if (mWarmUp > 0)
    {
        mWarmUp -= gFrameTime_ms;
        if (mWarmUp <= 0)
            setNodeMask(kDeathFieldMask);
    }
    if (!gGame || !gGame->isOnScreen(mPos, 40.0f))
        return;
    // The hum rises by 0.5 per unit of frame time and caps at 0.3, so from silence it reaches full
    // once 0.6 has passed.
    mHumVolume = std::min(0.3f, mHumVolume + 0.5f * gFrameTime);
    keepLightAndHum(mHumVolume);
    emitSparkles();
}

void DeathField::emitSparkles()
{
    if (mWarmUp < 1)
    {
        Barrier::emitSparkles();
        return;
    }
    ParticleSystem* ps = getSparkleSystem();
    const osg::Vec3f u = getAxis();
    // w is the build-up left in seconds: 3 at the start, falling towards 0.
    const float w = mWarmUp * 0.001f;
    // At the start the rate is 80×0.5 = 40 sparks per unit of time, rising to nearly 280 near the
    // end.
    mSparkleCount += 80.0f * gFrameTime * (3.5f - w);
    while (mSparkleCount >= 1.0f)
    {
        mSparkleCount -= 1.0f;
        if (!ps)
            continue;
        // t is spread over ±8w, which is ±24 at w = 3 and ±4 at w = 0.5. Each spark's velocity of
        // -3t points it back towards the centre.
        const float t = 16.0f * w * effects::random01() - 8.0f * w;
        const osg::Vec3f p = randomPointOfField(t);
        ps->twinkleParticle(0.5f, 0.5f + effects::random01(), p, u * (-3.0f * t), mLook.sparkle);
    }
}
