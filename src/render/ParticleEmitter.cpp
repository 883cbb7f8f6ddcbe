/*
 * Runs pooled fire, spark and explosion emitters. The init calls set the kind, fresh timers, the
 * node path up to the scene root and the first world position; update then moves the emitter each
 * frame, derives its world velocity, and while it is on screen emits particles per kind from
 * timers that carry their remainders, refreshing a borrowed light and a looping sound through
 * keepLightAndSound. The explosion set-ups also throw an opening burst of sparks, play booms and
 * take forces that are linked to the particle system. A positive mOffScreenTimer counts down to
 * removal.
 */
#include "render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "audio/SoundManager.h"
#include "core/Force.h"
#include "core/ForceManager.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "render/ParticleLocal.h"
#include "render/ParticleManager.h"
#include "render/ParticleSystem.h"

using particles::randomInBox;
using particles::rnd;

void CollectParentPaths::apply(osg::Node& node)
{
    // A node with no parents, or the halting node, ends one recorded path; other nodes pass the
    // visit on.
    if (node.getNumParents() == 0 || &node == mHaltingNode)
        mNodePaths.push_back(getNodePath());
    else
        traverse(node);
}

ParticleEmitter::ParticleEmitter()
    : mKind(-1), mParticleSystem(nullptr), mSize(1.0f), mIntensity(1.0f), mAge(0.0f), mFlicker(1.0f),
      mEmitTimer(0.0f), mSmokeTimer(0.0f), mFireballTimer(0.0f), mSmokeLife(0.0f), mFireballTime(0.0f),
      mFireballLife(0.0f)
{
    setNodeMask(MASK_EMITTERS);
}

ParticleEmitter::~ParticleEmitter() = default;

void ParticleEmitter::reset()
{
    // Pooled emitters come back with the system and kind of their last use;
    // a level-file record, which runs no set-up, must stay dark.
    mParticleSystem = nullptr;
    mKind = -1;
}

osg::Vec3f ParticleEmitter::worldPosition() const
{
    // Reads the stored node path, so makeNodePath must have run; cameras on the path are ignored.
    return osg::computeLocalToWorld(mNodePath, true).getTrans();
}

void ParticleEmitter::init(int kind, osg::Vec3f position, osg::Vec3f velocity, float size)
{
    // Negative turns the removal countdown off; update counts down only positive values.
    mOffScreenTimer = -1.0f;
    mPos = position;
    mVel = velocity;
    updateMatrix();
    mKind = kind;
    mSize = size;
    mIntensity = 1.0f;
    mFlicker = 1.0f;
    // Drops the light, sound and forces of the emitter's last use.
    mLightConnection.disconnectAll();
    mSoundConnection.disconnectAll();
    mForceConnection.disconnectAll();
    mParticleSystem = gParticleManager ? gParticleManager->getParticleSystem(-1) : nullptr;
    mEmitTimer = mSmokeTimer = mFireballTimer = 0.0f;
    mSmokeLife = mFireballTime = mFireballLife = 0.0f;
    // Built before worldPosition, which reads the path.
    makeNodePath();
    // The first frame's velocity is measured from here, not from wherever
    // the pooled emitter burnt last.
    mPrevPos = worldPosition();
}

void ParticleEmitter::makeNodePath()
{
    CollectParentPaths collect(gGame ? gGame->getSceneRoot() : nullptr);
    accept(collect);
    // The last path collected is kept; with none, the old path stays.
    if (!collect.mNodePaths.empty())
        mNodePath = collect.mNodePaths.back();
}

void ParticleEmitter::keepLightAndSound(const osg::Vec3f& w, const osg::Vec3f& v, float range,
                                        const osg::Vec3f& color, float lifetime, float fadeRate, const char* sound,
                                        float volume)
{
    particles::refreshOwnedLight(&mLightConnection, osg::Vec4f(w, range), color, lifetime, fadeRate);
    // An existing sound is kept up to date; once it has ended, the next call starts a new one.
    if (Sound* s = dynamic_cast<Sound*>(mSoundConnection.getFirstPeer()))
    {
        s->mVolume = volume;
        s->mPosition = w;
        s->mVelocity = v;
    }
    else if (gSoundManager)
    {
        gSoundManager->playAndConnect(&mSoundConnection, sound, volume, w, v, 175.0f, 1.0f, -1);
    }
}

