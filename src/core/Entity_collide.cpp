// Entity collisions and damage: projectile sweeps, volume contacts, beams,
// explosions and the one door through which all damage arrives. Each entity
// tests itself in its own update; there is no central collision pass. The
// testing entity hides itself (node mask 0) while its segments traverse the
// game's scene, so it never hits its own model.
#include "core/Entity.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "audio/SoundManager.h"
#include "core/EventManager.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "core/Supplier.h"
#include "core/utility.h"
#include "player/Ownship.h"
#include "player/PlayerState.h"
#include "render/GroupIntersectionVisitor.h"
#include "render/LineIntersectionVisitor.h"
#include "render/ParticleEmitter.h"
#include "render/ParticleManager.h"
#include "render/ParticleSystem.h"
#include "world/Debris.h"
#include "world/Obstacle.h"

namespace
{
// Terrain-like for a body's contact: an entity that neither yields nor moves
// this frame. A moving platform still carries what it touches.
bool isStaticBody(Entity* e, const osg::Vec3f& contact)
{
    return !e->isMovable() && e->getPointVelocity(contact).length2() == 0.0f;
}

void loseNavigatorBonus(Ownship* ship)
{
    if (PlayerState* ps = ship->getPlayerState())
        ps->mBonus[PlayerState::NAVIGATOR] = 0;
}

// Kinds whose damage and destruction feed the score multiplier.
const unsigned int kScoringMask = 0xd4000;
// Kinds an explosion pushes besides the ones it damages.
const unsigned int kRepelMask = 0x27f00f;
// Kinds that block an explosion's line of sight.
const int kRepelSightMask = 0x1f5400f;
// Carried by launched ships, tokens, debris and barriers: no impact damage.
const unsigned int kNoImpactDamageBit = 0x2000000;
// What squeezes a body in the second pass of the crush test: terrain,
// obstacles and barriers.
const int kCrushMask = 0x1900000;
const float kImpactDamageFloor = 0.21f;
const float kBeamDamageCap = 0.19f;
const float kCrushDamage = 1e6f;
const float kDegToRad = 0.017453292519943295f;

float random01()
{
    return static_cast<float>(rand()) * 4.656613e-10f;
}

// Hides an entity from the traversals of its own tests and shows it again
// when the test is over.
class Hidden
{
public:
    explicit Hidden(osg::Node* node) : mNode(node), mMask(node ? node->getNodeMask() : 0)
    {
        if (mNode)
            mNode->setNodeMask(0);
    }
    ~Hidden()
    {
        if (mNode)
            mNode->setNodeMask(mMask);
    }
    Hidden(const Hidden&) = delete;
    Hidden& operator=(const Hidden&) = delete;

private:
    osg::Node* mNode;
    osg::Node::NodeMask mMask;
};

osg::Group* sceneRoot()
{
    return gGame ? gGame->getSceneRoot() : nullptr;
}

bool takesImpactDamage(Asset::Id type)
{
    return type == Asset::OWNSHIP || type == Asset::DEFENDER || type == Asset::HUMAN;
}

void raiseEvent(int cause, Entity* source)
{
    if (gEventManager)
        gEventManager->event(cause, source);
}

// The velocity along a diode's open direction (cos yaw, 0, -sin yaw).
float alongDiode(Entity* diode, const osg::Vec3f& velocity)
{
    const float a = diode->mYaw * kDegToRad;
    return std::cos(a) * velocity.x() - std::sin(a) * velocity.z();
}

// One contact of a volume test, kept for the crush test and the push-out.
struct Contact
{
    osg::Vec3f point;
    osg::Vec3f normal;
    osg::Vec3f segmentEnd;
    Entity* entity;
};

// Scratch space of the volume test. Nested tests (a crushed body's death
// may start an explosion that tests bodies) each take their own level, so
// nothing is shared between them and nothing is allocated once the levels
// exist.
struct VolumeScratch
{
    std::vector<Contact> solid;
    std::vector<osg::Vec3f> crushNormals;
    osg::ref_ptr<osgUtil::IntersectorGroup> shifted = new osgUtil::IntersectorGroup;
    std::vector<osg::ref_ptr<osgUtil::LineSegmentIntersector>> segments;
};
// Owned by the pools, so that they are freed with them at exit.
std::vector<std::unique_ptr<VolumeScratch>> gVolumeScratch;
unsigned gVolumeDepth = 0;
std::vector<std::unique_ptr<std::vector<Entity*>>> gRepelScratch;
unsigned gRepelDepth = 0;

template <class T>
T* scratchAt(std::vector<std::unique_ptr<T>>& pool, unsigned depth)
{
    while (pool.size() <= depth)
        pool.emplace_back(new T);
    return pool[depth].get();
}

class DepthGuard
{
public:
    explicit DepthGuard(unsigned& depth) : mDepth(depth) { ++mDepth; }
    ~DepthGuard() { --mDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    unsigned& mDepth;
};

// Intersection visitors are kept and reused, one per nesting depth (a hit's
// reaction can run a test of its own), so that steady play doesn't allocate
// a visitor and its stacks for every test. Each visitor keeps one group for
// its whole life and borrows the caller's segments into it, because handing
// a visitor a new intersector allocates.
struct PooledVisitor
{
    osg::ref_ptr<osgUtil::IntersectorGroup> segments = new osgUtil::IntersectorGroup;
    osg::ref_ptr<GroupIntersectionVisitor> visitor = new GroupIntersectionVisitor(segments.get());
};
std::vector<std::unique_ptr<PooledVisitor>> gVisitors;
unsigned gVisitorDepth = 0;

// Runs `group`'s segments through the scene's nodes in `mask`; the hits
// land in the segments themselves.
void traverseScene(osg::Group* root, osgUtil::IntersectorGroup* group, int mask)
{
    DepthGuard depth(gVisitorDepth);
    PooledVisitor& pooled = *scratchAt(gVisitors, gVisitorDepth - 1);
    pooled.segments->clear();
    for (const osg::ref_ptr<osgUtil::Intersector>& member : group->getIntersectors())
        pooled.segments->addIntersector(member.get());
    pooled.segments->reset();
    pooled.visitor->setTraversalMask(mask);
    root->accept(*pooled.visitor);
    // The pool must not keep the caller's segments alive.
    pooled.segments->clear();
}

bool anyOpposing(const std::vector<osg::Vec3f>& normals)
{
    for (size_t i = 0; i < normals.size(); ++i)
    {
        for (size_t j = i + 1; j < normals.size(); ++j)
        {
            if (normals[i] * normals[j] < 0.0f)
                return true;
        }
    }
    return false;
}
} // namespace

void Entity::damageIfExtant(float amount, osg::Vec3f position, osg::Vec3f direction, Entity* source)
{
    if (!isInPlay())
        return;
    // The kind is what it was when hit: a dying entity may change its mask.
    const unsigned int mask = getNodeMask();
    const float h0 = mHealth;
    damage(amount, position, direction, source);
    if (!gGame)
        return;
    const bool destroyed = !isInPlay();

    if (mHealth < h0 && (mask & kScoringMask))
    {
        const int pts = static_cast<int>((h0 - std::max(mHealth, 0.0f)) * 10.0f + 0.5f);
        if (destroyed)
        {
            gGame->increaseScoreMultiplier(std::min(mScoreValue * 7, 1200) + pts, source);
            gGame->decreaseTokenSpawnCountdown(mScoreValue, source);
        }
        else
        {
            gGame->increaseScoreMultiplier(pts, source);
        }
    }

    if (mScoreValue != 0 && destroyed)
    {
        // Killing what the ship rammed in this very frame scores double.
        const bool bruteForce = source && source->getType() == Asset::OWNSHIP && getType() != Asset::HUMAN &&
                                static_cast<Ownship*>(source)->mTouchedEntity == this;
        gGame->score(mScoreValue, source, mPos, bruteForce);
        if (mScoreValue > 0)
            gGame->maybeSpawnToken(source, mPos, mVel);
    }
}

float Entity::collideDamageAmount(const float& speed)
{
    const float s0 = getType() == Asset::HUMAN ? 15.0f : 30.0f;
    if (!(speed >= s0))
        return 0.0f;
    // Difficulty comes from the game; outside 0..3 the formula would turn
    // negative, so it is held there.
    const float d = gGame ? static_cast<float>(std::min(std::max(gGame->mDifficulty, 0), 3)) : 1.0f;
    return (speed - s0) * 100.0f / ((3.0f - d) * 40.0f + 80.0f - s0);
}

int Entity::collideProjectile(int mask, float damage)
{
    osg::Group* root = sceneRoot();
    if (!root)
        return 0;
    mProjectileLSI->reset();
    mProjectileLSI->setStart(mPrevPos);
    mProjectileLSI->setEnd(mPos);
    {
        Hidden hidden(this);
        LineIntersectionVisitor visitor(mProjectileLSI.get());
        visitor.setTraversalMask(mask);
        root->accept(visitor);
    }
    if (!mProjectileLSI->containsIntersections())
        return 0;

    // Taken out of the shared intersector: what a hit sets off may sweep again.
    osgUtil::LineSegmentIntersector::Intersections hits;
    hits.swap(mProjectileLSI->getIntersections());

    const osg::Vec3f sweep = mPos - mPrevPos;
    bool handled = false;
    for (const osgUtil::LineSegmentIntersector::Intersection& hit : hits)
    {
        // Once a hit has taken the projectile out of play, the rest of the
        // segment is not its business any more; nor once it bounced back,
        // for the rest lies behind the surface it bounced off.
        if (handled && (!isInPlay() || !(mVel * sweep > 0.0f)))
            break;
        const osg::Vec3f P = hit.getWorldIntersectPoint();
        osg::Vec3f N = hit.getWorldIntersectNormal();
        N.normalize();
        Entity* E = getHitEntity(hit.nodePath);

        bool solid = true;
        if (E && E->getType() == Asset::DIODE)
        {
            if (alongDiode(E, mVel) >= 0.0f)
                continue;
            if (!isInPlay())
                break;
            raiseEvent(EventManager::ON_SHOOT, E);
            solid = false;
        }
        else if (E && E->getType() == Asset::FORCEFIELD)
        {
            raiseEvent(EventManager::ON_SHOOT, E);
            solid = false;
        }
        else if (E)
        {
            raiseEvent(EventManager::ON_SHOOT, E);
        }
        handled = true;

        // Onto the surface and 0.05 off it, then away.
        const float k = (P - mPos) * N + 0.05f;
        mPos += N * k;
        bounce(N, P, E);
        if (solid && damage > 0.0f)
        {
            damageIfExtant(damage, mPos, -N, E);
            if (E)
                E->damageIfExtant(damage, mPos, N, mOwner);
        }
    }
    return 4096;
}

int Entity::collideVolume(int mask, osgUtil::IntersectorGroup* group)
{
    osg::Group* root = sceneRoot();
    if (!root || !group)
        return 0;
    group->reset();
    {
        Hidden hidden(this);
        traverseScene(root, group, mask);
    }
    if (!group->containsIntersections())
        return 0;

    DepthGuard depth(gVolumeDepth);
    VolumeScratch& scratch = *scratchAt(gVolumeScratch, gVolumeDepth - 1);
    scratch.solid.clear();
    scratch.crushNormals.clear();

    const osg::Vec3f velocityBefore = mVel;
    const Asset::Id type = getType();
    const bool ship = type == Asset::OWNSHIP;
    Entity* firstTouched = nullptr;
    bool crushed = false;

    for (const osg::ref_ptr<osgUtil::Intersector>& member : group->getIntersectors())
    {
        auto* lsi = dynamic_cast<osgUtil::LineSegmentIntersector*>(member.get());
        if (!lsi || !lsi->containsIntersections())
            continue;
        const osgUtil::LineSegmentIntersector::Intersection& hit = lsi->getFirstIntersection();
        const osg::Vec3f P = hit.getWorldIntersectPoint();
        osg::Vec3f N = hit.getWorldIntersectNormal();
        N.normalize();
        Entity* E = getHitEntity(hit.nodePath);
        const Asset::Id kind = E ? E->getType() : Asset::NONE;

        bool recordForCrush = false;
        if (!E)
        {
            recordForCrush = true;
        }
        else if (kind == Asset::DEATHFIELD)
        {
            damageIfExtant(50.0f, P, -N, E->mOwner);
            continue;
        }
        else if (kind == Asset::DIODE)
        {
            const float d = alongDiode(E, mVel);
            if (d >= 0.0f)
            {
                // Open direction: let it through, and not too slowly.
                if (d < 4.0f)
                {
                    const float a = E->mYaw * kDegToRad;
                    mVel.x() += std::cos(a) * (4.0f - d);
                    mVel.z() += -std::sin(a) * (4.0f - d);
                }
                continue;
            }
        }
        else if (kind == Asset::TOKEN)
        {
            E->damageIfExtant(1.0f, P, N, mOwner);
            continue;
        }
        else if (kind == Asset::OBSTACLE)
        {
            recordForCrush = static_cast<Obstacle*>(E)->hasMoved();
        }
        if (E && !recordForCrush)
        {
            recordForCrush = (E->isMovable() && E->getMass() >= 3.0f * getMass()) ||
                             (firstTouched && E != firstTouched);
        }
        if (E && !firstTouched)
            firstTouched = E;

        // The bounce and the velocity change it gave each side.
        const osg::Vec3f v0 = mVel;
        const osg::Vec3f e0 = E ? E->mVel : osg::Vec3f();
        if (!E || isStaticBody(E, P))
        {
            // Scenery answers with the body's own elasticity and rolling,
            // along the full contact normal; a ship that touches it loses its
            // navigation bonus.
            const osg::Vec3f v = getCarriedVelocity(P);
            if (v * N < 0.0f)
                bounceResponse(isFlagSet(ENTITY_ROLLING), getElasticity(), N, P, v * -2.0f);
            if (ship)
                loseNavigatorBonus(static_cast<Ownship*>(this));
        }
        else if (bounce(N, P, E) && E->mOffScreenTimer < 0.5f)
        {
            E->mOffScreenTimer = 0.5f;
        }
        const float dv = (mVel - v0).length();

        const bool impactAllowed =
            !(getNodeMask() & kNoImpactDamageBit) && !(E && (E->getNodeMask() & kNoImpactDamageBit));
        if (impactAllowed && (!E || !E->isMovable()))
        {
            const float amount = collideDamageAmount(dv) * getMass();
            if (takesImpactDamage(type) && isInPlay() && amount > 0.0f)
                damageIfExtant(std::max(amount, kImpactDamageFloor), P, -N, nullptr);
            else if (type == Asset::DEBRIS && isInPlay() && amount > 0.0f && (rand() & 1))
                damageIfExtant(amount, P, -N, nullptr);
        }
        else if (impactAllowed && (takesImpactDamage(type) || takesImpactDamage(kind)))
        {
            const float amount = collideDamageAmount(dv) * getMass();
            const float other = E->collideDamageAmount((E->mVel - e0).length()) * E->getMass();
            if (amount > 0.0f)
                damageIfExtant(std::max(amount, kImpactDamageFloor), P, -N, E->mOwner);
            if (other > 0.0f)
                E->damageIfExtant(std::max(other, kImpactDamageFloor), P, N, mOwner);
        }

        if (E)
        {
            if (ship)
                static_cast<Ownship*>(this)->mTouchedEntity = E;
            if (kind == Asset::OWNSHIP)
            {
                static_cast<Ownship*>(E)->mTouchedEntity = this;
                const float volume = std::min(0.4f, (dv - 3.0f) * 0.1f);
                if (volume > 0.0f && gSoundManager)
                    gSoundManager->play("ownship_hit", volume, P, mVel, 175.0f, 1.0f, 0.0f);
            }
        }

        if (recordForCrush)
            scratch.crushNormals.push_back(N);
        scratch.solid.push_back({P, N, osg::Vec3f(lsi->getEnd()), E});
    }

    if (!crushed && isInPlay() && anyOpposing(scratch.crushNormals))
    {
        crushed = true;
        damageIfExtant(kCrushDamage, mPos, osg::Vec3f(), firstTouched);
        raiseEvent(EventManager::ON_CRUSH, this);
    }

    // Second pass: where the bounce is taking the body, is it squeezed?
    const osg::Vec3f shift = (mVel - velocityBefore) * gFrameTime;
    if (!crushed && isInPlay() && !scratch.solid.empty() && shift.length2() > 0.0f)
    {
        osgUtil::IntersectorGroup* shifted = scratch.shifted.get();
        shifted->clear();
        unsigned n = 0;
        for (const osg::ref_ptr<osgUtil::Intersector>& member : group->getIntersectors())
        {
            auto* lsi = dynamic_cast<osgUtil::LineSegmentIntersector*>(member.get());
            if (!lsi)
                continue;
            if (scratch.segments.size() <= n)
                scratch.segments.push_back(new osgUtil::LineSegmentIntersector(osg::Vec3d(), osg::Vec3d()));
            osgUtil::LineSegmentIntersector* copy = scratch.segments[n++].get();
            copy->reset();
            copy->setStart(lsi->getStart() + osg::Vec3d(shift));
            copy->setEnd(lsi->getEnd() + osg::Vec3d(shift));
            shifted->addIntersector(copy);
        }
        {
            Hidden self(this);
            Hidden touched(firstTouched);
            traverseScene(root, shifted, kCrushMask);
        }
        scratch.crushNormals.clear();
        for (const osg::ref_ptr<osgUtil::Intersector>& member : shifted->getIntersectors())
        {
            auto* lsi = static_cast<osgUtil::LineSegmentIntersector*>(member.get());
            if (!lsi->containsIntersections())
                continue;
            osg::Vec3f N = lsi->getFirstIntersection().getWorldIntersectNormal();
            N.normalize();
            scratch.crushNormals.push_back(N);
        }
        shifted->clear();
        if (isInPlay() && anyOpposing(scratch.crushNormals))
        {
            damageIfExtant(kCrushDamage, mPos, osg::Vec3f(), firstTouched);
            raiseEvent(EventManager::ON_CRUSH, this);
        }
    }

    // Push-out: a probe whose end lies behind the surface it hit moves the
    // body back out along that surface's normal in the play plane.
    if (!scratch.solid.empty())
    {
        osg::Vec3f sum;
        for (const Contact& c : scratch.solid)
        {
            const osg::Vec3f e = c.segmentEnd - c.point;
            if (e * c.normal > 0.0f)
                continue;
            osg::Vec3f n(c.normal.x(), 0.0f, c.normal.z());
            const float L = n.length();
            if (!(L > 1e-6f))
                continue;
            n /= L;
            osg::Vec3f push = n * -(e * n);
            if (e.y() != 0.0f && L > 0.01f)
                push += n * (std::fabs(e.y()) / L);
            sum += push;
        }
        sum /= static_cast<float>(scratch.solid.size());
        mPos.x() += sum.x();
        mPos.z() += sum.z();
    }
    return 4096;
}

void Entity::damageFromSegment(int mask, const osg::Vec3f& start, const osg::Vec3f& end, float damage, float push)
{
    osg::Group* root = sceneRoot();
    const float len = (end - start).length();
    // Without a length there is no direction to push along.
    if (!root || !(len > 0.0f))
        return;
    mDamageFromSegmentLSI->reset();
    mDamageFromSegmentLSI->setStart(start);
    mDamageFromSegmentLSI->setEnd(end);
    {
        Hidden hidden(this);
        LineIntersectionVisitor visitor(mDamageFromSegmentLSI.get());
        visitor.setTraversalMask(mask);
        root->accept(visitor);
    }
    if (!mDamageFromSegmentLSI->containsIntersections())
        return;
    const osgUtil::LineSegmentIntersector::Intersection& hit = mDamageFromSegmentLSI->getFirstIntersection();
    Entity* E = getHitEntity(hit.nodePath);
    if (!E || !E->isInPlay())
        return;
    const osg::Vec3f P = hit.getWorldIntersectPoint();
    osg::Vec3f N = hit.getWorldIntersectNormal();
    N.normalize();
    if (push > 0.0f && E->isMovable())
    {
        const osg::Vec3f dir = (end - start) / len;
        const float t = (P - start) * dir;
        E->applyForce(dir * ((1.0f - t / len) * push));
    }
    E->damageIfExtant(std::min(damage, kBeamDamageCap), P, N, mOwner);
}

void Entity::repel(const float& range, const float& strength, const float& damage, Entity* source, int damageMask)
{
    // A range of 0 would divide by zero and push NaN into the grid.
    if (!gGame || !(range > 0.0f))
        return;
    DepthGuard depth(gRepelDepth);
    std::vector<Entity*>& found = *scratchAt(gRepelScratch, gRepelDepth - 1);
    found.clear();
    osg::Vec3f centre = mPos;
    gGame->getNearestEntitiesWithinRange(found, centre, range, damageMask | static_cast<int>(kRepelMask), this);

    for (Entity* e : found)
    {
        osg::Vec3f dir = e->mPos - centre;
        const float dist = dir.normalize();
        const float f = (range - dist) / range;
        if (e->isMovable())
        {
            const float dv = std::min(strength * f, 300.0f);
            e->mVel += dir * dv;
            if (e->getType() == Asset::OWNSHIP)
            {
                const float a = dv * 0.05f;
                if (a > 0.7f)
                    static_cast<Ownship*>(e)->rumble(0.7f, 1.2f);
                else if (a > 0.0f)
                    static_cast<Ownship*>(e)->rumble(a, 0.5f + a);
            }
        }
        if (damage > 0.0f && (e->getNodeMask() & static_cast<unsigned int>(damageMask)))
        {
            // Terrain between the centre and the entity shields it.
            osgUtil::LineSegmentIntersector::Intersection hit;
            if (intersect(kRepelSightMask, centre, e->mPos, hit))
            {
                if (getHitEntity(hit.nodePath) == e)
                    e->damageIfExtant(f * damage, hit.getWorldIntersectPoint(), osg::Vec3f(), source);
            }
            else
            {
                e->damageIfExtant(f * damage, e->mPos, osg::Vec3f(), source);
            }
        }
    }
}

void Entity::initAlienExplosionWithDebris(const float& size, Entity* source)
{
    repel(20.0f * size, 30.0f * size, 2.0f * size, source, static_cast<int>(kRepelMask));
    if (!gGame)
        return;
    auto scatter = [this]() {
        const float r1 = random01(), r2 = random01();
        return mVel + osg::Vec3f(16.0f * r1 - 8.0f, 0.0f, 16.0f * r2 - 8.0f);
    };

    if (Debris* big = static_cast<Debris*>(Supplier::instance()->get(Asset::DEBRIS)))
    {
        const osg::Vec3f v = scatter();
        const float r3 = random01(), r4 = random01();
        big->init(1, mPos, v, 1.5f + 1.5f * r3, 7.0f + 3.0f * r4, size);
        gGame->addEntity(big);
    }
    const int pieces = 2 + rand() % 3;
    for (int i = 0; i < pieces; ++i)
    {
        Debris* piece = static_cast<Debris*>(Supplier::instance()->get(Asset::DEBRIS));
        if (!piece)
            break;
        const int kind = rand() % 5 == 0 ? 0 : 2;
        const osg::Vec3f v = scatter();
        const float s = 0.75f + 0.75f * random01();
        piece->init(kind, mPos, v, s, 3.0f + 2.0f * random01(), s);
        gGame->addEntity(piece);
    }
}

void Entity::alienDamage(float amount, osg::Vec3f position)
{
    damageFlash();
    // A damaged alien burns with sparks as strong as the last hit.
    const float intensity = std::min(1.0f, std::max(0.0f, amount));
    if (mEmitters->getNumChildren() == 0)
    {
        addEmitter();
        if (mEmitters->getNumChildren() == 0)
            return;
        ParticleEmitter* emitter = static_cast<ParticleEmitter*>(mEmitters->getChild(0));
        emitter->init(ParticleEmitter::ALIEN_SPARKS, osg::Vec3f(), osg::Vec3f(), getMass());
        emitter->setIntensity(intensity);
        positionLastEmitter(position);
        return;
    }
    static_cast<ParticleEmitter*>(mEmitters->getChild(0))->setIntensity(intensity);
}

void Entity::alienHit(const float& strength, const osg::Vec3f& position, const osg::Vec3f& direction)
{
    if (strength < 2.25f || !gParticleManager)
        return;
    if (ParticleSystem* ps = gParticleManager->getParticleSystem(-1))
        ps->alienHit(strength, position, mVel, direction);
}

void Entity::bugHit(const osg::Vec3f& position, const osg::Vec3f& direction, const osg::Vec4f& colour,
                    const float& size, const float& strength, Entity* other)
{
    if (strength < 2.25f)
        return;
    const float s = (other ? mVel - other->mVel : mVel).length();
    if (gParticleManager)
    {
        if (ParticleSystem* ps = gParticleManager->getParticleSystem(-1))
            ps->bugHit(3.0f * strength, position, direction * s, colour, size);
    }
    if (gSoundManager)
        gSoundManager->play("spit_hit", 0.4f, position, direction * s, 175.0f, 1.0f, 0.0f);
}

void Entity::glowBugHit(const osg::Vec3f& position, const osg::Vec3f& direction, const osg::Vec4f& colour,
                        const float& size, const float& strength, Entity* other)
{
    bugHit(position, direction, colour, size, strength, other);
}

bool Entity::intersect(int mask, const osg::Vec3f& start, const osg::Vec3f& end,
                       osgUtil::LineSegmentIntersector::Intersection& hit)
{
    osg::Group* root = sceneRoot();
    if (!root)
        return false;
    mIntersectLSI->reset();
    mIntersectLSI->setStart(start);
    mIntersectLSI->setEnd(end);
    {
        Hidden hidden(this);
        LineIntersectionVisitor visitor(mIntersectLSI.get());
        visitor.setTraversalMask(mask);
        root->accept(visitor);
    }
    if (!mIntersectLSI->containsIntersections())
        return false;
    hit = mIntersectLSI->getFirstIntersection();
    return true;
}

bool Entity::intersect(int mask, osgUtil::IntersectorGroup* group)
{
    osg::Group* root = sceneRoot();
    if (!root || !group)
        return false;
    group->reset();
    Hidden hidden(this);
    traverseScene(root, group, mask);
    return group->containsIntersections();
}

bool Entity::intersectPosition(int mask, osgUtil::IntersectorGroup* group, osg::Vec3f& point)
{
    point.set(0.0f, 0.0f, 0.0f);
    osg::Group* root = sceneRoot();
    if (!root || !group)
        return false;
    group->reset();
    {
        Hidden hidden(this);
        osgUtil::IntersectionVisitor visitor(group);
        visitor.setTraversalMask(mask);
        root->accept(visitor);
    }
    if (!group->containsIntersections())
        return false;
    int n = 0;
    for (const osg::ref_ptr<osgUtil::Intersector>& member : group->getIntersectors())
    {
        auto* lsi = dynamic_cast<osgUtil::LineSegmentIntersector*>(member.get());
        if (!lsi || !lsi->containsIntersections())
            continue;
        point += lsi->getFirstIntersection().getWorldIntersectPoint();
        ++n;
    }
    if (n > 0)
        point /= static_cast<float>(n);
    return true;
}
