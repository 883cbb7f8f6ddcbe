/*
 * Owns a fixed pool of particle systems, each drawn by its own geode, and hands them out to
 * effects. Systems and geodes sit in two parallel vectors that init keeps the same length, so
 * index i of one matches index i of the other. setParent moves the geodes between scene groups,
 * and init attaches or detaches them as it grows or shrinks the pool. update steps every system
 * and dirties its geode's bound. assignForce links a force to each system whose box its radius
 * reaches in the x–z plane.
 */
#include "render/ParticleManager.h"

#include <algorithm>

#include "core/Force.h"
#include "render/ParticleLocal.h"

ParticleManager* gParticleManager = nullptr;

ParticleManager* ParticleManager::instance()
{
    // Created on the first call and never deleted; the constructor is private, so this is the only
    // way to obtain a manager.
    static ParticleManager* manager = new ParticleManager;
    return manager;
}

ParticleManager::ParticleManager()
{
    init(kNumSystems);
}

void ParticleManager::init(unsigned n)
{
    // Shrinks from the back, taking each geode out of the parent first so the scene keeps no geode
    // the pool has dropped.
    while (mSystems.size() > n)
    {
        if (mParent.valid())
            mParent->removeChild(mGeodes.back().get());
        mGeodes.pop_back();
        mSystems.pop_back();
    }
    // Grows from the current size, and each new system gets its slot index; going from 18 to 20
    // adds systems 18 and 19.
    for (unsigned i = static_cast<unsigned>(mSystems.size()); i < n; ++i)
    {
        osg::ref_ptr<ParticleSystem> system = new ParticleSystem(i);
        osg::ref_ptr<osg::Geode> geode = new osg::Geode;
        particles::setupLighting(geode.get());
        geode->addDrawable(system.get());
        if (mParent.valid())
            mParent->addChild(geode.get());
        mSystems.push_back(system);
        mGeodes.push_back(geode);
    }
}

void ParticleManager::setParent(osg::Group* parent)
{
    // The old parent is held here so it stays alive while its geodes are removed, even if the
    // assignment below drops its last other reference.
    osg::ref_ptr<osg::Group> previous = mParent;
    mParent = parent;
    for (const osg::ref_ptr<osg::Geode>& geode : mGeodes)
    {
        if (previous.valid())
            previous->removeChild(geode.get());
        if (mParent.valid())
            mParent->addChild(geode.get());
    }
}

ParticleSystem* ParticleManager::getParticleSystem(int index)
{
    if (index >= 0 && static_cast<unsigned>(index) < mSystems.size())
        return mSystems[index].get();
    if (mSystems.empty())
        return nullptr;
    // Spread effects over the systems: an empty one first, else the least
    // loaded (the lowest index on a tie).
    ParticleSystem* best = mSystems[0].get();
    // Loads of 5, 0 and 3 return the second system at once; loads of 5, 2 and 2 also return the
    // second, because only a strictly smaller count replaces best.
    for (const osg::ref_ptr<ParticleSystem>& system : mSystems)
    {
        if (system->getNumParticles() == 0)
            return system.get();
        if (system->getNumParticles() < best->getNumParticles())
            best = system.get();
    }
    return best;
}

void ParticleManager::update()
{
    for (size_t i = 0; i < mSystems.size(); ++i)
    {
        mSystems[i]->update();
        // The particles have moved, so the geode's cached bound must be recomputed for culling.
        mGeodes[i]->dirtyBound();
    }
}

void ParticleManager::clear()
{
    for (const osg::ref_ptr<ParticleSystem>& system : mSystems)
        system->clear();
}

void ParticleManager::enableGlow(bool on)
{
    for (const osg::ref_ptr<ParticleSystem>& system : mSystems)
        system->enableGlow(on);
}

void ParticleManager::assignForce(Force* force)
{
    if (!force)
        return;
    const float cx = force->mCentre.x(), cz = force->mCentre.z(), r = force->mRadius;
    for (const osg::ref_ptr<ParticleSystem>& system : mSystems)
    {
        // Forces act in the play plane, so only x and z of the box count.
        const osg::BoundingBox& box = system->getBoundingBox();
        // A system with no live particles has an invalid box and is never linked.
        if (!box.valid())
            continue;
        // Skips boxes lying wholly outside the square of side 2r around the force's centre.
        if (box.xMin() > cx + r || box.xMax() < cx - r || box.zMin() > cz + r || box.zMax() < cz - r)
            continue;
        const bool outsideX = cx < box.xMin() || cx > box.xMax();
        const bool outsideZ = cz < box.zMin() || cz > box.zMax();
        // The nearest box point is a corner only when the centre is outside both ranges; otherwise
        // the square test already proves contact. Example: centre (0, 0), r 5, box from 4 to 6 in
        // x and z: the corner (4, 4) is about 5.66 away, so that system is skipped.
        if (outsideX && outsideZ)
        {
            const float dx = (cx < box.xMin() ? box.xMin() : box.xMax()) - cx;
            const float dz = (cz < box.zMin() ? box.zMin() : box.zMax()) - cz;
            if (dx * dx + dz * dz > r * r)
                continue;
        }
        system->mConnection.connect(force);  // refused when full or linked already
    }
}
