// The level flow from game start to game end: starting a game, loading a
// level and placing the ships, ending a level at an exit, a lost ship with
// its respawn or game over, and the next fire press. Scoring is in
// Game_score.cpp.
#include "core/Game.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include <osgDB/FileUtils>

#include "assets/Asset.h"
#include "audio/SoundManager.h"
#include "core/Entity.h"
#include "core/EventManager.h"
#include "core/ForceManager.h"
#include "core/Loader.h"
#include "gui/GUI.h"
#include "input/InputManager.h"
#include "player/Ownship.h"
#include "player/PlayerState.h"
#include "render/LightManager.h"
#include "render/ParticleManager.h"
#include "render/UberView.h"
#include "world/Circle.h"
#include "world/Segment.h"

namespace
{
// Used only to share a circle's rim evenly among the ships placed on it.
const float kTwoPi = 6.2831855f;
const float kDegToRad = 0.017453292519943295f;
// Lower bound for the shared co-operative scores: std::max keeps the sum of a score and a bonus
// from going below it.
const int kScoreFloor = -10000000;

PlayerState* stateOf(UberView* view)
{
    return view->getPlayerState();
}

// Skipped while either the sound manager or the asset manager global is null, so music requests
// made without them do nothing.
void startMusicList(const std::string& key)
{
    if (gSoundManager && gAsset)
        gSoundManager->startMusic(gAsset->getMusic(key));
}

// Skipped while no input manager exists; the launch flag is held per player index.
void setLaunched(unsigned int player, bool launched)
{
    if (gInputManager)
        gInputManager->setLaunched(player, launched);
}
} // namespace

// Returns the world to an empty level. Every entity is removed, then queues, grid, lights, forces,
// particles, shape lists and events are reset. Nothing happens before mRoot is valid.
void Game::clearLevel()
{
    if (!mRoot.valid())
        return;
    mSceneRoot->removeChildren(0, mSceneRoot->getNumChildren());
    mEffectsRoot->removeChildren(0, mEffectsRoot->getNumChildren());

    // Every child of the active group and then the inactive group goes through removeEntity;
    // removeExpiredEntities then runs once for the whole batch.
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

    // Both roots were emptied above, so the particle group and the grid root are added back;
    // without this the next level would have neither node in the scene.
    mEffectsRoot->addChild(mParticleGroup.get());
    mSceneRoot->addChild(mGridRoot.get());

    // Each level starts from the same gravity: mode 0 with an acceleration of -5.
    mGravityMode = 0;
    mGravityAccel = -5.0f;
    resetLights();
    mOptionalTokens.clear();
    // Bonuses go back on for every view, even those past mNumPlayers, unlike enableLevelBonuses,
    // which stops at mNumPlayers.
    for (UberView* view : mUberView)
        view->getPlayerState()->mBonusesOn = true;
}

bool Game::isSinglePlayer() const
{
    // Zero players also counts as single player.
    return mNumPlayers <= 1;
}

bool Game::isDeathmatchGame() const
{
    // The flag alone is not enough: with one player the game is single player even if mDeathmatch
    // is set.
    return mNumPlayers > 1 && mDeathmatch;
}

