// Controller mappings, read the way the input manager reads them: a model's
// ".gcd" defaults file when a controller of that name appears, and the
// "gamecontrollerdb.txt" list handed to SDL.
#include "FuzzTargets.h"
#include "FuzzWorld.h"

#include <cstring>
#include <memory>

#include <SDL.h>

#include "input/InputManager.h"
#include "input/Stick.h"

int fuzzMapping(const uint8_t* data, size_t size)
{
    FuzzWorld& world = FuzzWorld::get();
    world.startInput();

    world.write("Fuzz pad.gcd", data, size);
    // A new controller of that name reads its defaults file.
    std::unique_ptr<Stick> stick(new Stick("Fuzz pad", nullptr, nullptr, 6, 0, 2, 15));

    const std::string list = world.write("gamecontrollerdb.txt", data, size);
    InputManager::loadControllerMappings(list);
    // SDL keeps every mapping it was given until its controller subsystem
    // closes; a restart forgets this input's. Without a comma no line can
    // have been a mapping, and the costly restart is skipped.
    if (size > 0 && std::memchr(data, ',', size))
    {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    return 0;
}

QV_FUZZ_ENTRY(fuzzMapping)
