// The effect recipes: each composes one visual event out of an instant
// light, sounds, sometimes a force field and a burst of particles, in that
// order. A spawn into a full system ends a recipe at once; what was already
// done stays.
#include <cmath>

#include "audio/SoundManager.h"
#include "core/Force.h"
#include "core/ForceManager.h"
#include "core/Game.h"
#include "render/ParticleLocal.h"
#include "render/ParticleManager.h"
#include "render/ParticleSystem.h"

using particles::flashLight;
using particles::rnd;

namespace
{
// The zero triple that fireBurst, fireBurstFromIonBolt and plasmaBurst hand to flashLight in
// fourth place; simpleExplosion and forceFieldBurst pass nonzero values there instead.
const osg::Vec3f kNoFlare(0.0f, 0.0f, 0.0f);

// Falls back to +z when no game exists, so the recipes can still place lights and the spin ring.
osg::Vec3f upAt(const osg::Vec3f& position)
{
    return gGame ? gGame->getGravityUpVector(position) : osg::Vec3f(0.0f, 0.0f, 1.0f);
}

void playSound(const char* name, float volume, const osg::Vec3f& position, const osg::Vec3f& velocity, float range,
               float panFactor, float delay)
{
    // Without a sound manager the sound is dropped and the recipe carries on.
    if (gSoundManager)
        gSoundManager->play(name, volume, position, velocity, range, panFactor, delay);
}

// One rejection-sampling try: uniform in [-s, s)^3, false when it falls
// outside the ball of radius s (the try is used up all the same).
bool tryInBall(float s, osg::Vec3f& d)
{
    // Each axis is 2s*rnd() - s. A cube point lands in the ball with odds pi/6, about 52%, so 300
    // tries give roughly 157 points.
    const float x = 2.0f * s * rnd() - s;
    const float y = 2.0f * s * rnd() - s;
    const float z = 2.0f * s * rnd() - s;
    d.set(x, y, z);
    return d.length2() <= s * s;
}
} // namespace

// Runs in order: light, two sounds, the optional spin-ring force, sparks, then fireBurst.
// sparkCount counts tries, not sparks. A full pool returns before fireBurst, so the flames and
// their light are skipped.
void ParticleSystem::simpleExplosion(unsigned sparkCount, float spread, osg::Vec3f position, osg::Vec3f velocity)
{
    flashLight(osg::Vec4f(position, 50.0f), osg::Vec3f(2.0f, 1.4f, 0.5f), 1.5f, osg::Vec3f(0.05f, 0.05f, 0.05f),
               osg::Vec3f());
    playSound("boom", 1.0f, position, velocity, 225.0f, 1.0f, 0.0f);
    // The ambient boom gets a random pan in [0, 0.5) and starts 0.05 to 0.15 later than the main
    // boom.
    const float pan = 0.5f * rnd();
    playSound("boom_ambient", 0.5f, position, velocity, 175.0f, pan, 0.05f + 0.1f * rnd());

    if (gForceManager && gForceManager->getForce(&mConnection))
    {
        // The force is read as the last peer of mConnection, the link that getForce was just
        // handed.
        Force* force = dynamic_cast<Force*>(mConnection.getPeers().back());
        if (force)
        {
            const osg::Vec3f up = upAt(position);
            // The ring sits 5 units above the blast along local up, so it turns with gravity.
            force->initSpinRing(position + up * 5.0f, up, up * 5.0f, 20.0f, 60.0f, 1.0f, 2.0f);
            if (gParticleManager)
                gParticleManager->assignForce(force);
        }
    }

    for (unsigned n = 0; n < sparkCount; ++n)
    {
        osg::Vec3f d;
        // A rejected try still uses up one of the sparkCount iterations.
        if (!tryInBall(spread, d))
            continue;
        const float life = 1.5f + rnd();
        const float size = 0.4f + 0.5f * rnd();
        const int i = sparkParticle(life, size, position, velocity + d, osg::Vec4f(1.3f, 1.0f, 0.3f, 1.0f));
        if (i < 0)
            return;
        // The choice goes by pool index, not by loop count. Indices 0, 10 and 20 trail smoke; 5,
        // 15 and 25 trail flames.
        if (i % 5 != 0)
            continue;
        // Every fifth spark trails flames or smoke.
        Particle& p = mParticles[i];
        // Zero starts a fresh trail accumulator rather than the slot's old value.
        p.targetSize = 0.0f;
        if (i % 2 == 1)
        {
            // Assigning flags replaces whatever sparkParticle set, keeping only COLLIDE and the
            // one trail bit.
            p.flags = Particle::COLLIDE | Particle::EMIT_FLAME_PATH;
            p.color = defaultFireColor;
        }
        else
        {
            p.flags = Particle::COLLIDE | Particle::EMIT_SMOKE_PATH;
        }
    }
    fireBurst(position, 10.0f);
}