// Returns false if the level cannot be loaded or the save cannot be restored; on success initLevel
// has loaded the first level. With restore, a missing save quietly turns the call into a fresh
// game.
bool Game::startGame(bool restore, bool tutorial)
{
    mLevelEnded = mGameEnded = mGameOver = false;
    mTutorial = tutorial;

    // Kept so a failed restore leaves the menu's player count and game kind as they were on entry.
    const unsigned int numPlayersBefore = mNumPlayers;
    const bool deathmatchBefore = mDeathmatch;
    if (restore)
    {
        int n = 0;
        // On success n holds the player count stored in the save.
        if (doesSavedGameExist(n))
        {
            // Clamped to 1..4: a save giving 0 players yields 1, one giving 6 yields 4.
            mNumPlayers = n < 1 ? 1 : (n > 4 ? 4 : static_cast<unsigned int>(n));
            mTutorial = false;
            // A saved game is never a deathmatch; deciding it here keeps the
            // menu's game-kind choice out of the players' modes below.
            mDeathmatch = false;
        }
        else
        {
            restore = false;
            deleteSavedGame();
        }
    }

    // Viewports depend on the player count, so they are rebuilt only when it differs from the last
    // game's.
    if (mLastNumPlayers != mNumPlayers)
        setViewport(mViewportX, mViewportY, mViewportW, mViewportH);
    mLastNumPlayers = mNumPlayers;

    if (gInputManager)
        gInputManager->createDeviceMap();

    // With 2 players and mDeathmatch set this picks DEATHMATCH, with the flag clear COOPERATIVE,
    // and with 1 player SINGLE_PLAYER whatever the flag.
    const PlayerState::Mode mode = isSinglePlayer()       ? PlayerState::SINGLE_PLAYER
                                   : isDeathmatchGame()   ? PlayerState::DEATHMATCH
                                                          : PlayerState::COOPERATIVE;
    syncHUDPosition();
    for (unsigned int i = 0; i < mNumPlayers && i < 4; ++i)
    {
        PlayerState* ps = stateOf(mUberView[i]);
        osg::Group* overlay = gInputManager ? gInputManager->getControlsOverlay(i) : nullptr;
        ps->setIndex(static_cast<int>(i));
        // A tutorial ignores the computed mode and turns both overlay flags on.
        if (!mTutorial)
        {
            ps->setControlsOverlay(false, false, overlay);
            ps->initGame(mode);
        }
        else
        {
            ps->initGame(PlayerState::TUTORIAL);
            ps->setControlsOverlay(true, true, overlay);
        }
    }

    // Players waiting to rejoin from the last game are dropped, and every ownship is reset, not
    // only those of the current players.
    mShipWaitList.clear();
    for (const osg::ref_ptr<Ownship>& ship : mOwnship)
    {
        if (ship.valid())
            ship->reset();
    }

    // A fresh game loads mNextLevelFile. The save is deleted only in a normal campaign game, so a
    // tutorial or deathmatch leaves an existing save alone.
    if (!restore)
    {
        if (!initLevel())
            return false;
        if (!mTutorial && !isDeathmatchGame())
            deleteSavedGame();
        return true;
    }

    if (!restoreSavedGame())
    {
        // A save whose level is missing from the data path may be fine with
        // the right data: keep it. Anything else is broken for good.
        if (!mRestoreLevelMissing)
            deleteSavedGame();
        mNumPlayers = numPlayersBefore;
        mDeathmatch = deathmatchBefore;
        return false;
    }
    // Power-ups are refreshed from the restored player states before initLevel loads
    // mNextLevelFile.
    for (unsigned int i = 0; i < mNumPlayers && i < 4; ++i)
        stateOf(mUberView[i])->updatePowerUps();
    return initLevel();
}

bool Game::startTutorial()
{
    // startGame without restore loads mNextLevelFile, so setting it first chooses the tutorial
    // level.
    mNextLevelFile = "tutorial.qvl";
    if (startGame(false, true))
        return true;
    std::cout << "Game::startTutorial() - could not start the tutorial" << std::endl;
    return false;
}

void Game::setLevelIndex(unsigned int i)
{
    mLevelIndex = i;
    // With no asset manager the next file is empty, and initLevel then refuses to load.
    mNextLevelFile = gAsset ? gAsset->getLevelFileName(i) : std::string();
}

void Game::enableLevelBonuses(bool on)
{
    for (unsigned int i = 0; i < mNumPlayers && i < 4; ++i)
        stateOf(mUberView[i])->mBonusesOn = on;
}

