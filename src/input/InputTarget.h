#pragma once
// What input drives in the game: the ships and weapons of the player slots,
// the launch, the pause and player 1's device. GameInputTarget connects it
// to the real game and menus; tests put their own in its place.

// The controls of one player's ship and weapons.
class ShipControls
{
public:
    virtual ~ShipControls() = default;
    // Whether the ship is in play (put into the world and not removed).
    virtual bool inPlay() = 0;
    virtual void thrust(float input) = 0;
    virtual void rotate(float rate, float factor) = 0;
    // Raises the shield for this frame.
    virtual void shield() = 0;
    // Sets the ship's fire-held flag for this frame (it fires its main weapon).
    virtual void holdFire() = 0;
    virtual void shoot() = 0;
    virtual void shootSecondary() = 0;
    // Weapon selection of the player: slot 0 main, 1 secondary.
    virtual void nextWeapon(int slot) = 0;
    virtual void previousWeapon(int slot) = 0;
    virtual void specificWeapon(int weapon) = 0;
};

class InputTarget
{
public:
    virtual ~InputTarget() = default;
    // Players of the current game, 1 to 4.
    virtual unsigned numPlayers() = 0;
    // The controls of a slot's ship; null when the slot has none.
    virtual ShipControls* ship(unsigned slot) = 0;
    // The player's fire press while the ship waits: launches it.
    virtual void pressFire(unsigned slot) = 0;
    // A device's pause input during play.
    virtual void pause() = 0;
    // Makes `device` player 1's (the one-player device switch).
    virtual void set0thDevice(int device) = 0;
    // The device number the menus assigned to a slot; -1 for none.
    virtual int deviceMapValue(unsigned slot) = 0;
};
