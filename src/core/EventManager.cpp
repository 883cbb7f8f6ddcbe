/*
 * Turns the level file's event lines into Event records and runs them. readEvent parses a line
 * into mEvents; event() matches a raised cause and entity name against each record's cause and
 * sources and hands matches to queueAction, which copies them into a reusable pool of pending
 * slots. update() counts each pending slot's delay for the current difficulty down by the frame
 * time and passes due slots to doAction. doAction changes a light, plays a sound, shows a message
 * or acts on every entity bearing a target name. clear() drops the records and all pending work
 * between levels.
 */
#include "core/EventManager.h"

#include <iostream>

#include "assets/Asset.h"
#include "audio/SoundManager.h"
#include "core/Entity.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "core/utility.h"
#include "gui/GUI.h"
#include "world/Obstacle.h"

EventManager* gEventManager = nullptr;

namespace
{
// Pairs a word of the level file with its code; causeCode and actionCode search these tables
// linearly.
struct Word
{
    const char* word;
    int code;
};

const Word kCauses[] = {
    {"on_first_launch", EventManager::ON_FIRST_LAUNCH}, {"on_touch", EventManager::ON_TOUCH},
    {"on_damage", EventManager::ON_DAMAGE},             {"on_destroy", EventManager::ON_DESTROY},
    {"on_destroy_all", EventManager::ON_DESTROY_ALL},   {"on_shoot", EventManager::ON_SHOOT},
    {"on_ignite", EventManager::ON_IGNITE},             {"on_roast", EventManager::ON_ROAST},
    {"on_crush", EventManager::ON_CRUSH},               {"on_click", EventManager::ON_CLICK},
    {"on_rescue", EventManager::ON_RESCUE},             {"on_humans_gone", EventManager::ON_HUMANS_GONE},
};

const Word kActions[] = {
    {"reset", EventManager::RESET},   {"activate", EventManager::ACTIVATE}, {"deactivate", EventManager::DEACTIVATE},
    {"remove", EventManager::REMOVE}, {"on", EventManager::ON},             {"off", EventManager::OFF},
    {"toggle", EventManager::TOGGLE}, {"key", EventManager::KEY},           {"color", EventManager::COLOR},
    {"flicker", EventManager::FLICKER}, {"play", EventManager::PLAY},       {"message", EventManager::MESSAGE},
};

// Appends and never clears: the whitespace-separated words of text go after whatever out already
// holds, and empty text adds nothing.
void splitWords(const std::string& text, std::vector<std::string>& out)
{
    std::istringstream words(text);
    std::string w;
    while (words >> w)
        out.push_back(w);
}

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    for (const std::string& n : names)
    {
        if (n == name)
            return true;
    }
    return false;
}

// Index into Event::delay: the game's difficulty clamped to 0..3, so 7 reads slot 3 and -1 reads
// slot 0; without a game, slot 0.
int currentDifficulty()
{
    if (!gGame)
        return 0;
    const int d = gGame->mDifficulty;
    return d < 0 ? 0 : (d > 3 ? 3 : d);
}

// Reads the optional delay at the end of an event line: "ms", "{ms}" or
// "{ms0 ms1 ms2 ms3}"; a partly filled group uses its first value.
void readDelay(std::stringstream& line, float delay[4])
{
    // The position is saved so that a failed number read can be undone and the same text re-read
    // as a braced group.
    const std::streampos mark = line.tellg();
    int ms = 0;
    if (line >> ms)
    {
        for (int d = 0; d < 4; ++d)
            delay[d] = ms * 0.001f;
        return;
    }
    // Clears the fail state left by a non-number or the end of the line, else the seek and group
    // read below would fail at once.
    line.clear();
    if (mark != std::streampos(-1))
        line.seekg(mark);
    std::string group;
    // Neither a number nor a group: the delays keep their values, zero for a fresh Event.
    if (!readBetween(line, group, '{', '}'))
        return;
    std::istringstream values(group);
    int first = 0;
    if (!(values >> first))
        return;
    int rest[3];
    // Example: {500 1000 1500 2000} gives 0.5, 1, 1.5 and 2 seconds; {500 1000} fails this read
    // and gives 0.5 to all four.
    if (values >> rest[0] >> rest[1] >> rest[2])
    {
        delay[0] = first * 0.001f;
        for (int d = 1; d < 4; ++d)
            delay[d] = rest[d - 1] * 0.001f;
    }
    else
    {
        for (int d = 0; d < 4; ++d)
            delay[d] = first * 0.001f;
    }
}

