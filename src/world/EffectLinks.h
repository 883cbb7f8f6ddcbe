#pragma once
// The effects a level object keeps alive by refreshing them each frame: a
// looping or linked sound and a pooled point light, both held through one of
// the object's Connections. Once the object stops refreshing, the sound fades
// and the light dies out on their own.
#include <osg/Vec3f>
#include <osg/Vec4f>

class Connection;
class Sound;
namespace qv { class Light; }

namespace effects
{
// The sound linked to `link`, or null when it holds none.
Sound* linkedSound(const Connection& link);
// Sets the linked sound's volume, position and velocity; false when the
// link holds no sound.
bool refreshSound(const Connection& link, float volume, const osg::Vec3f& position, const osg::Vec3f& velocity);
// Silences the linked sound where it is and cuts the link.
void silenceAndCut(Connection& link, const osg::Vec3f& position, const osg::Vec3f& velocity);
// The pooled light held by `link`, taken from the pool when it holds none.
qv::Light* keepLight(Connection& link);
// Keeps `link`'s light at a place with a colour, flare colour, fade rate
// and remaining life, all renewed by every call.
void refreshLight(Connection& link, const osg::Vec4f& positionAndRange, const osg::Vec3f& colour,
                  const osg::Vec3f& flareColour, float fadeRate, float lifetime);
// rand() scaled to [0, 1).
float random01();
} // namespace effects
