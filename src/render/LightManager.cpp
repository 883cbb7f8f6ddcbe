#include "render/LightManager.h"

int gMaxLightsPerNode = 3;

LightManager* LightManager::instance()
{
    static LightManager* manager = new LightManager;
    return manager;
}

LightManager::LightManager() : mFlareGroup(new osg::Group)
{
}

void LightManager::update()
{
}

void LightManager::reset()
{
}

void LightManager::setMaxLightsPerNode(int n)
{
    gMaxLightsPerNode = n < 0 ? 0 : (n > 4 ? 4 : n);
}

int LightManager::getMaxLightsPerNode() const
{
    return gMaxLightsPerNode;
}
