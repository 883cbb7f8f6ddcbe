// The particle effects' hand-off to the light pool and the light selection.
#include "render/ParticleLocal.h"

#include <osg/Node>

#include "core/Connection.h"

#include "render/Light.h"
#include "render/LightCullCallback.h"
#include "render/LightManager.h"

void particles::flashLight(const osg::Vec4f& positionAndRange, const osg::Vec3f& color, float lifetime,
                           const osg::Vec3f& flareColor, const osg::Vec3f& velocity)
{
    LightManager::instance()->instantLight(positionAndRange, color, lifetime, flareColor, velocity);
}

void particles::refreshOwnedLight(Connection* owner, const osg::Vec4f& positionAndRange, const osg::Vec3f& color,
                                  float lifetime, float fadeRate)
{
    if (!owner->getFirstPeer())
        LightManager::instance()->getLight(owner);
    qv::Light* light = dynamic_cast<qv::Light*>(owner->getFirstPeer());
    if (!light)
        return;
    light->setPositionAndRange(positionAndRange);
    light->mColor = color;
    light->mLifetime = lifetime;
    light->mFadeRate = fadeRate;
}

void particles::setupLighting(osg::Node* geode)
{
    setupParticleLighting(geode);
}
