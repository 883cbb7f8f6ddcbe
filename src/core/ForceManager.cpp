#include "core/ForceManager.h"

ForceManager* gForceManager = nullptr;

ForceManager* ForceManager::instance()
{
    static ForceManager* manager = new ForceManager;
    return manager;
}

ForceManager::ForceManager()
{
}

void ForceManager::update()
{
}
