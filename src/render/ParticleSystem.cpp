/*
 * Keeps up to kMaxParticles particles of several kinds in one fixed array whose slots 0 to mLast
 * are live. Spawners append after mLast, and kill moves the last particle into the freed slot, so
 * order is not kept. Each frame, update ages and moves every particle, removes those out of life
 * or range, casts one ray for each new spark, applies linked forces while on screen, lets
 * trail-carrying particles spawn more, and rebuilds the box used for culling and force linking.
 * Only an on-screen system sorts and builds its vertex data.
 */
#include "render/ParticleSystem.h"

#include <cmath>

#include <osg/BlendFunc>
#include <osg/Depth>
#include <osg/Program>

#include "assets/Asset.h"
#include "core/Force.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "render/ParticleLocal.h"

using particles::randomAngle;
using particles::rnd;

// Fireballs take this colour at spawn; fire particles instead drift towards defaultFireColor as
// they age, whatever colour they were given.
const osg::Vec4f defaultFireballColor(1.0f, 0.6f, 0.1f, 1.0f);
const osg::Vec4f defaultFireColor(1.0f, 0.6f, 0.0f, 1.0f);
const osg::Vec4f blueFireColor(-0.6f, 0.0f, 1.5f, 1.0f);
const osg::Vec4f greenFireColor(-0.5f, 0.3f, 0.0f, 1.0f);
const osg::Vec4f defaultPlasmaColor(0.1f, 1.0f, 0.5f, 1.0f);

namespace
{
// Terrain and the solid world objects a spark can meet.
const unsigned int kCollideMask = 0x1f5400f;
// A spark's ray is cast this far along its velocity, whatever its speed, so hits beyond this
// distance are not seen.
const float kCollideReach = 100.0f;
// The box is widened so that quads at its edge are not culled too early.
const float kBoxMargin = 5.0f;

// x approaches target at `rate` per second (no clamping).
inline void approach(float& x, float target, float rate, float dt) { x += (target - x) * rate * dt; }
// rate * dt is the fraction of the gap closed per frame: at rate 2 and dt 0.5 the value lands
// exactly on target, and larger products overshoot.
inline void approach(osg::Vec3f& x, const osg::Vec3f& target, float rate, float dt)
{
    x += (target - x) * (rate * dt);
}

// Eases in and out: 0 at the start and end of life, full in between.
inline float fadeInOut(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }

// Each component is uniform in [-offset, scale - offset), so scale 8 and offset 4 gives [-4, 4);
// the components are drawn in x, y, z order.
osg::Vec3f randomVelocity(float scale, float offset)
{
    const float x = scale * rnd() - offset;
    const float y = scale * rnd() - offset;
    const float z = scale * rnd() - offset;
    return osg::Vec3f(x, y, z);
}
} // namespace

// Vertex storage holds four vertices per possible particle and run storage two entries per
// particle, both sized for a full pool; mLast of -1 means the pool is empty.
ParticleSystem::ParticleSystem(unsigned index)
    : mIndex(index), mLast(-1), mLitWeight(0.0f), mParticles(), mGlow(false), mOnScreen(false),
      mVertices(static_cast<size_t>(kMaxParticles) * 4 * kFloatsPerVertex, 0.0f), mRuns(2 * kMaxParticles, 0),
      mNumRuns(0)
{
    // Each slot gets a fixed phase of 0, 1 or 2. claim does not reset it, and kill copies whole
    // particles, so a particle keeps the phase of the slot it was born in.
    for (int i = 0; i < kMaxParticles; ++i)
        mParticles[i].phase = static_cast<uint8_t>(i % 3);
    // One intersector and one visitor are reused for every spark ray; collideOnce resets both
    // before each cast.
    mIntersector = new osgUtil::LineSegmentIntersector(osg::Vec3(), osg::Vec3());
    mIntersectionVisitor = new osgUtil::IntersectionVisitor(mIntersector.get());
    // A system takes three forces at most, and assignForce relies on connect refusing any more.
    mConnection.setMaxConnections(3);

    // The vertex data changes every frame, so display lists are turned off.
    setSupportsDisplayList(false);
    setUseDisplayList(false);
    osg::StateSet* ss = getOrCreateStateSet();
    ss->setMode(GL_BLEND, osg::StateAttribute::ON);
    ss->setMode(GL_ALPHA_TEST, osg::StateAttribute::OFF);
    ss->setRenderBinDetails(21, "RenderBin");
    // Without loaded assets the system still blends, but gets no blend function, depth attribute
    // or texture of its own.
    if (gAsset)
    {
        ss->setAttributeAndModes(gAsset->mPremultipliedBlendFunc.get(), osg::StateAttribute::ON);
        ss->setAttributeAndModes(gAsset->mDepthNoWrite.get(), osg::StateAttribute::ON);
        auto tex = gAsset->mTextures.find(Asset::TEX_PARTICLE);
        if (tex != gAsset->mTextures.end() && tex->second.valid())
            ss->setTextureAttributeAndModes(0, tex->second.get(), osg::StateAttribute::ON);
    }
}

