#include "FuzzWorld.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include <SDL.h>
#include <osg/Notify>
#include <osgDB/Registry>

#include "assets/Asset.h"
#include "core/EventManager.h"
#include "core/ForceManager.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "gui/GUI.h"

FuzzWorld& FuzzWorld::get()
{
    static FuzzWorld world;
    return world;
}

FuzzWorld::FuzzWorld()
{
    // Every input is written to a file first: in memory that costs
    // microseconds, on the disk's file system milliseconds.
    char shm[] = "/dev/shm/qv-fuzz-XXXXXX";
    char tmp[] = "/tmp/qv-fuzz-XXXXXX";
    char* pattern = mkdtemp(shm);
    if (!pattern)
        pattern = mkdtemp(tmp);
    if (!pattern)
    {
        std::cerr << "FuzzWorld - cannot make a scratch directory" << std::endl;
        std::abort();
    }
    mDir = std::string(pattern) + "/";
    // The plugins' complaints about unreadable files are no finding.
    osg::setNotifyLevel(osg::FATAL);
    osgDB::Registry::instance()->setDataFilePathList(pattern);
    gConfigDir = mDir;
    gDataFileName.clear();
    // A saved game names a level that must be on the data path.
    const uint8_t level[] = "level_name {Fuzz}\n";
    write("level.qvl", level, sizeof(level) - 1);

    // The start-up order of the game: registry, forces, game, level events,
    // menus.
    gAsset = new Asset(Asset::NO_GL);
    gForceManager = ForceManager::instance();
    gGame = Game::instance();
    gGame->init();
    gGame->postInit();
    gEventManager = EventManager::instance();
    freshGUI();
}

FuzzWorld::~FuzzWorld()
{
    std::error_code ignored;
    std::filesystem::remove_all(mDir, ignored);
}

std::string FuzzWorld::write(const std::string& name, const uint8_t* data, size_t size) const
{
    const std::string path = mDir + name;
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

void FuzzWorld::freshGUI()
{
    delete gGUI;
    gGUI = nullptr;
    gGUI = new GUI;
}

void FuzzWorld::startInput()
{
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        return;
    if (SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0)
        std::cerr << "FuzzWorld - SDL: " << SDL_GetError() << std::endl;
}