// Field-by-field copy: a pending slot never shares its Event with another.
void copyEvent(const EventManager::Event& from, EventManager::Event& to)
{
    to.cause = from.cause;
    to.action = from.action;
    to.sources = from.sources;
    to.targets = from.targets;
    for (int d = 0; d < 4; ++d)
        to.delay[d] = from.delay[d];
    to.key = from.key;
    to.light = from.light;
    to.color = from.color;
    to.time = from.time;
    to.flicker[0] = from.flicker[0];
    to.flicker[1] = from.flicker[1];
    to.sound = from.sound;
    to.message = from.message;
}
} // namespace

EventManager* EventManager::instance()
{
    // Created on the first call and never deleted; every later call returns the same object.
    static EventManager* manager = new EventManager;
    return manager;
}

EventManager::EventManager() : mPendingCount(0)
{
}

// Every table code is non-zero, so an empty or misspelt word gives 0, which readEvent treats as a
// rejection.
int EventManager::causeCode(const std::string& word)
{
    for (const Word& w : kCauses)
    {
        if (word == w.word)
            return w.code;
    }
    return 0;
}

int EventManager::actionCode(const std::string& word)
{
    for (const Word& w : kActions)
    {
        if (word == w.word)
            return w.code;
    }
    return 0;
}

bool EventManager::readEvent(std::stringstream& line)
{
    // Expected layout: cause {sources} action, then the action's own numbers, a braced text and an
    // optional delay, e.g. on_touch {door1} message {Locked} 1500.
    std::string causeWord, sourcesText, actionWord;
    line >> causeWord;
    readBetween(line, sourcesText, '{', '}');
    line >> actionWord;

    // Held by ref_ptr so that each early return below frees it; it reaches mEvents only at the
    // end.
    osg::ref_ptr<Event> e = new Event;
    e->cause = causeCode(causeWord);
    if (e->cause == 0)
    {
        std::cout << "EventManager::readEvent - No cause specified." << std::endl;
        return false;
    }
    splitWords(sourcesText, e->sources);

    e->action = actionCode(actionWord);
    if (e->action == 0)
    {
        std::cout << "EventManager::readEvent - No action specified." << std::endl;
        return false;
    }

    switch (e->action)
    {
    case KEY:
        if (!(line >> e->key))
        {
            std::cout << "EventManager::readEvent - No key specified." << std::endl;
            return false;
        }
        break;
    case COLOR:
    {
        float r, g, b;
        // color needs all five values: light index, red, green, blue and a time in milliseconds.
        if (!(line >> e->light >> r >> g >> b >> e->time))
        {
            std::cout << "EventManager::readEvent - Color and time (ms) not properly specified." << std::endl;
            return false;
        }
        e->color.set(r, g, b);
        break;
    }
    case FLICKER:
        if (!(line >> e->light >> e->flicker[0] >> e->flicker[1]))
        {
            std::cout << "EventManager::readEvent - Flicker not properly specified." << std::endl;
            return false;
        }
        break;
    default:
        break;
    }

    // The braced text is a sound name, a message or target names, depending on the action.
    std::string text;
    readBetween(line, text, '{', '}');
    if (e->action == PLAY)
    {
        // An unknown sound name, or no asset table, leaves sound null, and doAction then plays
        // nothing.
        if (gAsset)
        {
            auto it = gAsset->mSounds.find(text);
            e->sound = it == gAsset->mSounds.end() ? nullptr : it->second;
        }
    }
    else if (e->action == MESSAGE)
    {
        e->message = text;
    }
    else
    {
        splitWords(text, e->targets);
    }

    // A line that ends here keeps all four delays at zero, so its action runs at the first update
    // after it is queued.
    readDelay(line, e->delay);
    mEvents.push_back(e);
    return true;
}

void EventManager::event(int cause, Entity* entity)
{
    // Only these two causes are raised without an entity; a null entity
    // for any other cause has no name to match.
    const bool anySource = cause == ON_FIRST_LAUNCH || cause == ON_HUMANS_GONE;
    if (!entity && !anySource)
        return;
    const std::string name = entity ? entity->getName() : std::string();

    // Queueing never touches mEvents, so indexing it here is safe.
    for (size_t i = 0; i < mEvents.size(); ++i)
    {
        Event* e = mEvents[i].get();
        if (e->cause != cause)
            continue;
        if (anySource)
        {
            queueAction(e);
            continue;
        }
        if (!contains(e->sources, name))
            continue;
        // For on_destroy_all every source name must be gone: with sources {a b}, losing the last a
        // while a b remains queues nothing.
        if (cause == ON_DESTROY_ALL && gGame)
        {
            bool left = false;
            for (const std::string& source : e->sources)
                left = left || gGame->isThereAnEntityWithName(source);
            if (left)
                continue;
        }
        queueAction(e);
    }

    // When no entity with the destroyed name is left, the same entity raises on_destroy_all; that
    // call goes no deeper, since its cause is not on_destroy.
    if (cause == ON_DESTROY && gGame && !gGame->isThereAnEntityWithName(name))
        event(ON_DESTROY_ALL, entity);
}