ParticleSystem::~ParticleSystem() = default;

// --- spawners

int ParticleSystem::claim(const float& life, const osg::Vec3f& position, const osg::Vec3f& velocity, uint8_t kind)
{
    // Returns -1 once mLast reaches kMaxParticles - 1. flags are cleared, but size, angle, colour,
    // param and phase keep what the slot last held, so each spawner sets the fields its kind uses.
    if (mLast + 1 >= kMaxParticles)
        return -1;
    const int i = ++mLast;
    Particle& p = mParticles[i];
    p.flags = 0;
    p.kind = kind;
    // life counts down while totalLife stays fixed, so life / totalLife runs from 1 at birth to 0
    // at death.
    p.totalLife = p.life = life;
    p.position = position;
    p.velocity = velocity;
    return i;
}

int ParticleSystem::fireballParticle(const float& life, const float& size, const osg::Vec3f& position,
                                     const osg::Vec3f& velocity)
{
    const int i = claim(life, position, velocity, Particle::FIREBALL);
    if (i < 0)
        return -1;
    Particle& p = mParticles[i];
    // Fireballs start at a quarter of their size and grow towards it in ageParticle; at size 10
    // they grow from 2.5 to 10.
    p.size = 0.25f * size;
    p.targetSize = size;
    p.angle = randomAngle();
    p.color = defaultFireballColor;
    return i;
}

int ParticleSystem::fireParticle(const float& life, const float& size, const osg::Vec3f& position,
                                 const osg::Vec3f& velocity, const osg::Vec4f& color)
{
    const int i = claim(life, position, velocity, Particle::FIRE);
    if (i < 0)
        return -1;
    Particle& p = mParticles[i];
    p.size = 0.25f * size;
    p.targetSize = size;
    p.angle = randomAngle();
    p.color = color;
    return i;
}

int ParticleSystem::glowgooParticle(const float& life, const float& size, const osg::Vec3f& position,
                                    const osg::Vec3f& velocity, const osg::Vec4f& color, const float& param)
{
    const int i = claim(life, position, velocity, Particle::GLOWGOO);
    if (i < 0)
        return -1;
    Particle& p = mParticles[i];
    p.size = 0.0f;
    p.targetSize = size;
    p.angle = randomAngle();
    p.color = color;
    p.param = param;
    return i;
}

int ParticleSystem::gooParticle(const float& life, const float& size, const osg::Vec3f& position,
                                const osg::Vec3f& velocity, const osg::Vec4f& color, const float& param)
{
    // Built as glow goo and then relabelled, so the two kinds share every field and differ only in
    // kind.
    const int i = glowgooParticle(life, size, position, velocity, color, param);
    if (i >= 0)
        mParticles[i].kind = Particle::GOO;
    return i;
}

int ParticleSystem::plasmaParticle(const float& life, const float& size, const osg::Vec3f& position,
                                   const osg::Vec3f& velocity, const osg::Vec4f& color)
{
    const int i = claim(life, position, velocity, Particle::PLASMA);
    if (i < 0)
        return -1;
    Particle& p = mParticles[i];
    p.size = 0.0f;
    p.targetSize = size;
    p.angle = randomAngle();
    p.color = color;
    return i;
}

int ParticleSystem::smokeParticle(const float& life, const float& size, const osg::Vec3f& position,
                                  const osg::Vec3f& velocity, const osg::Vec4f& color)
{
    // Spawned as plasma and then relabelled, so smoke starts at zero size and grows like plasma,
    // but ages by its own rules.
    const int i = plasmaParticle(life, size, position, velocity, color);
    if (i >= 0)
        mParticles[i].kind = Particle::SMOKE;
    return i;
}