void ParticleEmitter::update()
{
    const float dt = gFrameTime;
    // Age grows even for an emitter without a system, and the explosion colour and light range are
    // derived from it.
    mAge += dt;
    if (!mParticleSystem)
        return;
    // Counts down on or off screen: a vacu-burst's 1 to 2 seconds ends it whatever the camera
    // does.
    if (mOffScreenTimer > 0.0f)
    {
        mOffScreenTimer -= dt;
        if (mOffScreenTimer <= 0.001f)
        {
            if (gGame)
                gGame->removeEntity(this);
            // An emitter in its owner's group is not in play, so the removal
            // may not take it away: it goes dark for good instead.
            mOffScreenTimer = 0.0f;
            mKind = -1;
            return;
        }
    }
    mPos += mVel * dt;
    updateMatrix();

    const osg::Vec3f w = worldPosition();
    // Taken from world positions, so a moving parent counts; a zero frame time gives zero.
    const osg::Vec3f v = dt > 0.0f ? (w - mPrevPos) / dt : osg::Vec3f();
    mPrevPos = w;
    // Off screen: nothing is emitted and the light and sound are not
    // refreshed, so they die away by themselves.
    if (!gGame || !gGame->isOnScreen(w, 10.0f))
        return;
    // A clamped random walk between 0 and 1 that scales the sparks' plasma and the explosion
    // colour.
    mFlicker = std::min(1.0f, std::max(0.0f, mFlicker + (10.0f * rnd() - 5.0f) * dt));

    ParticleSystem* ps = mParticleSystem;
    switch (mKind)
    {
    case BURNING_BUG:
        mEmitTimer += dt;
        mSmokeTimer += dt;
        // One particle per 0.15 s with the remainder kept: a frame of 0.4 s emits two and carries
        // 0.1.
        while (mEmitTimer > 0.15f)
        {
            mEmitTimer -= 0.15f;
            const float size = 10.0f + 5.0f * rnd();
            ps->fireParticle(2.0f, size, w, randomInBox(3.0f), greenFireColor);
        }
        while (mSmokeTimer > 0.4f)
        {
            mSmokeTimer -= 0.4f;
            const float size = 5.0f + 3.0f * rnd();
            ps->smokeParticle(5.0f, size, w, randomInBox(3.0f), osg::Vec4f(1.0f, 1.0f, 1.0f, 1.0f));
        }
        keepLightAndSound(w, v, 50.0f, osg::Vec3f(0.4f, 1.0f, 0.7f), 2.0f, 0.5f, "burn_bug", 0.2f);
        break;

    case ALIEN_SPARKS:
    {
        // Weaker hits leave longer random gaps between sparks.
        const float intensity = std::min(1.0f, std::max(0.0f, mIntensity));
        mEmitTimer -= dt;
        while (mEmitTimer < 0.0f)
        {
            const osg::Vec3f o = randomInBox(0.05f);
            const float speed = rnd() * (mIntensity + 1.0f) * 800.0f;
            const float life = 1.0f + rnd();
            const float size = 1.0f + rnd();
            const osg::Vec3f at = w + o;
            const osg::Vec3f vel = mVel + o * speed;
            ps->sparkParticle(life, size, at, vel, osg::Vec4f(rnd(), 1.0f, 0.5f, 1.0f));
            if (gSoundManager)
                gSoundManager->play("spark_alien", 0.15f + 0.15f * rnd(), at, vel, 175.0f, 1.0f, 0.0f);
            // At intensity 1 the next gap is always 0.05 s; lower intensities add up to rnd * 2 *
            // (1 - intensity).
            mEmitTimer += rnd() * 2.0f * (1.0f - intensity) + 0.05f;
        }
        // At 0.5 or below, or NaN, no plasma is made and the light and sound are not refreshed, so
        // they die away.
        if (!(mIntensity > 0.5f))
            break;
        // With the flicker clamped to 0..1, this factor stays between 0.3 and 1.
        const float f = mFlicker * 0.7f + 0.3f;
        mSmokeTimer += dt * f;
        while (mSmokeTimer > 0.1f)
        {
            mSmokeTimer -= 0.1f;
            const float life = 0.5f + rnd() * mIntensity;
            const float size = (2.0f + 5.0f * mIntensity * rnd()) * f;
            ps->plasmaParticle(life, size, w, mVel, defaultPlasmaColor);
        }
        keepLightAndSound(w, v, 20.0f * mIntensity * f, osg::Vec3f(1.0f, 2.0f, 1.4f) * (mIntensity * f), 1.0f, 1.0f,
                          "burn_plasma", 0.2f);
        break;
    }

    case BURNING_HUMAN:
        mEmitTimer += dt;
        while (mEmitTimer > 0.1f)
        {
            mEmitTimer -= 0.1f;
            ps->fireParticle(1.0f, 5.0f, w + randomInBox(0.4f), v, defaultFireColor);
        }
        keepLightAndSound(w, v, 30.0f, osg::Vec3f(0.8f, 0.65f, 0.3f), 1.0f, 1.0f, "burn_human", 0.1f);
        break;

    case BURNING_WRECKAGE:
    {
        // Faster wreckage leaves a denser trail.
        const float interval = std::max(0.05f, mSize * 3.0f / (v.length() + 20.0f));
        mEmitTimer += dt;
        while (mEmitTimer > interval)
        {
            mEmitTimer -= interval;
            const float size = (3.0f + 2.0f * rnd()) * mSize;
            ps->fireParticle(1.5f * mSize, size, w, v, blueFireColor);
        }
        keepLightAndSound(w, v, 30.0f, osg::Vec3f(1.0f, 0.7f, 0.4f), 1.0f, 1.0f, "burn_wreckage", 0.2f);
        break;
    }

    case BURNING_WOOD:
        mEmitTimer += dt;
        mSmokeTimer += dt;
        while (mEmitTimer > 0.15f)
        {
            mEmitTimer -= 0.15f;
            ps->fireParticle(2.0f, 10.0f, w, randomInBox(3.0f), blueFireColor);
        }
        while (mSmokeTimer > 0.15f)
        {
            mSmokeTimer -= 0.15f;
            const float size = 5.0f + 3.0f * rnd();
            ps->smokeParticle(10.0f, size, w, randomInBox(3.0f), osg::Vec4f(0.5f, 0.5f, 0.5f, 1.0f));
        }
        keepLightAndSound(w, v, 50.0f, osg::Vec3f(1.0f, 0.8f, 0.3f), 2.0f, 0.5f, "burn_wood", 0.2f);
        break;

    case EXPLOSION:
    {
        mEmitTimer += dt;
        mSmokeTimer += dt;
        mFireballTimer += dt;
        const float speed = v.length();
        // Kept within 0.05..0.15 s: size 1 at rest gives 4 / 20 = 0.2, so 0.15.
        const float fireInterval = std::min(0.15f, std::max(0.05f, mSize * 4.0f / (speed + 20.0f)));
        while (mEmitTimer > fireInterval)
        {
            mEmitTimer -= fireInterval;
            const float size = (10.0f + 5.0f * rnd()) * mSize;
            ps->fireParticle(2.0f, size, w, randomInBox(3.0f), blueFireColor);
        }
        while (mSmokeTimer > 0.3f)
        {
            mSmokeTimer -= 0.3f;
            const float size = 5.0f + 3.0f * rnd();
            // mSmokeLife is set by the explosion set-ups; a plain init leaves it at 0.
            ps->smokeParticle(mSmokeLife, size, w, randomInBox(3.0f), osg::Vec4f(0.1f, 0.1f, 0.1f, 1.0f));
        }
        // Fireballs come only while mFireballTime lasts, 4 to 6 seconds in initAlienExplosion.
        if (mFireballTime > 0.0f)
        {
            mFireballTime -= dt;
            const float interval = std::max(0.05f, mSize * 6.0f / (speed + 40.0f));
            while (mFireballTimer > interval)
            {
                mFireballTimer -= interval;
                // The fireballs drift upward with a wandering sideways push.
                mFireballVelocity += randomInBox(10.0f);
                for (int k = 0; k < 3; ++k)
                    mFireballVelocity[k] = std::min(20.0f, std::max(-20.0f, mFireballVelocity[k]));
                const float life = mFireballLife * (1.0f + rnd());
                const float size = 7.0f + 5.0f * rnd();
                ps->fireballParticle(life, size, w, mFireballVelocity);
            }
        }
        // The flash cools from white-hot to a dull orange glow.
        const float a = mAge;
        const float g = mFlicker * 0.6f + 0.7f;
        // At age 0 the colour is (2, 3.5, 2) * g; from age 1 on it stays at (1.2, 1, 0.5) * g,
        // with g between 0.7 and 1.3.
        const osg::Vec3f color(std::max(1.2f, 2.0f - a) * g, std::max(1.0f, 3.5f - 2.5f * a) * g,
                               std::max(0.5f, 2.0f - 1.5f * a) * g);
        // The range falls from 70 at age 0 to 50 at age 1 and stays there.
        keepLightAndSound(w, v, std::max(50.0f, 70.0f - 20.0f * a), color, 2.0f, 0.5f, "burn_wreckage", 0.2f);
        break;
    }

    default:
        break;
    }
}

