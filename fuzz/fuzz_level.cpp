// A level file, read the way a level starts: the whole Loader pass with its
// header keys, terrain, decorations, entities (with their own scripts and
// texts) and level events, into a game of one player.
#include "FuzzTargets.h"
#include "FuzzWorld.h"

#include <iterator>

#include "assets/Asset.h"
#include "core/Game.h"
#include "core/Loader.h"

int fuzzLevel(const uint8_t* data, size_t size)
{
    FuzzWorld& world = FuzzWorld::get();
    gGame->clearLevel();
    gGame->mNumPlayers = 1;
    gGame->mDeathmatch = false;
    gGame->mDifficulty = 1;
    gGame->mLevelName.clear();

    const std::string path = world.write("fuzz.qvl", data, size);
    Loader loader;
    loader.load(path);
    // The level's objects go back to their pools before the next input, and
    // the unknown type names the reader entered are forgotten.
    gGame->clearLevel();
    auto& names = gAsset->mTypeNames.mReverse;
    for (auto it = names.begin(); it != names.end();)
        it = it->second == Asset::NONE ? names.erase(it) : std::next(it);
    return 0;
}

QV_FUZZ_ENTRY(fuzzLevel)
