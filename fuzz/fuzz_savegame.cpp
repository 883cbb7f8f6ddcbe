// A saved game, read the way "Resume" reads it: the check for a usable file,
// then the whole restore with the players' blocks.
#include "FuzzTargets.h"
#include "FuzzWorld.h"

#include "core/Game.h"
#include "gui/Choice.h"
#include "gui/GUI.h"
#include "player/PlayerState.h"
#include "render/UberView.h"

int fuzzSavedGame(const uint8_t* data, size_t size)
{
    FuzzWorld& world = FuzzWorld::get();
    gGame->mNumPlayers = 1;
    gGame->mDeathmatch = false;
    gGame->mDifficulty = 1;
    gGame->mLevelIndex = 0;
    gGame->mNextLevelFile.clear();
    for (int i = 0; i < 4; ++i)
        gGame->mUberView[i]->getPlayerState()->initGame(PlayerState::SINGLE_PLAYER);
    gGUI->selectSlot(0);
    gGUI->mPlayersChoice->setValue(0);
    gGUI->mDifficultyChoice->setValue(1);

    world.write("savegame0.dat", data, size);
    int numPlayers = 0;
    if (gGame->doesSavedGameExist(numPlayers))
        gGame->restoreSavedGame();
    return 0;
}

QV_FUZZ_ENTRY(fuzzSavedGame)
