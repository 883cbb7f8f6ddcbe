/*
 * Adapts the input manager's requests to the running game. OwnshipControls forwards each ship
 * command to the Ownship last set into it, and sends weapon changes to that ship's PlayerState
 * when it has one. GameInputTarget reaches the game only once gLoadingFinished is set and gGame
 * exists, and reaches the menus only through gGUI when it exists.
 */
#include "input/GameInputTarget.h"

#include "core/Game.h"
#include "core/Globals.h"
#include "gui/GUI.h"
#include "player/Ownship.h"
#include "player/PlayerState.h"

bool OwnshipControls::inPlay()
{
    return mShip->isInPlay();
}

void OwnshipControls::thrust(float input)
{
    mShip->thrust(input);
}

void OwnshipControls::rotate(float rate, float factor)
{
    mShip->rotate(rate, factor);
}

void OwnshipControls::shield()
{
    mShip->shield();
}

void OwnshipControls::holdFire()
{
    mShip->setFire(true);
}

void OwnshipControls::shoot()
{
    mShip->shoot();
}

void OwnshipControls::shootSecondary()
{
    mShip->shootSecondary();
}

void OwnshipControls::nextWeapon(int slot)
{
    // A ship without a player state ignores weapon changes.
    if (PlayerState* ps = mShip->getPlayerState())
        ps->nextWeapon(slot);
}

void OwnshipControls::previousWeapon(int slot)
{
    if (PlayerState* ps = mShip->getPlayerState())
        ps->previousWeapon(slot);
}

void OwnshipControls::specificWeapon(int weapon)
{
    if (PlayerState* ps = mShip->getPlayerState())
        ps->specificWeapon(weapon);
}

unsigned GameInputTarget::numPlayers()
{
    // The game belongs to the loading thread until it has finished.
    if (!gLoadingFinished || !gGame)
        return 1;
    return gGame->mNumPlayers;
}

ShipControls* GameInputTarget::ship(unsigned slot)
{
    // Slots 0 to 3 match the four entries of mControls.
    if (!gLoadingFinished || !gGame || slot >= 4)
        return nullptr;
    Ownship* ship = gGame->getOwnship(slot);
    if (!ship)
        return nullptr;
    // The controls are rebound on every call, so the returned object always follows the ship the
    // slot holds now.
    mControls[slot].setShip(ship);
    return &mControls[slot];
}

void GameInputTarget::pressFire(unsigned slot)
{
    if (gLoadingFinished && gGame)
        gGame->pressFire(slot);
}

void GameInputTarget::pause()
{
    if (gGUI)
        gGUI->setMode(4);
}

void GameInputTarget::set0thDevice(int device)
{
    if (gGUI)
        gGUI->set0thDevice(device);
}

int GameInputTarget::deviceMapValue(unsigned slot)
{
    // Without menus player 1 has the keyboard and mouse.
    if (!gGUI)
        return slot == 0 ? 0 : -1;
    return gGUI->getDeviceMapValue(static_cast<int>(slot));
}