int ParticleSystem::sparkParticle(const float& life, const float& size, const osg::Vec3f& position,
                                  const osg::Vec3f& velocity, const osg::Vec4f& color)
{
    const int i = claim(life, position, velocity, Particle::SPARK);
    if (i < 0)
        return -1;
    Particle& p = mParticles[i];
    p.size = size;
    p.color = color;
    // Assigned rather than OR-ed, so a spark carries only COLLIDE, and update casts its single ray
    // on the spark's first step.
    p.flags = Particle::COLLIDE;
    return i;
}

int ParticleSystem::twinkleParticle(const float& life, const float& size, const osg::Vec3f& position,
                                    const osg::Vec3f& velocity, const osg::Vec4f& color)
{
    const int i = claim(life, position, velocity, Particle::TWINKLE);
    if (i < 0)
        return -1;
    Particle& p = mParticles[i];
    p.size = 0.0f;
    p.targetSize = size;
    // Size stays zero until ageParticle gives it the sine swell.
    p.color = color;
    return i;
}

int ParticleSystem::xenoblastPlasmaParticle(const osg::Vec3f& position, const float& scale)
{
    // Drawn before the capacity test, so a full system uses them up too.
    const float u = rnd();
    const float u2 = rnd();
    const float s = scale;
    // Life and size scale with scale, and the velocity lies in the x–z plane with each component
    // in [-2, 2). At scale 1 the particle lives 0.2 s and shrinks from 1.25 towards zero.
    const int i = claim(0.2f * s, position, osg::Vec3f(4.0f * u - 2.0f, 0.0f, 4.0f * u2 - 2.0f), Particle::PLASMA);
    if (i < 0)
        return -1;
    Particle& p = mParticles[i];
    p.size = 1.25f * s;
    p.targetSize = 0.0f;
    p.angle = randomAngle();
    p.color.set(1.0f, 0.4f, 0.4f, 1.0f);
    return i;
}

// --- the frame step

void ParticleSystem::kill(int& i)
{
    // Killing the last particle only shortens the live range; otherwise slot i receives a copy of
    // the last particle and i is left alone.
    if (i != mLast)
        mParticles[i] = mParticles[mLast];
    --mLast;
}

void ParticleSystem::ageParticle(Particle& p, const osg::Vec3f& up, const osg::Vec3f& dv, float dt)
{
    // t is the share of life remaining, falling from 1 to 0, and age is the seconds lived.
    const float t = p.life / p.totalLife;
    const float age = p.totalLife - p.life;
    switch (p.kind)
    {
    case Particle::FIREBALL:
        approach(p.size, p.targetSize, 2.0f, dt);
        approach(p.velocity, up * 10.0f, 2.0f, dt);
        // Alpha is capped by 4 * age during the first quarter second. At age 0.1 of a 1.5 s life,
        // t is about 0.933 and fadeInOut about 0.996, so alpha is 0.4.
        p.color.a() = std::min(fadeInOut(t), 4.0f * age);
        break;
    case Particle::FIRE:
        approach(p.size, p.targetSize, 2.0f, dt);
        // Fire approaches an upward speed of 10 along the gravity up vector twice as fast as a
        // fireball does, and its colour drifts to defaultFireColor at rate 2.3.
        approach(p.velocity, up * 10.0f, 4.0f, dt);
        approach(p.color.r(), defaultFireColor.r(), 2.3f, dt);
        approach(p.color.g(), defaultFireColor.g(), 2.3f, dt);
        approach(p.color.b(), defaultFireColor.b(), 2.3f, dt);
        p.color.a() = t;
        break;
    case Particle::GLOWGOO:
    case Particle::GOO:
        approach(p.size, p.targetSize, 1.5f, dt);
        // Goo takes the system's gravity step and then loses 3 * dt of its velocity; at dt 0.02 it
        // keeps 94 percent.
        p.velocity = (p.velocity + dv) * (1.0f - 3.0f * dt);
        p.color.a() = fadeInOut(t);
        break;
    case Particle::PLASMA:
        approach(p.size, p.targetSize, 5.0f, dt);
        approach(p.velocity, up * 5.0f, 5.0f, dt);
        p.color.a() = fadeInOut(t);
        break;
    case Particle::SMOKE:
        approach(p.size, p.targetSize, 1.5f, dt);
        approach(p.velocity, up * 5.0f, 1.5f, dt);
        p.color.a() = t;
        break;
    case Particle::SPARK:
    {
        // The drag factor is squared: at dt 0.05 it is (1 / 1.1)^2, about 0.83.
        const float drag = 1.0f / (1.0f + 2.0f * dt);
        p.velocity *= drag * drag;
        p.color.a() = fadeInOut(t);
        break;
    }
    case Particle::TWINKLE:
        // Size follows a sine of the remaining life, from zero at birth up to targetSize halfway
        // and back to zero.
        p.size = std::sin(3.14159f * t) * p.targetSize;
        break;
    default:
        break;
    }
}

