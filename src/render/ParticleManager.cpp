#include "render/ParticleManager.h"

ParticleManager* gParticleManager = nullptr;

ParticleManager* ParticleManager::instance()
{
    static ParticleManager* manager = new ParticleManager;
    return manager;
}

ParticleManager::ParticleManager() = default;

void ParticleManager::setParent(osg::Group* parent)
{
    mParent = parent;
}

void ParticleManager::update()
{
}

void ParticleManager::clear()
{
}