void ParticleEmitter::setUpExplosionForces(const osg::Vec3f& w, float distanceAbove, float ringRadius,
                                           float ringStrength, float spinRadius, float spinStrength,
                                           float duration, float waveRadius, float waveStrength)
{
    if (!gForceManager)
        return;
    const osg::Vec3f up = mUpVector;
    if (gForceManager->getForce(&mForceConnection))
    {
        // The connection may already hold earlier forces, so the one just linked is taken from the
        // back.
        Force* force = dynamic_cast<Force*>(mForceConnection.getPeers().back());
        if (force)
        {
            const osg::Vec3f drift = up * (5.0f + 3.0f * rnd());
            const float rampUp = 0.5f + 0.5f * rnd();
            // A ring only where there is room above for it to roll.
            if (distanceAbove > 15.0f && (rand() & 1))
            {
                force->initSpinRing(w, up, drift, ringRadius, ringStrength, rampUp, duration);
            }
            else
            {
                osg::Vec3f axis = randomInBox(0.9f);
                // A random tilt added to up or down, so the spin axis leans away from the
                // vertical; the length check avoids normalising zero.
                axis += (rand() & 1) ? up : -up;
                if (axis.length() > 0.0f)
                    axis.normalize();
                force->initSpin(w, axis, drift, spinRadius, spinStrength, rampUp, duration);
            }
            if (mParticleSystem)
                mParticleSystem->mConnection.connect(force);
            if (gParticleManager)
                gParticleManager->assignForce(force);
        }
    }
    // One chance in five of an extra shockwave.
    if (rand() % 5 == 0 && gForceManager->getForce(&mForceConnection))
    {
        Force* wave = dynamic_cast<Force*>(mForceConnection.getPeers().back());
        if (wave)
        {
            const float rampUp = rnd();
            wave->initShockwave(w, waveRadius, waveStrength, rampUp, 0.5f + 0.5f * rnd());
            if (mParticleSystem)
                mParticleSystem->mConnection.connect(wave);
            if (gParticleManager)
                gParticleManager->assignForce(wave);
        }
    }
}

