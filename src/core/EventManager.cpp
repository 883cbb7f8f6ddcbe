#include "core/EventManager.h"

EventManager* gEventManager = nullptr;

EventManager* EventManager::instance()
{
    static EventManager* manager = new EventManager;
    return manager;
}

EventManager::EventManager()
{
}

void EventManager::update()
{
}

void EventManager::event(int, Entity*)
{
}

void EventManager::clear()
{
}
