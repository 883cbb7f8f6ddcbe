// Saved games: the current slot's file is written when a level ends with a
// next level to go to, checked and read back when a game is resumed, and
// deleted when a new game starts in the slot or the game ends.
#include "core/Game.h"

#include <cstdio>
#include <ctime>
#include <iostream>
#include <sstream>

#include <osgDB/FileUtils>

#include "audio/SoundManager.h"
#include "core/utility.h"
#include "gui/Choice.h"
#include "gui/GUI.h"
#include "player/PlayerState.h"
#include "render/UberView.h"

void Game::writeSavedGame()
{
    if (!gGUI)
        return;
    const std::string file = gGUI->getSaveFileName(-1);
    // Built whole and renamed over the slot, so that a crash or a full disk
    // never leaves half a save where the last good one was.
    std::ostringstream out;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    out << "name {" << gGUI->getSlotName(-1) << "}" << std::endl;
    out << "date " << local.tm_year + 1900 << " " << local.tm_mon + 1 << " " << local.tm_mday << " "
        << local.tm_hour << " " << local.tm_min << std::endl;
    out << "level " << mLevelIndex << " {" << mNextLevelFile << "}" << std::endl;
    out << "numplayers " << mNumPlayers << std::endl;
    out << "difficulty " << mDifficulty << std::endl;
    out << "playerstate" << std::endl;
    for (unsigned int i = 0; i < mNumPlayers && i < 4; ++i)
        mUberView[i]->getPlayerState()->write(out);
    writeFileAtomically(file, out.str(), "Game::writeSavedGame()");
}

bool Game::doesSavedGameExist(int& numPlayers)
{
    numPlayers = 0;
    const std::string file = gGUI ? gGUI->getSaveFileName(-1) : std::string();
    std::ifstream in(file.c_str());
    if (file.empty() || !in)
    {
        std::cout << "Game::doesSavedGameExist() - could not open file \"" << file << "\"" << std::endl;
        return false;
    }
    std::string line;
    while (readDataLine(in, line))
    {
        std::stringstream values(line);
        std::string key;
        if (!(values >> key) || key != "numplayers")
            continue;
        int n = 0;
        if (!(values >> n))
        {
            std::cout << "Game::doesSavedGameExist() - could not read number of players" << std::endl;
            return false;
        }
        if (n < 1 || n > 4)
        {
            std::cout << "Game::doesSavedGameExist() - " << n << " = invalid number of players" << std::endl;
            return false;
        }
        numPlayers = n;
        return true;
    }
    return false;
}

bool Game::restoreSavedGame()
{
    mRestoreLevelMissing = false;
    const std::string file = gGUI ? gGUI->getSaveFileName(-1) : std::string();
    std::ifstream in(file.c_str());
    if (file.empty() || !in)
    {
        std::cout << "Game::restoreSaveGame() - could not open file \"" << file << "\"" << std::endl;
        return false;
    }

    // Read into locals and apply only a complete save: a refused one must
    // leave the game and the menu choices as they were.
    bool hasLevel = false, hasPlayers = false, hasDifficulty = false;
    int levelIndex = 0;
    std::string levelFile;
    int numPlayers = static_cast<int>(mNumPlayers);
    int difficulty = 0;

    std::string line;
    while (readDataLine(in, line))
    {
        std::stringstream values(line);
        std::string key;
        if (!(values >> key))
            continue;
        if (key == "level")
        {
            std::string name;
            // A negative index would wrap round to the first level later on.
            if (!(values >> levelIndex) || levelIndex < 0 || !readBetween(values, name, '{', '}'))
            {
                std::cout << "Game::restoreSaveGame() - could not read level name" << std::endl;
                return false;
            }
            if (osgDB::findDataFile(name).empty())
            {
                std::cout << "Game::restoreSaveGame() - level \"" << name << "\" does not exist" << std::endl;
                mRestoreLevelMissing = true;
                return false;
            }
            levelFile = name;
            hasLevel = true;
        }
        else if (key == "numplayers")
        {
            int n = 0;
            if (!(values >> n))
            {
                std::cout << "Game::restoreSaveGame() - could not read number of players" << std::endl;
                return false;
            }
            if (n < 1 || n > 4)
            {
                std::cout << "Game::restoreSaveGame() - " << n << " = invalid number of players" << std::endl;
                return false;
            }
            numPlayers = n;
            hasPlayers = true;
        }
        else if (key == "difficulty")
        {
            int d = 0;
            if (!(values >> d))
            {
                std::cout << "Game::restoreSaveGame() - could not read difficulty" << std::endl;
                return false;
            }
            if (d < 0 || d > 3)
            {
                std::cout << "Game::restoreSaveGame() - " << d << " = invalid difficulty" << std::endl;
                return false;
            }
            difficulty = d;
            hasDifficulty = true;
        }
        else if (key == "playerstate")
        {
            // The blocks are read straight from the file, after this line.
            for (int i = 0; i < numPlayers && i < 4; ++i)
            {
                if (!mUberView[i]->getPlayerState()->read(in))
                {
                    std::cout << "Game::restoreSaveGame() - invalid PlayerState data for player " << i + 1
                              << std::endl;
                    return false;
                }
            }
        }
    }

    if (hasLevel)
    {
        gGUI->setSelectedLevel(levelFile);
        mLevelIndex = static_cast<unsigned int>(levelIndex);
        mNextLevelFile = levelFile;
    }
    if (hasPlayers)
    {
        if (gSoundManager)
            gSoundManager->setNumListeners(numPlayers);
        gGUI->mPlayersChoice->setValue(numPlayers - 1);
        gGUI->mMultiplayerChoice->setValue(0);
        mNumPlayers = static_cast<unsigned int>(numPlayers);
        mDeathmatch = false;
    }
    if (hasDifficulty)
    {
        gGUI->mDifficultyChoice->setValue(difficulty);
        mDifficulty = difficulty;
    }
    return true;
}

void Game::deleteSavedGame()
{
    if (gGUI)
        std::remove(gGUI->getSaveFileName(-1).c_str());
}