void ParticleEmitter::initAlienExplosion(osg::Vec3f position, osg::Vec3f velocity, float size)
{
    // Reset here because init does not reset the age, which drives the explosion's colour.
    mAge = 0.0f;
    init(EXPLOSION, position, velocity, size);
    const osg::Vec3f w = worldPosition();
    mUpVector = gGame ? gGame->getGravityUpVector(w) : osg::Vec3f(0.0f, 0.0f, 1.0f);
    // Starts 20 units against the up vector; update's clamp keeps each axis within ±20.
    mFireballVelocity = mUpVector * -20.0f;

    const float d = gGame ? gGame->distanceToTerrainAbove(w, 60.0f) : 60.0f;
    // With d = 60 smoke lives 10 s and fireballs 2.4 s, clamped to 2; with d = 20, 3.3 s and 0.8
    // s.
    mSmokeLife = d / 6.0f;
    mFireballTime = 4.0f + 2.0f * rnd();
    mFireballLife = std::min(2.0f, std::max(0.8f, d / 25.0f));

    if (mParticleSystem)
    {
        const float R = 150.0f * size;
        const int attempts = static_cast<int>(100.0f * size);
        // Rejection sampling gives points spread evenly in a ball of radius R; about 52 % of tries
        // are kept. Size 1 gives R = 150 and 100 tries.
        for (int n = 0; n < attempts; ++n)
        {
            const float x = 2.0f * R * rnd() - R;
            const float y = 2.0f * R * rnd() - R;
            const float z = 2.0f * R * rnd() - R;
            const osg::Vec3f p(x, y, z);
            if (p.length2() > R * R)
                continue;
            const float life = 1.5f + 2.0f * rnd();
            const float sparkSize = 0.4f + 0.5f * rnd();
            // All sparks start at the centre; the sampled point is used as a velocity on top of
            // the emitter's.
            const int i = mParticleSystem->sparkParticle(life, sparkSize, w, p + velocity,
                                                         osg::Vec4f(1.0f, 1.0f, 1.0f, 1.0f));
            // A full system returns a negative index and the loop goes on. Trails follow the try
            // number: tries 0, 10, 20 trail smoke and 5, 15, 25 plasma, when kept.
            if (i < 0 || n % 5 != 0)
                continue;
            // Every fifth spark trails smoke or plasma.
            Particle& spark = mParticleSystem->getParticle(i);
            if (n % 2 == 0)
            {
                spark.flags |= Particle::EMIT_SMOKE_PATH;
            }
            else
            {
                spark.flags |= Particle::EMIT_PLASMA_PATH;
                spark.color = defaultPlasmaColor;
            }
            spark.targetSize = 0.0f;
        }
    }

    if (gSoundManager)
    {
        gSoundManager->play("boom", 1.0f, w, osg::Vec3f(), 225.0f, 1.0f, 0.0f);
        const float pan = 0.5f * rnd();
        gSoundManager->play("boom_ambient", 0.5f, w, osg::Vec3f(), 175.0f, pan, 0.2f * rnd());
    }

    const float ringStrength = (80.0f + 80.0f * rnd()) * size;
    const float spinStrength = (4.0f + 4.0f * rnd()) * size;
    // Every radius, strength and duration scales with size.
    setUpExplosionForces(w, d, 30.0f * size, ringStrength, 20.0f * size, spinStrength, 5.0f * size, 50.0f * size,
                         30.0f * size);
}