// Clears the world, loads mNextLevelFile and places the players. On failure the world is cleared
// again and false returned; on success mNextLevelFile is emptied and mNextLevelResolved reset, so
// exitLevel chooses the successor afresh.
bool Game::initLevel()
{
    clearLevel();
    if (mNextLevelFile.empty())
    {
        std::cout << "Game::initLevel - There exists no next level. This code should never be reached." << std::endl;
        return false;
    }

    mLevelFile = mNextLevelFile;
    mLevelName.clear();
    const std::string path = osgDB::findDataFile(mLevelFile);
    Loader loader;
    // A file missing from the data path and one that fails to load take the same failure path.
    if (path.empty() || !loader.load(path))
    {
        std::cout << "Game::initLevel - could not load level \"" << mLevelFile << "\"" << std::endl;
        // Clearing again drops whatever the partial load had already added.
        clearLevel();
        return false;
    }

    // The grid is built from the loader's bounds before the active entities are placed into it.
    buildGrid(loader.mMinX, loader.mMinZ, loader.mMaxX, loader.mMaxZ);
    setupInitialSpawnPositions();
    for (unsigned int i = 0; i < mActiveGroup->getNumChildren(); ++i)
        regridEntity(static_cast<Entity*>(mActiveGroup->getChild(i)));

    const bool completed = gGUI && gGUI->isLevelCompleted(mLevelFile);
    for (unsigned int i = 0; i < mNumPlayers && i < 4; ++i)
    {
        PlayerState* ps = stateOf(mUberView[i]);
        setLaunched(i, false);
        if (mOwnship[i].valid())
            mOwnship[i]->moveToSpawnPosition();
        // pressFire refuses to launch while this countdown is 1 or more.
        if (ps->mInGame)
            mRespawnCountdown[i] = 1;
        ps->initLevel(mHumanCount, mLevelFile, completed);
        ps->setOptionalTokens(mOptionalTokens);
        mUberView[i]->mCameraTarget.set(10000000.0f, 0.0f, 0.0f);
    }

    startMusicList(mLevelFile);
    if (gGUI)
    {
        gGUI->setSelectedLevel(mLevelFile);
        gGUI->writeData();
    }
    mNextLevelFile.clear();
    mNextLevelResolved = false;
    // mLevelName was cleared above, so this shows only a name set during loading.
    if (gGUI)
        gGUI->message(mLevelName);
    mLevelEnded = false;
    // Makes pressFire raise ON_FIRST_LAUNCH once for the level.
    mFirstLaunch = true;
    return true;
}

// Every ownship first gets a default point 10 units apart along x (0, 10, 20, 30). In a normal
// game all players then move to the first start shape. In deathmatch each picks a random start or
// checkpoint shape, with checkpoints not shared. Ships sharing a shape spread round a circle's rim
// or along a segment.
void Game::setupInitialSpawnPositions()
{
    for (unsigned int i = 0; i < 4; ++i)
    {
        if (mOwnship[i].valid())
        {
            mOwnship[i]->mSpawnPointX = 10.0f * static_cast<float>(i);
            mOwnship[i]->mSpawnPointZ = 0.0f;
        }
    }

    // The shape each player spawns at, -1 for the default point.
    int assigned[4] = {-1, -1, -1, -1};
    // Capped at 4 because assigned has four entries.
    const unsigned int players = std::min(mNumPlayers, 4u);
    if (!isDeathmatchGame())
    {
        // Only the first start shape counts; with none, every player keeps the default point.
        for (size_t k = 0; k < mShapes.size(); ++k)
        {
            if (mShapes[k]->isFlagSet(SHAPE_START))
            {
                for (unsigned int p = 0; p < players; ++p)
                    assigned[p] = static_cast<int>(k);
                break;
            }
        }
    }
    else
    {
        // Rebuilt for this level and kept for moveSpawnPointToRandomShape during play.
        mSpawnShapeIndices.clear();
        for (size_t k = 0; k < mShapes.size(); ++k)
        {
            if (mShapes[k]->isFlagSet(SHAPE_CHECKPOINT | SHAPE_START))
                mSpawnShapeIndices.push_back(static_cast<int>(k));
        }
        const size_t n = mSpawnShapeIndices.size();
        for (unsigned int p = 0; p < players && n > 0; ++p)
        {
            // Each player searches cyclically from a random index; with one candidate the start is
            // 0 and rand is not called.
            const size_t start = n < 2 ? 0 : static_cast<size_t>(rand()) % n;
            size_t j = start;
            do
            {
                const int shape = mSpawnShapeIndices[j];
                // A start shape takes everybody; a checkpoint only one player.
                bool taken = false;
                for (unsigned int q = 0; q < p; ++q)
                    taken = taken || assigned[q] == shape;
                // Example: checkpoint at list entry 0, start shape at entry 1. Player 0 took the
                // checkpoint; player 1 starts at 0, finds it taken, moves to 1 and gets the start
                // shape. If every candidate is a taken checkpoint, the player stays at -1.
                if (mShapes[shape]->isFlagSet(SHAPE_START) || !taken)
                {
                    assigned[p] = shape;
                    break;
                }
                j = (j + 1) % n;
            } while (j != start);
        }
    }

    for (unsigned int p = 0; p < players; ++p)
    {
        if (assigned[p] < 0 || !mOwnship[p].valid())
            continue;
        // Handle each shape once, at its first player, in assignment order.
        bool seen = false;
        for (unsigned int q = 0; q < p; ++q)
            seen = seen || assigned[q] == assigned[p];
        if (seen)
            continue;
        // group holds the players on this shape in index order; m never exceeds players, so four
        // slots suffice.
        unsigned int group[4];
        unsigned int m = 0;
        for (unsigned int q = p; q < players; ++q)
        {
            if (assigned[q] == assigned[p])
                group[m++] = q;
        }
        Entity* shape = mShapes[assigned[p]].get();
        const float x = shape->mPos.x(), z = shape->mPos.z();
        const float yaw = shape->mYaw * kDegToRad;
        for (unsigned int u = 0; u < m; ++u)
        {
            Ownship* ship = mOwnship[group[u]].get();
            if (!ship)
                continue;
            float sx = x, sz = z;
            // Example: three ships on a circle of radius 6 with yaw 0 get angles 0, 2π/3 and 4π/3,
            // the first at (x + 6, z).
            if (m > 1 && shape->getType() == Asset::CIRCLE)
            {
                const float r = static_cast<Circle*>(shape)->getRadius();
                const float a = (kTwoPi / static_cast<float>(m)) * static_cast<float>(u) + yaw;
                sx = x + r * std::cos(a);
                sz = z + r * std::sin(a);
            }
            else if (m > 1 && shape->getType() == Asset::SEGMENT)
            {
                // Along the segment as it lies: a yaw turns +x towards -z.
                const float length = static_cast<Segment*>(shape)->getLength();
                // t runs from -length/2 to +length/2 in m - 1 equal steps: m = 3 and length 8 give
                // -4, 0, 4, centred on the shape.
                const float t = static_cast<float>(u) * length / static_cast<float>(m - 1) - length / 2.0f;
                sx = x + t * std::cos(yaw);
                sz = z - t * std::sin(yaw);
            }
            else if (m > 1)
            {
                // Other shape kinds cannot hold several ships apart, so these ships keep their
                // default points; a lone ship sits at the shape's centre.
                continue;
            }
            ship->mSpawnPointX = sx;
            ship->mSpawnPointZ = sz;
        }
    }
}

