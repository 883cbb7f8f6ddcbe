// Level events: the event-line grammar, each cause and action, the delays
// per difficulty, cascades within one update and the pending pool.
#include "core/Supplier.h"
#include "world/LevelTestSupport.h"
#include "world/Obstacle.h"

namespace
{
// An entity that counts what level actions do to it.
class SwitchEntity : public TestEntity
{
public:
    // The asset kind NONE is passed up, so the entity is built with no model of its own.
    SwitchEntity() : TestEntity(Asset::NONE) {}
    void on() override { ++mOn; }
    void off() override { ++mOff; }
    void toggle() override { ++mToggle; }
    // One counter per kind of action, so a test can check how many times each action reached this
    // entity.
    int mOn = 0, mOff = 0, mToggle = 0;
};

// The returned ref_ptr keeps the entity alive after the game removes it, so its counters can still
// be checked.
osg::ref_ptr<SwitchEntity> addSwitch(const std::string& name, bool active = true)
{
    osg::ref_ptr<SwitchEntity> e = new SwitchEntity;
    e->setName(name);
    gGame->addEntity(e.get());
    if (!active)
        gGame->deactivateEntity(e.get());
    return e;
}

// The line is wrapped in a stream because readEvent reads from one; a false result means the line
// was rejected.
bool read(const std::string& line)
{
    std::stringstream in(line);
    return gEventManager->readEvent(in);
}

const EventManager::Event& lastEvent()
{
    // Call this only after a successful read: back() on an empty event list is undefined.
    return *gEventManager->getEvents().back();
}

// Runs frames of 1/60 s until the time has passed.
void runFor(float seconds)
{
    // The time is rounded to the nearest whole frame, for example 1.5 s gives 90.5, truncated to
    // 90 frames.
    for (int frames = static_cast<int>(seconds * 60.0f + 0.5f); frames > 0; --frames)
        gGame->update();
}
} // namespace

TEST_F(LevelTest, EventLinesReadTheirDelaysInThreeForms)
{
    ASSERT_TRUE(read("on_touch {a b} on {c d}"));
    EXPECT_EQ(EventManager::ON_TOUCH, lastEvent().cause);
    EXPECT_EQ(EventManager::ON, lastEvent().action);
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), lastEvent().sources);
    EXPECT_EQ((std::vector<std::string>{"c", "d"}), lastEvent().targets);
    // A line with no delay at all is expected to leave every difficulty's delay at zero; index 2
    // is checked here.
    EXPECT_FLOAT_EQ(0.0f, lastEvent().delay[2]);

    // A single bare number is read as milliseconds and stored in seconds for every difficulty: 500
    // gives 0.5.
    ASSERT_TRUE(read("on_destroy {gate_guard} off {gate} 500"));
    for (float d : lastEvent().delay)
        EXPECT_FLOAT_EQ(0.5f, d);
    ASSERT_TRUE(read("on_destroy {g} off {gate} {750}"));
    for (float d : lastEvent().delay)
        EXPECT_FLOAT_EQ(0.75f, d);
    // A braced list of two values is expected to give its first value, 1000 ms, to every
    // difficulty.
    ASSERT_TRUE(read("on_destroy {g} off {gate} {1000 2000}"));
    for (float d : lastEvent().delay)
        EXPECT_FLOAT_EQ(1.0f, d);
    // The inner braces stay in the message text, and the four values give one delay per difficulty
    // index, 0 through 3.
    ASSERT_TRUE(read("on_touch {zone1} message {Watch {out} now} {0 500 1000 1500}"));
    EXPECT_EQ("Watch {out} now", lastEvent().message);
    EXPECT_FLOAT_EQ(0.0f, lastEvent().delay[0]);
    EXPECT_FLOAT_EQ(0.5f, lastEvent().delay[1]);
    EXPECT_FLOAT_EQ(1.5f, lastEvent().delay[3]);

    // Unlike the delays, the fade time stays in whole milliseconds; the three values after the
    // light index form the colour.
    ASSERT_TRUE(read("on_first_launch {} color 0 1 0.5 0.2 2000 {}"));
    EXPECT_EQ(osg::Vec3f(1.0f, 0.5f, 0.2f), lastEvent().color);
    EXPECT_EQ(2000, lastEvent().time);
    ASSERT_TRUE(read("on_click {b} flicker 1 0.3 4 {}"));
    EXPECT_EQ(1, lastEvent().light);
    EXPECT_FLOAT_EQ(4.0f, lastEvent().flicker[1]);
    // The number after "key" is stored as the key, and the braced names are the targets.
    ASSERT_TRUE(read("on_click {b} key 2 {door}"));
    EXPECT_EQ(2, lastEvent().key);
    // An unknown sound name does not reject the line; the event simply holds no sound.
    ASSERT_TRUE(read("on_click {b} play {no_such_sound}"));
    EXPECT_EQ(nullptr, lastEvent().sound);
}

