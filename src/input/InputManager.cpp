#include "input/InputManager.h"

InputManager* gInputManager = nullptr;

InputManager::InputManager()
{
}

void InputManager::processEvent(SDL_Event&)
{
}

void InputManager::processState()
{
}
