#include "world/EffectLinks.h"

#include <cstdlib>

#include "audio/Sound.h"
#include "core/Connection.h"

namespace effects
{
Sound* linkedSound(const Connection& link)
{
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
    link.disconnectAll();
}

qv::Light* keepLight(Connection&)
{
    return nullptr;
}

void refreshLight(Connection&, const osg::Vec4f&, const osg::Vec3f&, const osg::Vec3f&, float, float)
{
}

float random01()
{
    return static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
}
} // namespace effects