void EventManager::queueAction(Event* event)
{
    if (!event)
        return;
    // Grows by ten fresh Events only when every slot is busy: with 10 slots and 10 pending, the
    // pool becomes 20.
    if (mPendingCount >= mPending.size())
    {
        for (int i = 0; i < 10; ++i)
            mPending.push_back(new Event);
    }
    // The slot is overwritten in place, field by field, replacing whatever an earlier action left
    // in it.
    copyEvent(*event, *mPending[mPendingCount]);
    ++mPendingCount;
}

void EventManager::update()
{
    // Only the current difficulty's delay is counted down; the other three keep their values.
    const int d = currentDifficulty();
    for (unsigned i = 0; i < mPendingCount; ++i)
        mPending[i]->delay[d] -= gFrameTime;

    // doAction may queue more actions and so grow (and move) the pool:
    // only indexes are kept across it. New entries sit past the walk's
    // position until a swap brings them in, and then run when due.
    unsigned performed = 0;
    unsigned i = 0;
    while (i < mPendingCount)
    {
        if (mPending[i]->delay[d] > 0.0f)
        {
            ++i;
            continue;
        }
        if (performed >= kMaxActionsPerUpdate)
        {
            std::cout << "EventManager::update - more than " << kMaxActionsPerUpdate
                      << " actions in one frame; the rest wait for the next frame." << std::endl;
            return;
        }
        // The slot stays waiting while its action runs, so that actions
        // queued meanwhile cannot be written into it.
        osg::ref_ptr<Event> due = mPending[i];
        doAction(due.get());
        ++performed;
        // The finished slot swaps with the last waiting one and leaves the waiting range for
        // reuse. i stays put, so the entry swapped in is tested next, and pending order is not
        // kept.
        --mPendingCount;
        mPending[i].swap(mPending[mPendingCount]);
    }
}

void EventManager::doAction(Event* event)
{
    if (!event)
        return;
    // Light, sound and message actions return inside the switch; only the entity actions reach the
    // loop over target names.
    switch (event->action)
    {
    case COLOR:
        if (gGame)
            gGame->setDirectionalLightColor(event->light, event->color, event->time);
        return;
    case FLICKER:
        if (gGame)
            gGame->setDirectionalLightFlicker(event->light, event->flicker[0], event->flicker[1]);
        return;
    case PLAY:
        if (gSoundManager && event->sound)
            gSoundManager->playWithNoSpatialization(event->sound, 0.4f, 0.0f);
        return;
    case MESSAGE:
        if (gGUI)
            gGUI->message(event->message);
        return;
    case ACTIVATE:
    case DEACTIVATE:
    case REMOVE:
    case ON:
    case OFF:
    case TOGGLE:
    case KEY:
        break;
    default:
        // "reset" is accepted in level files but does nothing: resetting a
        // live entity would clear its state while it stays in the world.
        return;
    }
    if (!gGame)
        return;

    for (const std::string& name : event->targets)
    {
        for (Entity* e : gGame->getEntities(name))
        {
            switch (event->action)
            {
            case ACTIVATE: e->activate(); break;
            case DEACTIVATE: e->deactivate(); break;
            case REMOVE: gGame->removeEntity(e); break;
            case ON: e->on(); break;
            case OFF: e->off(); break;
            case TOGGLE: e->toggle(); break;
            case KEY:
                // The type check is what makes the static_cast below valid; other entities ignore
                // key actions.
                if (e->getType() == Asset::OBSTACLE)
                {
                    Obstacle* obstacle = static_cast<Obstacle*>(e);
                    // A negative key wraps to a huge index, which goToKey ignores.
                    obstacle->goToKey(static_cast<unsigned int>(event->key));
                    obstacle->on();
                }
                break;
            default: break;
            }
        }
    }
}

void EventManager::doAction(int action, std::vector<std::string>& targets)
{
    // A throwaway Event runs at once, bypassing the pool and its delays; fields other than action
    // and targets keep their defaults.
    osg::ref_ptr<Event> e = new Event;
    e->action = action;
    e->targets = targets;
    doAction(e.get());
}

void EventManager::clear()
{
    // The pool's Events stay allocated; with the count at zero, every slot is free for the next
    // level.
    mEvents.clear();
    mPendingCount = 0;
}
