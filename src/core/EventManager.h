#pragma once
// Level events: when something happens to an entity of one of these names,
// do this to the entities of those names (or to the lights, a sound or the
// message line) after a delay that depends on the difficulty. Holds the
// level's events, read from the "events" section of the level file, and a
// pool of pending copies that wait for their delay.
#include <sstream>
#include <string>
#include <vector>

#include <osg/Referenced>
#include <osg/Vec3f>
#include <osg/ref_ptr>

class Entity;
class SoundData;

class EventManager
{
public:
    // Cause codes: one bit each, one cause per event.
    enum Cause
    {
        ON_FIRST_LAUNCH = 1,
        ON_TOUCH = 2,
        ON_DAMAGE = 4,
        ON_DESTROY = 8,
        ON_DESTROY_ALL = 16,
        ON_SHOOT = 32,
        ON_IGNITE = 64,
        ON_ROAST = 128,
        ON_CRUSH = 256,
        ON_CLICK = 512,
        ON_RESCUE = 1024,
        ON_HUMANS_GONE = 2048,
    };

    enum Action
    {
        RESET = 0x10000,
        ACTIVATE = 0x20000,
        DEACTIVATE = 0x40000,
        REMOVE = 0x80000,
        ON = 0x100000,
        OFF = 0x200000,
        TOGGLE = 0x400000,
        KEY = 0x800000,
        COLOR = 0x1000000,
        FLICKER = 0x2000000,
        PLAY = 0x4000000,
        MESSAGE = 0x8000000,
    };

    // One level event, or a pending copy of one waiting for its delay.
    class Event : public osg::Referenced
    {
    public:
        int cause = 0;
        int action = 0;
        std::vector<std::string> sources;
        std::vector<std::string> targets;
        float delay[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // seconds, per difficulty
        int key = 0;
        int light = 0;
        osg::Vec3f color;
        int time = 0;  // ms
        float flicker[2] = {0.0f, 0.0f};
        SoundData* sound = nullptr;
        std::string message;

    protected:
        ~Event() override = default;
    };

    // A safety net against level scripts that keep raising each other: at
    // most this many actions run in one update, the rest wait a frame.
    static const unsigned kMaxActionsPerUpdate = 10000;

    static EventManager* instance();
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // Parses one line of the level's "events" section; false (with one log
    // line) when the line is rejected.
    bool readEvent(std::stringstream& line);
    // A notification; the entity may be null only for on_first_launch and
    // on_humans_gone, which ignore their sources.
    void event(int cause, Entity* entity);
    // Copies the event into the pending pool.
    void queueAction(Event* event);
    // Once per frame: counts the delays down and runs the actions due.
    void update();
    void doAction(Event* event);
    // Runs an action on the named entities now (obstacles switch entities off).
    void doAction(int action, std::vector<std::string>& targets);
    // Drops the level's events and every pending action.
    void clear();

    // The cause or action code of a word of the level file; 0 when unknown.
    static int causeCode(const std::string& word);
    static int actionCode(const std::string& word);

    const std::vector<osg::ref_ptr<Event>>& getEvents() const { return mEvents; }
    unsigned getPendingCount() const { return mPendingCount; }

private:
    EventManager();

    std::vector<osg::ref_ptr<Event>> mEvents;
    // Pool of pending copies; the first mPendingCount entries wait. It grows
    // by 10 and never shrinks, so a busy level stops allocating.
    std::vector<osg::ref_ptr<Event>> mPending;
    unsigned mPendingCount;
};

extern EventManager* gEventManager;
