/*
 * A ShipShot that hands the base its shared model, per-player materials and colours, and a fixed
 * damage of 2.5. Flight and hits happen in fly, and the bolt is redrawn only while fly reports
 * that it is still flying.
 */
#include "player/IonBolt.h"

osg::ref_ptr<osg::Geode> IonBolt::mGeode;
osg::Vec4f IonBolt::mColor[4] = {osg::Vec4f(0.0f, 0.4f, 1.0f, 1.0f), osg::Vec4f(0.0f, 1.0f, 0.0f, 1.0f),
                                 osg::Vec4f(1.0f, 0.5f, 0.0f, 1.0f), osg::Vec4f(0.0f, 0.0f, 1.0f, 1.0f)};
osg::ref_ptr<osg::Material> IonBolt::mMaterial[4];

namespace
{
const float kDamage = 2.5f;
} // namespace

IonBolt::IonBolt() : ShipShot(mGeode, mMaterial, mColor)
{
}

IonBolt::~IonBolt() = default;

void IonBolt::init(Entity* owner, const int& hitMask, const int& bounces, const osg::Vec3f& position,
                   osg::Vec3f shooterPosition, const osg::Vec3f& velocity, const unsigned int& playerIndex)
{
    start(owner, hitMask, bounces, kDamage, position, shooterPosition, velocity, playerIndex, 12.0f);
}

void IonBolt::update()
{
    if (!fly(kDamage))
        return;
    updateMatrix();
    dirtyBound();
}

void IonBolt::updateMatrix()
{
    // Only the position is set, with no rotation.
    updateMatrixOnlyTranslate();
}
