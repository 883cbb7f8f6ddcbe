#include "core/LoadingThread.h"

#include "assets/Asset.h"
#include "core/EventManager.h"
#include "core/ForceManager.h"
#include "core/Game.h"
#include "render/LightManager.h"

void LoadingThread::run()
{
    // Creation order: assets, lights, events, forces, then the game.
    gAsset->init();
    LightManager::instance()->setMaxLightsPerNode(gAsset->mMaxLightsPerNode);
    gEventManager = EventManager::instance();
    gForceManager = ForceManager::instance();
    // The main thread looks at gGame only after this thread has ended.
    gGame = Game::instance();
    gGame->init();
}