// Only the shape's position is used; its yaw and extent do not move the point. A stale index past
// the end of mShapes leaves the point unchanged.
void Game::moveSpawnPointToRandomShape(Ownship* ship)
{
    // Shapes removed during play may leave no spawn shape: keep the point.
    const size_t n = mSpawnShapeIndices.size();
    if (n == 0)
        return;
    const int index = mSpawnShapeIndices[n < 2 ? 0 : static_cast<size_t>(rand()) % n];
    if (index < 0 || static_cast<size_t>(index) >= mShapes.size())
        return;
    ship->mSpawnPointX = mShapes[index]->mPos.x();
    ship->mSpawnPointZ = mShapes[index]->mPos.z();
}

// Chooses the next level, removes the ship (in deathmatch every ship), scores the level and, once
// no other player remains in it, ends the level. Then the game ends if no next level exists,
// otherwise it is saved for the next fire press.
void Game::exitLevel(unsigned int player, std::string nextLevel)
{
    std::cout << "Game::exitLevel()" << std::endl;
    if (gSoundManager)
        gSoundManager->playWithNoSpatialization("level_end", 0.4f, 0.0f);
    if (player >= mNumPlayers || player > 3)
        return;
    Ownship* ship = mOwnship[player].get();

    if (mTutorial)
    {
        removeEntity(ship);
        int bonus = 0;
        stateOf(mUberView[0])->levelComplete(false, bonus);
        mGameEnded = true;
        startMusicList("tutorialend");
        if (gGUI)
            gGUI->setMode(5);
        return;
    }

    // A successor named by the exit wins if found on the data path and sets mNextLevelResolved,
    // after which later exits change nothing. Otherwise the next entry of the levels list is used,
    // but only while mNextLevelFile is still empty.
    if (!mNextLevelResolved)
    {
        bool fallBack = true;
        if (!nextLevel.empty())
        {
            std::cout << "  Next level specified in level file = " << nextLevel << std::endl;
            const std::string path = osgDB::findDataFile(nextLevel);
            if (!path.empty())
            {
                std::cout << "    found as:  " << path << std::endl;
                mNextLevelFile = nextLevel;
                mNextLevelResolved = true;
                fallBack = false;
            }
            else
            {
                std::cout << "    not found" << std::endl;
            }
        }
        else
        {
            std::cout << "  Next level not specified in level file." << std::endl;
        }
        if (fallBack && mNextLevelFile.empty())
        {
            // Example: with mLevelIndex 3 and a missing named file, entry 4 is tried; if that is
            // missing too, mNextLevelFile stays empty and the game ends below.
            const std::string name = gAsset ? gAsset->getLevelFileName(mLevelIndex + 1) : std::string();
            std::cout << "  Next level in levels list = " << name << std::endl;
            const std::string path = name.empty() ? std::string() : osgDB::findDataFile(name);
            if (!path.empty())
            {
                std::cout << "    found as:  " << path << std::endl;
                mNextLevelFile = name;
            }
            else
            {
                std::cout << "    not found" << std::endl;
            }
        }
    }

    // In deathmatch any exit ends the level for everyone; otherwise it ends only when no other
    // player is both in the game and in the level.
    bool ended = true;
    if (isDeathmatchGame())
    {
        for (unsigned int i = 0; i < mNumPlayers && i < 4; ++i)
            removeEntity(mOwnship[i].get());
    }
    else
    {
        removeEntity(ship);
        for (unsigned int i = 0; i < mNumPlayers && i < 4; ++i)
        {
            const PlayerState* other = stateOf(mUberView[i]);
            if (i != player && other->mInGame && other->mInLevel)
                ended = false;
        }
    }

    // Stays false unless completing this level opens a new one.
    bool nextUnlocked = false;
    // The level is marked complete only when it actually ends, and never in deathmatch.
    if (!isDeathmatchGame() && ended && gAsset)
        gAsset->completeLevel(mLevelFile, nextUnlocked);

    const bool hasNext = !mNextLevelFile.empty();
    if (isDeathmatchGame())
    {
        for (unsigned int i = 0; i < mNumPlayers && i < 4; ++i)
        {
            int bonus = 0;
            stateOf(mUberView[i])->levelComplete(hasNext, bonus);
        }
    }
    else
    {
        int bonus = 0;
        stateOf(mUberView[player])->levelComplete(hasNext, bonus);
        // The co-operative score is shared: player 0's holds everyone's.
        if (!isSinglePlayer() && player != 0 && bonus > 0)
        {
            PlayerState* first = stateOf(mUberView[0]);
            // Example: player 1 earns a bonus of 500; player 0's level and total scores each rise
            // by 500, clamped at kScoreFloor. Bonuses of zero or less are not shared.
            first->mLevelScore = std::max(first->mLevelScore + bonus, kScoreFloor);
            first->mTotalScore = std::max(first->mTotalScore + bonus, kScoreFloor);
        }
    }

    if (!ended)
        return;
    mLevelEnded = true;
    for (unsigned int i = 0; i < mNumPlayers && i < 4; ++i)
    {
        PlayerState* ps = stateOf(mUberView[i]);
        setLaunched(i, false);
        ps->levelCompleteByAllPlayers(hasNext, nextUnlocked);
        ps->mLevelTimerOn = false;
        ps->mGameTime += ps->mLevelTime;
    }
    // A successor named by the exit leaves the list index as it is; a list fall-back moves to the
    // entry that was looked up above.
    if (!mNextLevelResolved)
        mLevelIndex += 1;
    if (!hasNext)
    {
        mGameOver = true;
        if (!isDeathmatchGame())
            deleteSavedGame();
        endGame(false);
    }
    else
    {
        // mLevelEnded is now set, so the next fire press loads mNextLevelFile through initLevel.
        startMusicList("levelend");
        if (!isDeathmatchGame())
            writeSavedGame();
    }
}

