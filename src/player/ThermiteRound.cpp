/*
 * Runs the thermite round on top of ShipShot. The statics hold the shared quad and the four
 * per-player materials, which the first round's constructor builds through ShipShot. init resets
 * the flame and hands kDamage to start. update flies the round, flickers its width and lays fire
 * particles along the path it just covered.
 */
#include "player/ThermiteRound.h"

#include <algorithm>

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

ThermiteRound::ThermiteRound() : ShipShot(mGeode, mMaterial, mColor), mSize(1.0f), mTrailDistance(0.0f)
{
}

ThermiteRound::~ThermiteRound() = default;

void ThermiteRound::init(Entity* owner, const int& hitMask, const int& bounces, const osg::Vec3f& position,
                         osg::Vec3f shooterPosition, const osg::Vec3f& velocity, const unsigned int& playerIndex,
                         const float& lifeTime)
{
    mTrailDistance = 0.0f;
    mSize = 1.0f;
    start(owner, hitMask, bounces, kDamage, position, shooterPosition, velocity, playerIndex, lifeTime);
}

void ThermiteRound::update()
{
    if (!fly(kDamage))
        return;

    // The flame flickers in size.
    mSize += (20.0f * player::random01() - 10.0f) * gFrameTime;
    // The quad's width stays between 0.21 and 0.7 while its length stays 1 (see updateMatrix).
    mSize = std::min(std::max(mSize, 0.3f), 1.0f);
    updateMatrix();

    // Fire particles every 2 to 14 units of flight, laid back along the step.
    osg::Vec3f step = mPos - mPrevPos;
    const float d = step.length();
    if (d > 0.0f)
        step /= d;
    mTrailDistance += d;
    ParticleSystem* trail = player::lastParticleSystem();
    const osg::Vec4f& trailColour = colour();
    // The first particle sits the whole accumulated distance back, at the previous position. With
    // a 20-unit step and no carry, particles fall at 20, then 20 minus the first gap, and so on. A
    // negative remainder delays the next frame's first particle by that much.
    while (mTrailDistance > 0.0f)
    {
        const float life = 0.5f + 0.5f * player::random01();
        const float size = 2.0f + 4.0f * player::random01();
        if (trail)
            trail->fireParticle(life, size, mPos - step * mTrailDistance, mVel, trailColour);
        mTrailDistance -= 2.0f + 12.0f * player::random01();
    }
    dirtyBound();
}

void ThermiteRound::updateMatrix()
{
    osg::Matrix m = osg::Matrix::scale(0.7f * mSize, 1.0f, 0.7f * mSize);
    m.setTrans(mPos);
    setMatrix(m);
}
