#pragma once
// Connects the input manager to the running game: the game's ships and
// players, its launch, and the menus' pause and device assignment.
#include "input/InputTarget.h"

class GameInputTarget : public InputTarget
{
public:
    unsigned numPlayers() override;
    ShipControls* ship(unsigned slot) override;
    void pressFire(unsigned slot) override;
    void pause() override;
    void set0thDevice(int device) override;
    int deviceMapValue(unsigned slot) override;
};
