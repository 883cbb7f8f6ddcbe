#include "input/GameInputTarget.h"

#include "gui/GUI.h"

unsigned GameInputTarget::numPlayers()
{
    return 1;
}

ShipControls* GameInputTarget::ship(unsigned)
{
    return nullptr;
}

void GameInputTarget::pressFire(unsigned)
{
}

void GameInputTarget::pause()
{
    if (gGUI)
        gGUI->setMode(4);
}

void GameInputTarget::set0thDevice(int)
{
}

int GameInputTarget::deviceMapValue(unsigned)
{
    return -1;
}