TEST_F(LevelTest, RejectedEventLinesLogWhyAndAddNothing)
{
    // Each bad line pairs with the exact message it must log once; the last check proves no
    // rejected line left an event behind.
    const struct
    {
        const char* line;
        const char* message;
    } cases[] = {
        {"on_poke {a} on {b}", "EventManager::readEvent - No cause specified."},
        {"", "EventManager::readEvent - No cause specified."},
        {"on_touch {a} explode {b}", "EventManager::readEvent - No action specified."},
        {"on_touch {a} key {door}", "EventManager::readEvent - No key specified."},
        {"on_touch {a} color 0 1 1 {}", "EventManager::readEvent - Color and time (ms) not properly specified."},
        {"on_touch {a} flicker 0 x 1 {}", "EventManager::readEvent - Flicker not properly specified."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        // A fresh capture for each case, so the count covers only this line's message.
        CaptureLog log;
        EXPECT_FALSE(read(c.line));
        EXPECT_EQ(1, log.count(c.message));
    }
    EXPECT_TRUE(gEventManager->getEvents().empty());
}

TEST_F(LevelTest, EntityActionsReachEveryEntityOfEachTargetName)
{
    osg::ref_ptr<SwitchEntity> a1 = addSwitch("a"), a2 = addSwitch("a"), b = addSwitch("b", false);
    // The active and inactive groups are checked here only after an update, so one update runs
    // before any action is sent.
    gGame->update();
    // doAction is called directly, with the targets split on whitespace, so no cause, source or
    // delay is involved.
    auto act = [](const std::string& action, const std::string& targets) {
        std::vector<std::string> names;
        std::istringstream words(targets);
        for (std::string w; words >> w;)
            names.push_back(w);
        gEventManager->doAction(EventManager::actionCode(action), names);
    };
    act("on", "a b");
    act("off", "a");
    // The name "nobody" matches no entity and must be harmless. b is inactive and still gets the
    // toggle, as it got the "on" before.
    act("toggle", "b nobody");
    EXPECT_EQ(1, a1->mOn);
    EXPECT_EQ(1, a2->mOn);
    EXPECT_EQ(1, b->mOn);
    EXPECT_EQ(1, a2->mOff);
    // The "off" named only "a", so the inactive b is untouched.
    EXPECT_EQ(0, b->mOff);
    EXPECT_EQ(1, b->mToggle);
    // Neither reset nor key changes the "on" count of a plain entity.
    act("reset", "a");
    act("key", "a");
    EXPECT_EQ(1, a1->mOn);  // key does nothing to what is not an obstacle

    act("activate", "b");
    act("deactivate", "a");
    gGame->update();
    EXPECT_TRUE(gGame->getActiveGroup()->containsNode(b.get()));
    EXPECT_TRUE(gGame->getInactiveGroup()->containsNode(a1.get()));
    // Both entities named "a" go, so no entity of that name is left after the update.
    act("remove", "a");
    gGame->update();
    EXPECT_FALSE(gGame->isThereAnEntityWithName("a"));
}

TEST_F(LevelTest, KeySendsAnObstacleToItsKeyAndStartsIt)
{
    // mKeys gets three entries so that key 2 is a valid index, and the door starts paused so that
    // unpausing can be seen.
    Obstacle* door = static_cast<Obstacle*>(Supplier::instance()->get(Asset::OBSTACLE));
    door->setName("door");
    door->mKeys.resize(3);
    door->mPaused = true;
    gGame->addEntity(door);
    ASSERT_TRUE(read("on_click {button} key 2 {door}"));
    // The second event has key -1 and a 100 ms delay, so it runs after the first.
    ASSERT_TRUE(read("on_click {button} key -1 {door} 100"));
    osg::ref_ptr<SwitchEntity> button = addSwitch("button");
    // One click raises both events; the delay-zero one runs in this first update.
    gEventManager->event(EventManager::ON_CLICK, button.get());
    gEventManager->update();
    EXPECT_EQ(2u, door->mIndex);
    EXPECT_FALSE(door->mPaused);
    // A negative key is no key: the obstacle stays where it was sent.
    for (int f = 0; f < 12; ++f)
        gEventManager->update();
    // By now the delayed -1 key has run, since nothing is pending, and the door's index is still
    // 2.
    EXPECT_EQ(0u, gEventManager->getPendingCount());
    EXPECT_EQ(2u, door->mIndex);
}

TEST_F(LevelTest, SceneActionsSetLightsSoundsAndTheMessageLine)
{
    // Light 1 gets red with no fade. Light 0 gets blue with a 1000 ms fade. The flicker is set on
    // light 0.
    ASSERT_TRUE(read("on_first_launch {} color 1 1 0 0 0 {}"));
    ASSERT_TRUE(read("on_first_launch {} color 0 0 0 1 1000 {}"));
    ASSERT_TRUE(read("on_first_launch {} flicker 0 0.5 2 {}"));
    ASSERT_TRUE(read("on_first_launch {} message {Hello there}"));
    ASSERT_TRUE(read("on_first_launch {} play {door_move}"));
    // All five events share one cause, so a single raise and one update run them all.
    gEventManager->event(EventManager::ON_FIRST_LAUNCH, nullptr);
    gEventManager->update();
    osg::Vec3f dir, color;
    // A fade of 0 ms is no fade: the colour is there at once.
    gGame->getDirectionalLight(1, dir, color);
    EXPECT_EQ(osg::Vec3f(1, 0, 0), color);
    // Only the event manager was updated, so light 0's fade still has its full 1000 ms to go.
    EXPECT_EQ(1000, gGame->mDirLight[0].fadeRemaining);
    EXPECT_FLOAT_EQ(0.5f, gGame->mDirLight[0].flickerAmount);
    EXPECT_EQ("Hello there", gGUI->getMessage());
}

TEST_F(LevelTest, DelaysFollowTheDifficultyAndRunWhenTheyReachZero)
{
    // Delays of 0, 500, 1000 and 1500 ms for difficulties 0 to 3 are d * 30 frames: 0, 30, 60 and
    // 90.
    ASSERT_TRUE(read("on_touch {zone} on {t} {0 500 1000 1500}"));
    osg::ref_ptr<SwitchEntity> zone = addSwitch("zone"), t = addSwitch("t");
    for (int d = 0; d < 4; ++d)
    {
        SCOPED_TRACE(d);
        gGame->mDifficulty = d;
        // The counter is reset for each difficulty, so each pass checks only its own run.
        t->mOn = 0;
        gEventManager->event(EventManager::ON_TOUCH, zone.get());
        const int frames = d * 30;  // the delay in frames of 1/60 s
        // For difficulty 0 this loop runs no frames, so the check that follows proves that raising
        // alone runs nothing.
        for (int f = 0; f < frames - 1; ++f)
            gGame->update();
        EXPECT_EQ(0, t->mOn) << "not before the delay is used up";
        // The frame that uses the delay up (give or take rounding) runs it.
        gGame->update();
        gGame->update();
        EXPECT_EQ(1, t->mOn);
    }
}

TEST_F(LevelTest, ADelayZeroEventRaisedDuringTheEntityUpdatesRunsInTheSameFrame)
{
    ASSERT_TRUE(read("on_shoot {target} off {lamp}"));
    osg::ref_ptr<SwitchEntity> lamp = addSwitch("lamp");
    osg::ref_ptr<SwitchEntity> target = addSwitch("target");
    // The entity's own update hook raises ON_SHOOT, so the event is queued partway through the
    // game's update.
    target->mOnUpdate = [](TestEntity* self) { gEventManager->event(EventManager::ON_SHOOT, self); };
    gGame->update();
    // A single update is enough, so pending events are handled after the entity updates of the
    // same frame.
    EXPECT_EQ(1, lamp->mOff);
}

TEST_F(LevelTest, OnDestroyAllFiresWhenTheLastEntityOfItsNamesGoes)
{
    // on_destroy fires for each entity named "a"; on_destroy_all fires only when the last of all
    // its names has gone.
    ASSERT_TRUE(read("on_destroy {a} on {counter}"));
    ASSERT_TRUE(read("on_destroy_all {a} toggle {counter}"));
    ASSERT_TRUE(read("on_destroy_all {a b} off {counter}"));
    osg::ref_ptr<SwitchEntity> counter = addSwitch("counter");
    osg::ref_ptr<SwitchEntity> a1 = addSwitch("a"), a2 = addSwitch("a"), b = addSwitch("b");

    gGame->removeEntity(a1.get());
    gGame->update();
    // After the first "a" goes, on_destroy has fired once, and on_destroy_all has not, since
    // another "a" is left.
    EXPECT_EQ(1, counter->mOn);
    EXPECT_EQ(0, counter->mToggle);
    gGame->removeEntity(a2.get());
    gGame->update();
    EXPECT_EQ(2, counter->mOn);
    EXPECT_EQ(1, counter->mToggle);
    EXPECT_EQ(0, counter->mOff) << "b is still there";
    gGame->removeEntity(b.get());
    gGame->update();
    EXPECT_EQ(1, counter->mOff);
}

TEST_F(LevelTest, FirstLaunchAndHumansGoneIgnoreSourcesOthersNeedAnEntity)
{
    // These two causes are raised with a null source and still fire, whatever their source list
    // names.
    ASSERT_TRUE(read("on_first_launch {whatever} on {t}"));
    ASSERT_TRUE(read("on_humans_gone {nobody} toggle {t}"));
    ASSERT_TRUE(read("on_touch {} off {t}"));
    osg::ref_ptr<SwitchEntity> t = addSwitch("t");
    gEventManager->event(EventManager::ON_FIRST_LAUNCH, nullptr);
    gEventManager->event(EventManager::ON_HUMANS_GONE, nullptr);
    // on_touch raised with a null source is expected not to fire, so t's off count stays zero.
    gEventManager->event(EventManager::ON_TOUCH, nullptr);
    gGame->update();
    EXPECT_EQ(1, t->mOn);
    EXPECT_EQ(1, t->mToggle);
    EXPECT_EQ(0, t->mOff);
}

TEST_F(LevelTest, RemovingWallsThatRemoveEachOtherEnds)
{
    // Each wall's removal removes every wall, which raises on_destroy again. The chain must end
    // with nothing pending, and the counter at index 3 is expected to show two raises, one per
    // wall.
    ASSERT_TRUE(read("on_destroy {wall} remove {wall}"));
    osg::ref_ptr<SwitchEntity> w1 = addSwitch("wall"), w2 = addSwitch("wall");
    gGame->removeEntity(w1.get());
    gGame->update();
    EXPECT_FALSE(gGame->isThereAnEntityWithName("wall"));
    EXPECT_EQ(0u, gEventManager->getPendingCount());
    EXPECT_EQ(2u, gGame->mStats.eventsRaised[3]);
}

TEST_F(LevelTest, ManyOverlappingEventsEachFireOnceWithTheirOwnTargets)
{
    const int n = 50;
    std::vector<osg::ref_ptr<SwitchEntity>> targets;
    std::vector<osg::ref_ptr<SwitchEntity>> sources;
    for (int k = 0; k < n; ++k)
    {
        const std::string id = std::to_string(k);
        // Delays run from 0 to 499 ms, for example k = 14 gives 518 % 500 = 18; all of them end
        // within the one-second run below.
        ASSERT_TRUE(read("on_shoot {s" + id + "} on {t" + id + "} " + std::to_string((k * 37) % 500)));
        targets.push_back(addSwitch("t" + id));
        sources.push_back(addSwitch("s" + id));
    }
    // Raised in a shuffled order over several frames, so that waiting
    // entries are moved about while others are queued.
    for (int k = 0; k < n; ++k)
    {
        // Since 7 and 50 share no factor, (k * 7) % 50 visits each source exactly once: k = 1
        // gives 7, k = 8 gives 6.
        gEventManager->event(EventManager::ON_SHOOT, sources[(k * 7) % n].get());
        // Updates come at k = 0, 5, ..., 45, ten in all, between the raises.
        if (k % 5 == 0)
            gGame->update();
    }
    runFor(1.0f);
    for (int k = 0; k < n; ++k)
        EXPECT_EQ(1, targets[k]->mOn) << "t" << k;
    EXPECT_EQ(0u, gEventManager->getPendingCount());
}

TEST_F(LevelTest, ARunawayScriptIsCutOffPerFrameAndGoesOnNextFrame)
{
    ASSERT_TRUE(read("on_shoot {s} on {t}"));
    osg::ref_ptr<SwitchEntity> s = addSwitch("s"), t = addSwitch("t");
    // Five more raises than the per-update cap, all with no delay.
    for (unsigned k = 0; k < EventManager::kMaxActionsPerUpdate + 5; ++k)
        gEventManager->event(EventManager::ON_SHOOT, s.get());
    CaptureLog log;
    gEventManager->update();
    // One update runs exactly the cap, keeps the other five pending and logs the cut-off once.
    EXPECT_EQ(static_cast<int>(EventManager::kMaxActionsPerUpdate), t->mOn);
    EXPECT_EQ(5u, gEventManager->getPendingCount());
    EXPECT_EQ(1, log.count("EventManager::update - more than"));
    gEventManager->update();
    // The next update runs the five left over.
    EXPECT_EQ(static_cast<int>(EventManager::kMaxActionsPerUpdate) + 5, t->mOn);
}

TEST_F(LevelTest, ClearDropsEventsAndWaitingActions)
{
    // The 1000 ms delay keeps the action waiting long enough for clear to drop it.
    ASSERT_TRUE(read("on_touch {z} on {t} 1000"));
    osg::ref_ptr<SwitchEntity> z = addSwitch("z"), t = addSwitch("t");
    gEventManager->event(EventManager::ON_TOUCH, z.get());
    gEventManager->clear();
    // The run passes the delay by half a second, so an action that had survived the clear would
    // show in the count.
    runFor(1.5f);
    EXPECT_EQ(0, t->mOn);
    EXPECT_TRUE(gEventManager->getEvents().empty());
}
