// The level flow from game start to game end, scoring and saved games.
// clearLevel empties the world between levels; the rest of the flow is
// filled in with the level reader and the level events.
#include "core/Game.h"

#include "core/Entity.h"
#include "core/EventManager.h"
#include "core/ForceManager.h"
#include "player/Ownship.h"
#include "player/PlayerState.h"
#include "render/LightManager.h"
#include "render/ParticleManager.h"
#include "render/UberView.h"

void Game::clearLevel()
{
    if (!mRoot.valid())
        return;
    mSceneRoot->removeChildren(0, mSceneRoot->getNumChildren());
    mEffectsRoot->removeChildren(0, mEffectsRoot->getNumChildren());

    for (unsigned int i = 0; i < mActiveGroup->getNumChildren(); ++i)
        removeEntity(static_cast<Entity*>(mActiveGroup->getChild(i)));
    for (unsigned int i = 0; i < mInactiveGroup->getNumChildren(); ++i)
        removeEntity(static_cast<Entity*>(mInactiveGroup->getChild(i)));
    removeExpiredEntities();
    // Requests of the old level must not reach pooled objects reused by the next.
    mActivateQueue.clear();
    mDeactivateQueue.clear();

    releaseGrid();

    LightManager::instance()->reset();
    if (gForceManager)
        gForceManager->reset();
    if (gParticleManager)
        gParticleManager->clear();

    mConveyorBeams.clear();
    mObstacles.clear();
    mShapes.clear();
    mSpawnShapeIndices.clear();
    mHumanCount = 0;
    mResetList.clear();

    if (gEventManager)
        gEventManager->clear();

    mEffectsRoot->addChild(mParticleGroup.get());
    mSceneRoot->addChild(mGridRoot.get());

    mGravityMode = 0;
    mGravityAccel = -5.0f;
    resetLights();
    mOptionalTokens.clear();
    for (UberView* view : mUberView)
        view->getPlayerState()->mBonusesOn = true;
}

bool Game::startGame(bool, bool)
{
    return false;
}

void Game::startTutorial()
{
}

void Game::setLevelIndex(unsigned int i)
{
    mLevelIndex = i;
}

void Game::enableLevelBonuses(bool on)
{
    for (unsigned int i = 0; i < mNumPlayers && i < 4; ++i)
        mUberView[i]->getPlayerState()->mBonusesOn = on;
}

void Game::initLevel()
{
}

void Game::setupInitialSpawnPositions()
{
}

void Game::exitLevel(unsigned int, std::string)
{
}

void Game::iDied(Ownship*, Entity*)
{
}

void Game::endGame(bool)
{
    mGameEnded = true;
}

void Game::pressFire(unsigned int)
{
}

void Game::writeSavedGame()
{
}

bool Game::doesSavedGameExist(int& numPlayers)
{
    numPlayers = 0;
    return false;
}

bool Game::restoreSavedGame()
{
    return false;
}

void Game::deleteSavedGame()
{
}

int Game::score(int, Entity* scorer, const osg::Vec3f&, bool)
{
    return scorer ? 1 : 0;
}

void Game::increaseScoreMultiplier(const int&, Entity*)
{
}

void Game::decreaseTokenSpawnCountdown(const int&, Entity*)
{
}

int Game::getScore(unsigned int player)
{
    if (player > 3)
        return -100000000;
    return mUberView[player]->getPlayerState()->mTotalScore;
}

void Game::earnShip(unsigned int)
{
}

bool Game::giveShip(unsigned int, unsigned int)
{
    return false;
}

void Game::maybeSpawnToken(Entity*, osg::Vec3f, osg::Vec3f)
{
}

void Game::cheatHealth()
{
}

void Game::cheatFullAmmo()
{
}

void Game::cheatCollide()
{
}