void ParticleSystem::fireBurst(osg::Vec3f position, float size)
{
    for (int n = 0; n < 4; ++n)
    {
        // Each axis is uniform in [-size/2, size/2). For size 10, components lie in [-5, 5), so
        // size sets both the puff size and the spread.
        const float x = rnd() * size - size / 2.0f;
        const float y = rnd() * size - size / 2.0f;
        const float z = rnd() * size - size / 2.0f;
        if (fireParticle(1.5f, size, position, osg::Vec3f(x, y, z), defaultFireColor) < 0)
            return;
    }
    // The light comes after the particles, so a full pool skips it.
    flashLight(osg::Vec4f(position, 20.0f), osg::Vec3f(0.8f, 0.6f, 0.3f), 1.0f, kNoFlare, upAt(position) * 5.0f);
}

// The third argument is unused. A bolt moving at 100 yields flames moving at 15.
void ParticleSystem::fireBurstFromIonBolt(osg::Vec3f position, osg::Vec3f velocity, float, osg::Vec4f color)
{
    const osg::Vec3f v = velocity * 0.15f;
    int i = fireParticle(2.0f, 5.0f, position, v, color);
    if (i < 0)
        return;
    // Each flame is spawned with size 5 or 6 and then drawn from size 1.
    mParticles[i].size = 1.0f;
    i = fireParticle(2.0f, 6.0f, position, v, color);
    if (i < 0)
        return;
    // The second flame starts a little older, so the two do not pulse alike.
    mParticles[i].size = 1.0f;
    mParticles[i].life = 1.75f;
    // The light is halfway between white and the bolt colour: (0, 0, 1) gives (0.5, 0.5, 1).
    const osg::Vec3f lightColor((1.0f + color.r()) * 0.5f, (1.0f + color.g()) * 0.5f, (1.0f + color.b()) * 0.5f);
    flashLight(osg::Vec4f(position, 20.0f), lightColor, 1.0f, kNoFlare, upAt(position) * 3.0f + velocity * 0.2f);
}

void ParticleSystem::alienHit(float amount, osg::Vec3f position, osg::Vec3f velocity, osg::Vec3f direction)
{
    // For amount 40 this gives 8 sparks at speed scale 40. Amount 100 is capped at 15 sparks.
    // Zero, a negative or NaN gives none, because fn > 0 fails.
    const float fn = 0.2f * amount;
    const int n = fn > 0.0f ? static_cast<int>(std::min(fn, 15.0f)) : 0;
    const float k = 0.5f * amount + 20.0f;
    for (int j = 0; j < n; ++j)
    {
        const float x = 2.0f * rnd() - 1.0f;
        const float y = 2.0f * rnd() - 1.0f;
        const float z = 2.0f * rnd() - 1.0f;
        const float life = 0.3f + rnd();
        const float size = 0.5f + rnd();
        const int i = sparkParticle(life, size, position, velocity + (direction + osg::Vec3f(x, y, z)) * k,
                                    osg::Vec4f(1.0f, 1.0f, 1.0f, 1.0f));
        if (i < 0)
            return;
        // Even sparks get plasma trails; the OR keeps the flags sparkParticle set.
        if (j % 2 == 0)
        {
            Particle& p = mParticles[i];
            p.color = defaultPlasmaColor;
            p.flags |= Particle::EMIT_PLASMA_PATH;
            p.targetSize = 0.0f;
        }
    }
}

void ParticleSystem::bugHit(float amount, osg::Vec3f position, osg::Vec3f velocity, osg::Vec4f color, float param)
{
    // Uses rand() rather than rnd() for a count of 1 to 3. Each velocity axis is scaled on its own
    // by 0.1 to 0.2.
    const float size = std::min(amount, 40.0f);
    const int count = 1 + rand() % 3;
    for (int n = 0; n < count; ++n)
    {
        const float life = 1.0f + rnd();
        const float sx = 0.1f + 0.1f * rnd();
        const float sy = 0.1f + 0.1f * rnd();
        const float sz = 0.1f + 0.1f * rnd();
        const osg::Vec3f v(velocity.x() * sx, velocity.y() * sy, velocity.z() * sz);
        const int i = gooParticle(life, size, position, v, color, param);
        if (i < 0)
            return;
        // Splashes are drawn turned along their flight.
        mParticles[i].angle = std::atan2(v.z(), v.x()) + 2.356194f;
    }
}

void ParticleSystem::humanBurst(osg::Vec3f position, osg::Vec3f velocity)
{
    // A single dark-red splash; a full pool leaves nothing.
    const int i = gooParticle(2.0f, 6.0f, position, velocity, osg::Vec4f(0.7f, 0.0f, 0.0f, 1.0f), 0.333f);
    if (i >= 0)
        mParticles[i].angle = std::atan2(-velocity.x(), velocity.z()) - 2.356194f;
}

