/*
 * Lends forces from a pool of six made at construction. getForce links the first free force to an
 * owner, update steps each force and unlinks the expired ones, and reset expires and unlinks every
 * force.
 */
#include "core/ForceManager.h"

#include "core/Force.h"

ForceManager* gForceManager = nullptr;

ForceManager* ForceManager::instance()
{
    static ForceManager* manager = new ForceManager;
    return manager;
}

ForceManager::ForceManager()
{
    addForces(6);
}

bool ForceManager::getForce(Connection* owner)
{
    if (!owner)
        return false;
    for (Force* f : mForces)
    {
        if (f->isFree())
            return f->connect(owner);
    }
    return false;
}

Force* ForceManager::getForce()
{
    for (Force* f : mForces)
    {
        if (f->isFree())
            return f;
    }
    return nullptr;
}

void ForceManager::addForces(unsigned n)
{
    for (unsigned i = 0; i < n; ++i)
        mForces.push_back(new Force);
}

void ForceManager::reset()
{
    for (Force* f : mForces)
    {
        // Phase 1 with timer -1 is the state a new Force starts in, so the force is free again
        // once it is unlinked.
        f->setGain(1, -1.0f);
        f->disconnectAll();
    }
}

void ForceManager::update()
{
    for (Force* f : mForces)
    {
        f->update();
        if (f->isExpired())
            f->disconnectAll();
    }
}