// Does the work of init with size 1 and adds a removal countdown of 1 to 2 seconds; it does not
// call init.
void ParticleEmitter::initVacuBurstExplosion(osg::Vec3f position, osg::Vec3f velocity)
{
    mPos = position;
    mVel = velocity;
    mAge = 0.0f;
    updateMatrix();
    mKind = EXPLOSION;
    mSize = 1.0f;
    mIntensity = 1.0f;
    mFlicker = 1.0f;
    mLightConnection.disconnectAll();
    mSoundConnection.disconnectAll();
    mForceConnection.disconnectAll();
    mParticleSystem = gParticleManager ? gParticleManager->getParticleSystem(-1) : nullptr;
    mEmitTimer = mSmokeTimer = mFireballTimer = 0.0f;
    mSmokeLife = mFireballTime = mFireballLife = 0.0f;
    makeNodePath();
    mOffScreenTimer = 1.0f + rnd();

    const osg::Vec3f w = worldPosition();
    mPrevPos = w;
    mUpVector = gGame ? gGame->getGravityUpVector(w) : osg::Vec3f(0.0f, 0.0f, 1.0f);
    mFireballVelocity = mUpVector * -20.0f;
    const float d = gGame ? gGame->distanceToTerrainAbove(w, 60.0f) : 60.0f;

    if (!mParticleSystem)
        return;
    const osg::Vec4f purple(1.0f, 0.2f, 1.0f, 1.0f);
    for (int n = 0; n < 150; ++n)
    {
        const float qx = 2.0f * rnd() - 1.0f;
        const float qy = 2.0f * rnd() - 1.0f;
        const float qz = 2.0f * rnd() - 1.0f;
        const osg::Vec3f q(qx, qy, qz);
        // Points in the unit ball, normalised to a speed of 200; the 0.001 floor avoids dividing
        // by a near-zero length.
        if (q.length2() > 1.0f)
            continue;
        const float life = 2.5f + rnd();
        const int i = mParticleSystem->sparkParticle(life, 2.5f, position, q / std::max(q.length(), 0.001f) * 200.0f +
                                                                               velocity,
                                                     purple);
        if (i < 0)
            return;  // a full system ends the whole set-up here
        Particle& spark = mParticleSystem->getParticle(i);
        // Chosen by particle slot, not by try number; flags are replaced rather than added to.
        if (i % 5 != 0)
        {
            spark.flags = Particle::COLLIDE;
        }
        else
        {
            if (rand() % 2 == 0)
                spark.flags = Particle::COLLIDE | Particle::EMIT_FLAME_PATH;
            else
                spark.flags = Particle::COLLIDE | Particle::EMIT_PLASMA_PATH;
            spark.color = purple;
            spark.targetSize = 0.0f;  // a fresh trail, not the slot's old one
        }
    }

    if (gSoundManager)
    {
        gSoundManager->play("boom", 1.0f, w, osg::Vec3f(), 225.0f, 1.0f, 0.0f);
        const float pan = 0.5f * rnd();
        gSoundManager->play("boom_ambient", 0.5f, w, osg::Vec3f(), 175.0f, pan, 0.2f * rnd());
    }
    // Fixed values equal to the alien explosion's at size 1.5: 30 * 1.5 = 45, 20 * 1.5 = 30, 5 *
    // 1.5 = 7.5, 50 * 1.5 = 75.
    const float ringStrength = (80.0f + 80.0f * rnd()) * 1.5f;
    const float spinStrength = (4.0f + 4.0f * rnd()) * 1.5f;
    setUpExplosionForces(w, d, 45.0f, ringStrength, 30.0f, spinStrength, 7.5f, 75.0f, 45.0f);
}
