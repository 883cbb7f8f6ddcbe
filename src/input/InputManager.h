#pragma once
// Turns keyboard, mouse, joysticks and game controllers into the players'
// logical inputs; maps devices to players, dispatches events, drives rumble.
#include <SDL_events.h>

class InputManager
{
public:
    InputManager();
    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;

    // An event taken from the queue while playing.
    void processEvent(SDL_Event& event);
    // Once per frame while playing, after the events: held inputs.
    void processState();
};

extern InputManager* gInputManager;