// Resets the ship, scores deathmatch frags, takes a ship away, then either schedules a respawn or
// puts the player out, ending the level or game when nobody remains. A ship with an index above 3
// or without a player state is reset and nothing more.
void Game::iDied(Ownship* ship, Entity* killer)
{
    if (!ship)
        return;
    ship->reset();
    PlayerState* ps = ship->getPlayerState();
    const unsigned int i = ship->getIndex();
    if (!ps || i > 3)
        return;

    if (isDeathmatchGame())
    {
        Entity* owner = killer ? killer->mOwner : nullptr;
        // No killer, or a kill by the ship's own entity, costs the victim a frag; otherwise only
        // another player's ship owning the killer gains one, so kills by non-player entities score
        // nothing.
        if (!killer || owner == ship)
        {
            ps->frag(-1);
        }
        else
        {
            for (unsigned int k = 0; k < mNumPlayers && k < 4; ++k)
            {
                if (k != i && owner == mOwnship[k].get())
                    stateOf(mUberView[k])->frag(1);
            }
        }
    }

    ps->shipDestroyed(0, ship->mPos);

    if (ps->mNumShips > 0)
    {
        // 3000 while ships remain, 500 after the last; pressFire waits until the countdown is
        // below 1.
        mRespawnCountdown[i] = 3000;
        setLaunched(i, false);
        if (isDeathmatchGame())
            moveSpawnPointToRandomShape(ship);
    }
    else
    {
        mRespawnCountdown[i] = 500;
        setLaunched(i, false);
        ps->gameOver(false);

        bool anyInGame = false;
        unsigned int othersInLevel = 0;
        for (unsigned int k = 0; k < mNumPlayers && k < 4; ++k)
        {
            const PlayerState* other = stateOf(mUberView[k]);
            anyInGame = anyInGame || other->mInGame;
            if (k != i && other->mInLevel)
                ++othersInLevel;
        }

        bool endsHere = !anyInGame;
        // With nobody else in the level, the timers stop and, if someone is still in the game, the
        // level ends through exitLevel with no named successor.
        if (othersInLevel == 0)
        {
            for (unsigned int k = 0; k < mNumPlayers && k < 4; ++k)
                stateOf(mUberView[k])->mLevelTimerOn = false;
            if (anyInGame)
                exitLevel(i, "");
        }
        if (endsHere)
        {
            // In a co-operative game every player is marked game over; single-player and
            // deathmatch games skip this.
            if (!isSinglePlayer() && !mDeathmatch)
            {
                for (unsigned int k = 0; k < mNumPlayers && k < 4; ++k)
                    stateOf(mUberView[k])->gameOver(false);
            }
            endGame(false);
            if (gGUI)
                gGUI->setMode(5);
        }
        else if (!isSinglePlayer())
        {
            // A co-operative player without ships joins mShipWaitList; in deathmatch the spawn
            // point still moves to a random shape.
            if (!mDeathmatch)
            {
                ps->gameOver(true);
                mShipWaitList.push_back(static_cast<int>(i));
            }
            else
            {
                moveSpawnPointToRandomShape(ship);
            }
        }
    }

    raiseEvent(EventManager::ON_DESTROY, ship);
}

