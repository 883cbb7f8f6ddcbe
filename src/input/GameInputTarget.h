#pragma once
// Connects the input manager to the running game: the game's ships and
// players, its launch, and the menus' pause and device assignment.
#include "input/InputTarget.h"

class Ownship;

// The controls of one of the game's ships and its player's weapons.
class OwnshipControls : public ShipControls
{
public:
    void setShip(Ownship* ship) { mShip = ship; }

    bool inPlay() override;
    void thrust(float input) override;
    void rotate(float rate, float factor) override;
    void shield() override;
    void holdFire() override;
    void shoot() override;
    void shootSecondary() override;
    void nextWeapon(int slot) override;
    void previousWeapon(int slot) override;
    void specificWeapon(int weapon) override;

private:
    Ownship* mShip = nullptr;
};

class GameInputTarget : public InputTarget
{
public:
    unsigned numPlayers() override;
    ShipControls* ship(unsigned slot) override;
    void pressFire(unsigned slot) override;
    void pause() override;
    void set0thDevice(int device) override;
    int deviceMapValue(unsigned slot) override;

private:
    OwnshipControls mControls[4];
};
