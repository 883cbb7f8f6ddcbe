/*
 * These helpers treat a Connection's first peer as a Sound or a pooled qv::Light and renew its
 * settings. Each one returns quietly when the link holds nothing of that type, so callers can
 * refresh every frame without checking first.
 */
#include "world/EffectLinks.h"

#include <cstdlib>

#include "audio/Sound.h"
#include "core/Connection.h"
#include "render/Light.h"
#include "render/LightManager.h"

namespace effects
{
Sound* linkedSound(const Connection& link)
{
    // dynamic_cast yields null both when there is no peer and when the peer is not a Sound.
    return dynamic_cast<Sound*>(link.getFirstPeer());
}

bool refreshSound(const Connection& link, float volume, const osg::Vec3f& position, const osg::Vec3f& velocity)
{
    Sound* s = linkedSound(link);
    if (!s)
        return false;
    s->mVolume = volume;
    s->mPosition = position;
    s->mVelocity = velocity;
    return true;
}

void silenceAndCut(Connection& link, const osg::Vec3f& position, const osg::Vec3f& velocity)
{
    refreshSound(link, 0.0f, position, velocity);
    // The volume drops to zero before the disconnect, so the sound is left silent rather than cut
    // off mid-volume.
    link.disconnectAll();
}

qv::Light* keepLight(Connection& link)
{
    // A light is requested only while the link is empty, so calling this every frame keeps the
    // same light.
    if (!link.getFirstPeer())
        LightManager::instance()->getLight(&link);
    // The pool may be exhausted; the object then simply goes unlit.
    return dynamic_cast<qv::Light*>(link.getFirstPeer());
}

void refreshLight(Connection& link, const osg::Vec4f& positionAndRange, const osg::Vec3f& colour,
                  const osg::Vec3f& flareColour, float fadeRate, float lifetime)
{
    qv::Light* light = keepLight(link);
    if (!light)
        return;
    light->setPositionAndRange(positionAndRange);
    light->mColor = colour;
    light->mFlareColor = flareColour;
    light->mFadeRate = fadeRate;
    light->mLifetime = lifetime;
}

float random01()
{
    // rand() multiplied by 2^-31.
    return static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
}
} // namespace effects