void ParticleSystem::applyForces()
{
    // Every linked peer that is a Force acts on every live particle. Goo feels it at half
    // strength, plasma at three quarters and all other kinds in full.
    for (Connection* peer : mConnection.getPeers())
    {
        const Force* force = dynamic_cast<const Force*>(peer);
        if (!force)
            continue;
        for (int i = 0; i <= mLast; ++i)
        {
            Particle& p = mParticles[i];
            float factor = 1.0f;
            if (p.kind == Particle::GLOWGOO || p.kind == Particle::GOO)
                factor = 0.5f;
            else if (p.kind == Particle::PLASMA)
                factor = 0.75f;
            force->apply(p.position, p.velocity, p.angle, factor);
        }
    }
}

void ParticleSystem::emitTrails(int i, float dt)
{
    Particle& p = mParticles[i];
    // Only the low eight flag bits are checked, and a particle with none of them set spawns
    // nothing.
    if ((p.flags & 0xff) == 0)
        return;
    // A trail carrier's targetSize serves as its spawn accumulator: seconds for the timed trails,
    // distance travelled for the path trails.
    float& acc = p.targetSize;
    const osg::Vec3f d = p.velocity * dt;
    const float len = d.length();
    // Unit direction of this step's motion, or zero for a resting particle; path spawns are set
    // back along it by the leftover distance.
    const osg::Vec3f back = len > 0.0f ? d / len : osg::Vec3f();
    // L is the carrier's remaining life, so path spacing, sizes and lives change as it ages.
    const float L = p.life;

    // Path trails run their accumulator down by whole spacings. Once the pool
    // is full every further spawn would fail, so the rest is dropped in one
    // step: a tiny spacing (a flame trail near the end of its life) must not
    // spin for millions of refused spawns.
    auto runDown = [&acc](float spacing, auto spawn) {
        // With spacing 1.5 and acc 10, a refused first spawn leaves acc at 8.5, which fmod turns
        // into 1.0, so no backlog piles up.
        while (acc > spacing)
        {
            acc -= spacing;
            if (spawn() < 0)
            {
                acc = spacing > 0.0f ? std::fmod(acc, spacing) : 0.0f;
                return;
            }
        }
    };

    if (p.flags & Particle::EMIT_FIRE)
    {
        // Timed trails add seconds and spawn until acc is no longer positive. Fire comes every
        // 0.25 s: from acc 0 with dt 0.6, acc goes 0.6, 0.35, 0.1 and ends at -0.15 after three
        // spawns.
        acc += dt;
        while (acc > 0.0f)
        {
            acc -= 0.25f;
            fireParticle(2.0f, 10.0f, p.position, randomVelocity(8.0f, 4.0f), defaultFireColor);
        }
    }
    if (p.flags & Particle::EMIT_SMOKE)
    {
        acc += dt;
        while (acc > 0.0f)
        {
            acc -= 0.5f;
            smokeParticle(10.0f, 10.0f, p.position, randomVelocity(8.0f, 4.0f), p.color);
        }
    }
    if (p.flags & Particle::EMIT_FIREBALL)
    {
        acc += dt;
        while (acc > 0.0f)
        {
            acc -= 0.2f;
            const float a = 6.2831855f * rnd();
            // bu lies in [0, pi/2), so b lies in [0, about 2.47). The direction vector has unit
            // length for any a and b, giving a speed of 10.
            const float bu = rnd() * 1.5707964f;
            const float b = bu * bu;
            const float size = 5.0f + 5.0f * rnd();
            fireballParticle(1.5f, size, p.position,
                             osg::Vec3f(std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), std::sin(b)) * 10.0f);
        }
    }
    if (p.flags & Particle::EMIT_FLAME_PATH)
    {
        acc += len;
        // The spacing is 0.7 L, so a carrier with 2 s of life drops one every 1.4 units, and one
        // with 0.1 s left every 0.07.
        runDown(0.7f * L, [&]() {
            // About one spawn in four is fire, the rest fireballs.
            const bool fire = rand() % 4 == 0;
            const float life = 0.5f * L + 0.5f * rnd();
            const float size = L * (2.5f + rnd());
            const osg::Vec3f v = randomVelocity(2.0f, 1.0f);
            // The distance still owed after this spawn decides how far back along the step it
            // lands, which spreads spawns evenly over the track.
            const osg::Vec3f at = p.position - back * acc;
            return fire ? fireParticle(life, size, at, v, defaultFireColor) : fireballParticle(life, size, at, v);
        });
    }
    if (p.flags & Particle::EMIT_GLOWGOO_PATH)
    {
        acc += len;
        runDown(1.5f, [&]() {
            // The spawn inherits a tenth of the carrier's velocity plus jitter in [-1, 1) per
            // component.
            const osg::Vec3f v = p.velocity * 0.1f + randomVelocity(2.0f, 1.0f);
            const float size = 1.0f + 8.0f * L * rnd();
            const float life = L * rnd();
            return glowgooParticle(life, size, p.position - back * acc, v, p.color, p.param);
        });
    }
    if (p.flags & Particle::EMIT_GOO_PATH)
    {
        acc += len;
        runDown(1.5f, [&]() {
            const osg::Vec3f v = p.velocity * 0.1f + randomVelocity(2.0f, 1.0f);
            const float size = 1.0f + 8.0f * L * rnd();
            const float life = L * rnd();
            return gooParticle(life, size, p.position - back * acc, v, p.color, p.param);
        });
    }
    if (p.flags & Particle::EMIT_PLASMA_PATH)
    {
        acc += len;
        // The spacing is 0.4 + L, so plasma trails thin out while the carrier has much life left
        // and tighten as it runs out.
        runDown(0.4f + L, [&]() {
            const float size = L * (1.0f + rnd());
            const float life = 0.3f * (L + rnd());
            return plasmaParticle(life, size, p.position - back * acc, osg::Vec3f(), p.color);
        });
    }
    if (p.flags & Particle::EMIT_SMOKE_PATH)
    {
        acc += len;
        runDown(2.0f, [&]() {
            const osg::Vec3f v = randomVelocity(4.0f, 2.0f);
            const float size = 4.0f + 2.0f * rnd();
            const float life = 2.0f * L + 2.0f * rnd();
            // Smoke from a smoke path is always mid-grey, whatever the carrier's colour.
            return smokeParticle(life, size, p.position - back * acc, v, osg::Vec4f(0.5f, 0.5f, 0.5f, 1.0f));
        });
    }
}

