#pragma once
// The soak's controllers: SDL virtual joysticks plugged in and pulled out at
// will, their buttons, axes and hats set so that SDL itself queues the
// events the game's dispatch sees from a real device.
#include <SDL.h>

#include <random>
#include <vector>

class SoakJoysticks
{
public:
    SoakJoysticks() = default;
    ~SoakJoysticks();
    SoakJoysticks(const SoakJoysticks&) = delete;
    SoakJoysticks& operator=(const SoakJoysticks&) = delete;

    // A game controller (mapped by SDL) or a plain joystick with a hat.
    bool plug(bool controller);
    // Pulls out the plugged device at position i (oldest first).
    void unplug(int i);
    int count() const { return static_cast<int>(mPlugged.size()); }
    // One random button, axis or hat change on a random plugged device.
    void randomInput(std::mt19937& rng);
    // Centres every axis and releases every button and hat.
    void centreAll();

    long plugs() const { return mPlugs; }
    long unplugs() const { return mUnplugs; }
    long inputs() const { return mInputs; }

private:
    struct Plugged
    {
        SDL_JoystickID id;
        SDL_Joystick* joystick; // opened by the soak to set its state
        int axes, buttons, hats;
    };
    std::vector<Plugged> mPlugged;
    long mPlugs = 0, mUnplugs = 0, mInputs = 0;
};