void Game::endGame(bool)
{
    // The argument is ignored: ending only sets the flag and starts the game-over music.
    mGameEnded = true;
    startMusicList("gameover");
}

// During play this launches the player's ship; after the level has ended it loads the next level,
// or once the game is over shows GUI mode 5.
void Game::pressFire(unsigned int player)
{
    if (player >= mNumPlayers || player > 3)
        return;
    PlayerState* ps = stateOf(mUberView[player]);
    Ownship* ship = mOwnship[player].get();

    if (!mLevelEnded)
    {
        // Launching needs the respawn countdown and fire delay below 1, the player in the game and
        // a ship present.
        if (mRespawnCountdown[player] >= 1 || !ps->mInGame || ps->mPressFireDelay >= 1 || !ship)
            return;
        // A ship already flying must not enter the world a second time, and
        // a refused launch (no ship left) adds nothing.
        if (ship->isInPlay() || !ps->launchShip())
            return;
        addEntity(ship);
        setLaunched(player, true);
        ps->clearText();
        if (!mTutorial)
            ps->setControlsOverlay(false, false, nullptr);
        ship->spawn();
        if (mFirstLaunch)
        {
            mFirstLaunch = false;
            raiseEvent(EventManager::ON_FIRST_LAUNCH, ship);
        }
        // Any player's launch starts the level timer for all players.
        for (unsigned int k = 0; k < mNumPlayers && k < 4; ++k)
            stateOf(mUberView[k])->mLevelTimerOn = true;
        return;
    }

    if (!ps->mInGame || ps->mPressFireDelay >= 1)
        return;
    // Without game over, exitLevel left mNextLevelFile set, so initLevel loads it.
    if (!mGameOver)
    {
        // Nothing to play: back to the menus rather than an empty world.
        if (!initLevel() && gGUI)
            gGUI->setMode(2);
    }
    else if (gGUI)
    {
        gGUI->setMode(5);
        gGUI->mEndScreenDelay_ms = 1;
    }
}
