#include "world/Diode.h"

#include "core/Globals.h"
#include "render/ParticleSystem.h"
#include "world/EffectLinks.h"

Diode::Diode()
    : Barrier(Look{osg::Vec4f(0.25f, 0.0f, 0.5f, 1.0f), osg::Vec3f(1.0f, 0.4f, 2.0f), osg::Vec4f(0.5f, 0.2f, 1.0f, 1.0f)},
              0x22100000)
{
    reset();
}

Diode::~Diode() = default;

void Diode::emitSparkles()
{
    ParticleSystem* ps = getSparkleSystem();
    const osg::Vec3f u = getAxis();
    mSparkleCount += 100.0f * gFrameTime;
    while (mSparkleCount >= 1.0f)
    {
        mSparkleCount -= 1.0f;
        if (!ps)
            continue;
        // Each spark runs 6 units, from 3 behind the field to 3 in front,
        // however fast it is.
        const float k = 1.0f + effects::random01();
        const osg::Vec3f p = randomPointOfField(-3.0f);
        ps->twinkleParticle(1.0f / k, 0.5f + effects::random01(), p, u * (6.0f * k), mLook.sparkle);
    }
}