void ParticleSystem::update()
{
    const float dt = gFrameTime;
    mLitWeight = 0.0f;

    // Gravity is sampled once for the whole system, at the centre of the
    // box of the previous frame.
    osg::Vec3f up, dv;
    // Until the system has a valid box, up and dv stay zero: rising kinds slow towards rest, and
    // goo feels no gravity.
    if (mBox.valid() && gGame)
    {
        const osg::Vec3f centre = mBox.center();
        up = gGame->getGravityUpVector(centre);
        dv = gGame->getGravityAccel(centre) * dt;
    }

    for (int i = 0; i <= mLast;)
    {
        Particle& p = mParticles[i];
        p.prevPosition = p.position;
        p.life -= dt;
        // A particle is removed once its life reaches zero, so ageParticle only ever sees t above
        // zero.
        if (p.life <= 0.0f)
        {
            kill(i);  // slot i now holds the last particle: process it next
            continue;
        }
        ageParticle(p, up, dv, dt);
        p.position += p.velocity * dt;
        if (p.flags & Particle::RANGE_LIMITED)
        {
            // The distance moved is charged against the range found by collideOnce, so the spark
            // disappears on reaching the surface.
            p.range -= (p.velocity * dt).length();
            if (p.range <= 0.0f)
            {
                kill(i);
                continue;
            }
        }
        // collideOnce clears COLLIDE, so each spark casts exactly one ray, from where it stands
        // after its first step.
        if (p.flags & Particle::COLLIDE)
            collideOnce(static_cast<unsigned>(i));
        ++i;
    }

    // Forces are felt only where someone can see them.
    if (mOnScreen)
        applyForces();

    // The box is rebuilt from the live particles every frame, so a system
    // that burnt out somewhere leaves no stale box that would keep it on
    // screen and in reach of every later force field. A force started by an
    // effect is linked to the effect's own system directly.
    mBox.init();
    for (int i = 0; i <= mLast; ++i)  // trails append: they are visited too
    {
        // Particles spawned by the trails are boxed in this same pass.
        emitTrails(i, dt);
        mBox.expandBy(mParticles[i].position);
    }
    // The margin is added only when particles exist; an empty system keeps an invalid box, which
    // keeps it off screen and away from force linking.
    if (mLast >= 0)
    {
        mBox.xMin() -= kBoxMargin;
        mBox.yMin() -= kBoxMargin;
        mBox.zMin() -= kBoxMargin;
        mBox.xMax() += kBoxMargin;
        mBox.yMax() += kBoxMargin;
        mBox.zMax() += kBoxMargin;
    }
    dirtyBound();

    // This flag gates the vertex build below and the next frame's forces alike.
    mOnScreen = mBox.valid() && gGame && gGame->isOnScreen(mBox.center(), mBox.radius());
    // Runs are cleared first, so a hidden or empty system is left with none this frame.
    mNumRuns = 0;
    if (!mOnScreen || mLast < 0)
        return;
    sortBackToFront();
    fillVertices(dt);
}

