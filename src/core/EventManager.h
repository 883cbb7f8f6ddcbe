#pragma once
// Level events: causes raised by entities start actions on named entities
// after per-difficulty delays.
class Entity;

class EventManager
{
public:
    static EventManager* instance();
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // Once per frame: runs the actions whose delay has passed.
    void update();
    // Queues the level events with this cause whose sources name the entity.
    void event(int cause, Entity* source);
    // Forgets every event of the level; at each level clear.
    void clear();

private:
    EventManager();
};

extern EventManager* gEventManager;