void ParticleSystem::plasmaBurst(osg::Vec3f position, osg::Vec4f color)
{
    flashLight(osg::Vec4f(position, 25.0f), osg::Vec3f(color.r(), color.g(), color.b()), 0.5f, kNoFlare,
               osg::Vec3f());
    for (int n = 0; n < 8; ++n)
    {
        // Velocity components lie in [-50, 50); unlike other bursts, the source velocity is not
        // added.
        const float x = 100.0f * rnd() - 50.0f;
        const float y = 100.0f * rnd() - 50.0f;
        const float z = 100.0f * rnd() - 50.0f;
        const float life = 0.4f + 0.2f * rnd();
        const int i = sparkParticle(life, 1.0f, position, osg::Vec3f(x, y, z), color);
        if (i < 0)
            return;
        Particle& p = mParticles[i];
        // Assigning flags, not OR-ing, makes every plasma spark test the terrain and trail plasma,
        // whatever the spawner set.
        p.flags = Particle::COLLIDE | Particle::EMIT_PLASMA_PATH;
        // A fresh trail: the slot's old accumulator would dump a burst of
        // plasma far behind the spark in its first frame.
        p.targetSize = 0.0f;
    }
}

void ParticleSystem::smokeBurst(osg::Vec3f position, float size, osg::Vec4f color)
{
    for (int n = 0; n < 6; ++n)
    {
        // Same spread scheme as fireBurst, with six puffs.
        const float x = rnd() * size - size / 2.0f;
        const float y = rnd() * size - size / 2.0f;
        const float z = rnd() * size - size / 2.0f;
        if (smokeParticle(2.0f, size, position, osg::Vec3f(x, y, z), color) < 0)
            return;
    }
}

void ParticleSystem::sparkBurst(osg::Vec3f position, osg::Vec3f velocity, float count, osg::Vec4f color)
{
    // The spread k is (0.5 to 2.5) * count, so count 4 gives k in [2, 10).
    const float k = (2.0f * rnd() + 0.5f) * count;
    // Rounded to the nearest whole spark; no sparks for none, a negative or
    // an undefined count.
    if (!(count >= 0.5f))
        return;
    // Count is capped at 400 before lround, so the result always fits. A count of 0.5 rounds up to
    // one spark, and 2.5 rounds to three.
    const long n = std::lround(std::min(count, static_cast<float>(kMaxParticles)));
    for (long j = 0; j < n; ++j)
    {
        const float x = 2.0f * k * rnd() - k;
        const float y = 2.0f * k * rnd() - k;
        const float z = 2.0f * k * rnd() - k;
        const float life = 1.0f + rnd();
        const float size = 0.5f + 0.5f * rnd();
        if (sparkParticle(life, size, position, velocity + osg::Vec3f(x, y, z), color) < 0)
            return;
    }
}

void ParticleSystem::forceFieldBurst(osg::Vec3f position, osg::Vec4f color, const float& angle)
{
    const osg::Vec3f rgb(color.r(), color.g(), color.b());
    flashLight(osg::Vec4f(position, 50.0f), rgb, 1.0f, (rgb + osg::Vec3f(0.5f, 0.5f, 0.5f)) * 0.1f, osg::Vec3f());
    const float a = osg::DegreesToRadians(angle);
    // The normal lies in the x-z play plane: angle 0 gives +x and angle 90 gives -z.
    const osg::Vec3f normal(std::cos(a), 0.0f, -std::sin(a));
    for (int n = 0; n < 300; ++n)
    {
        osg::Vec3f d;
        if (!tryInBall(1.0f, d))
            continue;
        const float len = d.length();
        // Guards the division below against the rare sample at the exact centre.
        if (len <= 0.0f)
            continue;
        const osg::Vec3f e = d / len;
        // The direction's in-plane part, scaled by 15, gives a disc of radius up to 15. The
        // velocity still uses the full unit direction at speed 200.
        const osg::Vec3f onDisc = (e - normal * (e * normal)) * 15.0f;
        const float life = 0.75f + 0.75f * rnd();
        if (sparkParticle(life, 1.0f, position + onDisc, e * 200.0f, color) < 0)
            return;
    }
}

void ParticleSystem::tokenBurst(osg::Vec3f position, osg::Vec3f velocity, osg::Vec4f color)
{
    for (int n = 0; n < 80; ++n)
    {
        osg::Vec3f d;
        // About 42 of the 80 tries succeed. Each spark starts one unit out on the unit sphere and
        // moves outward at 30 on top of the token's velocity.
        if (!tryInBall(1.0f, d))
            continue;
        const float len = d.length();
        if (len <= 0.0f)
            continue;
        d /= len;
        const float life = 0.5f + 0.5f * rnd();
        const int i = sparkParticle(life, 1.0f, position + d, velocity + d * 30.0f, color);
        if (i < 0)
            return;
        mParticles[i].flags = 0;  // bright on the token itself: no terrain test
    }
}