void ParticleSystem::collideOnce(const unsigned& index)
{
    Particle& p = mParticles[index];
    // COLLIDE is cleared before either early return, so a resting spark or a missing scene still
    // uses up the single test.
    p.flags &= static_cast<uint16_t>(~Particle::COLLIDE);
    const float speed = p.velocity.length();
    osg::Group* scene = gGame ? gGame->getSceneRoot() : nullptr;
    if (speed <= 0.0f || !scene)
        return;

    mIntersector->reset();
    mIntersector->setStart(p.position);
    // The ray ends kCollideReach units along the velocity; at speed 50, the end point is position
    // plus twice the velocity.
    mIntersector->setEnd(p.position + p.velocity * (kCollideReach / speed));
    mIntersectionVisitor->reset();
    mIntersectionVisitor->setIntersector(mIntersector.get());
    mIntersectionVisitor->setTraversalMask(kCollideMask);
    scene->accept(*mIntersectionVisitor);

    // Nearest first; a surface seen from behind (the particle started inside
    // or behind it) does not stop the particle.
    for (const osgUtil::LineSegmentIntersector::Intersection& hit : mIntersector->getIntersections())
    {
        if (hit.getWorldIntersectNormal() * osg::Vec3d(p.velocity) >= 0.0)
            continue;
        p.flags |= Particle::RANGE_LIMITED;
        // range is the straight distance to the first front-facing hit. With no such hit,
        // RANGE_LIMITED stays unset and the spark flies on without a limit.
        p.range = static_cast<float>((hit.getWorldIntersectPoint() - osg::Vec3d(p.position)).length());
        return;
    }
}

osg::BoundingBox ParticleSystem::computeBoundingBox() const
{
    // After an update with live particles the margined box is returned as is; otherwise the
    // particles are boxed here without a margin.
    if (mBox.valid() && mBox.xMax() > mBox.xMin())
        return mBox;
    // Particles spawned since the last update, before it has boxed them.
    osg::BoundingBox box;
    for (int i = 0; i <= mLast; ++i)
        box.expandBy(mParticles[i].position);
    return box;
}

void ParticleSystem::enableGlow(bool on)
{
    mGlow = on;
    osg::StateSet* ss = getOrCreateStateSet();
    if (!on)
    {
        // Removing the program from this drawable lets whatever program its parents set take
        // effect again.
        ss->removeAttribute(osg::StateAttribute::PROGRAM);
        return;
    }
    // Without assets, turning glow on only records the flag.
    if (!gAsset)
        return;
    auto prg = gAsset->mPrograms.find(Asset::PRG_PARTICLE_UNLIT);
    if (prg != gAsset->mPrograms.end() && prg->second.valid())
        ss->setAttributeAndModes(prg->second.get(), osg::StateAttribute::ON);
}
