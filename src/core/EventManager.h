#pragma once
// Level events: causes raised by entities start actions on named entities
// after per-difficulty delays.
class EventManager
{
public:
    static EventManager* instance();
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // Once per frame: runs the actions whose delay has passed.
    void update();

private:
    EventManager();
};

extern EventManager* gEventManager;
