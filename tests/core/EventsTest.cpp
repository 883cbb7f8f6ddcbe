/*
 * Tests how `dispatchEvent` routes SDL events according to the GUI mode. A `FakeTargets` recorder
 * is installed as the event target, and the test reads back where each event went. As these tests
 * use them, mode 3 is play and Escape or focus loss switches to 4; modes 2, 4 and 5 take menu
 * input, and 0 and 1 take none. Letter keys advance per-code counters in `mCheatCount` until a
 * code in `mCheatCode` is complete and `cheat` fires. The file also checks that `processEvents`
 * polls held input only while play continues, and that `resize` and the toggles change the window
 * globals.
 */
#include "core/Events.h"
#include "core/Globals.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Records where the dispatch sent each event.
struct FakeTargets : EventTargets
{
    // Starts in mode 3, play, so key events in tests that don't set a mode reach the cheat and
    // input paths.
    int mode = 3;
    // Records each mode change the dispatch asks for, so a test can see that a pause was
    // requested.
    std::vector<int> modes;
    std::vector<Uint32> gui, input, devices;
    int states = 0, fps = 0, fullscreen = 0, unlocks = 0;
    std::vector<std::pair<int, int>> resizes;
    std::vector<cheat_t> cheats;

    int guiMode() override { return mode; }
    void setGUIMode(int m) override
    {
        mode = m;
        modes.push_back(m);
    }
    void guiProcessEvent(SDL_Event& e) override { gui.push_back(e.type); }
    void inputProcessEvent(SDL_Event& e) override { input.push_back(e.type); }
    void inputProcessDeviceEvent(SDL_Event& e) override { devices.push_back(e.type); }
    void inputProcessState() override { ++states; }
    void resize(int w, int h) override { resizes.emplace_back(w, h); }
    void toggleFPS() override { ++fps; }
    void toggleFullscreen() override { ++fullscreen; }
    void unlockAllLevels() override { ++unlocks; }
    void cheat(cheat_t id) override { cheats.push_back(id); }
};

// `SDL_zero` clears every field the dispatch might read; `type` passes characters straight in as
// keycodes, which works because SDL letter keycodes equal the lowercase ASCII letters.
SDL_Event key(SDL_Keycode sym, Uint16 mod = KMOD_NONE)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event window(Uint8 event, int w = 0, int h = 0)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.data1 = w;
    e.window.data2 = h;
    return e;
}

class EventsTest : public ::testing::Test
{
protected:
    // Installs the recorder and registers the cheat codes before each test, since the tests read
    // and change `mCheatCode` and `mCheatCount`.
    void SetUp() override
    {
        setEventTargets(&targets);
        registerCheatCodes();
        gQuit = false;
    }
    void TearDown() override
    {
        // Detaches the recorder and restores the globals that dispatch can change, so no test sees
        // another test's state.
        setEventTargets(nullptr);
        gQuit = false;
        gVisible = true;
    }
    void type(const std::string& letters, Uint16 mod = KMOD_NONE)
    {
        for (char c : letters)
        {
            // Each character becomes a separate key-down event carrying the same modifier.
            SDL_Event e = key(static_cast<SDL_Keycode>(c), mod);
            dispatchEvent(e);
        }
    }

    FakeTargets targets;
};
} // namespace

TEST_F(EventsTest, CheatCodesFireWhilePlaying)
{
    type("vexplumb");
    type("torqwidge");
    type("jaspirk");
    ASSERT_EQ(targets.cheats.size(), 3u);
    EXPECT_EQ(targets.cheats[0], CHEAT_HEALTH);
    EXPECT_EQ(targets.cheats[1], CHEAT_FULL_AMMO);
    EXPECT_EQ(targets.cheats[2], CHEAT_COLLIDE);
    // Shift gives the same key codes.
    type("jaspirk", KMOD_LSHIFT);
    EXPECT_EQ(targets.cheats.size(), 4u);
    // No code unlocks all levels.
    EXPECT_EQ(targets.unlocks, 0);
}

TEST_F(EventsTest, CheatProgressResetsOnAWrongLetter)
{
    // An extra letter in the middle resets that code's progress, so the remaining letters do not
    // complete it.
    type("vexpalumb");
    type("vexpqlumb");
    EXPECT_TRUE(targets.cheats.empty());
    // A doubled first letter resets instead of starting again.
    type("vvexplumb");
    EXPECT_TRUE(targets.cheats.empty());
    // Keys other than letters leave the progress alone.
    type("vexp");
    SDL_Event f1 = key(SDLK_F1);
    // F1 is not a letter, so progress through "vexp" survives it and "lumb" completes the code.
    dispatchEvent(f1);
    type("lumb");
    EXPECT_EQ(targets.cheats.size(), 1u);
}

TEST_F(EventsTest, CheatTypedInTheMenusIsUsedUpWithoutEffect)
{
    targets.mode = 2;
    // Outside play the letters still move the counter to the end and clear it, but no cheat fires.
    type("vexplumb");
    EXPECT_TRUE(targets.cheats.empty());
    EXPECT_EQ(mCheatCount[0], 0);
    targets.mode = 3;
    type("vexplumb");
    EXPECT_EQ(targets.cheats.size(), 1u);
}

TEST_F(EventsTest, OneLetterAdvancesSeveralCodes)
{
    // Both codes now begin "vexp" and each has its own counter, so both reach 4; the z completes
    // only the second code and sends the first counter back to 0.
    mCheatCode[CHEAT_FULL_AMMO] = "vexpz";
    mCheatCount.assign(mCheatCode.size(), 0);
    type("vexp");
    EXPECT_EQ(mCheatCount[0], 4);
    EXPECT_EQ(mCheatCount[1], 4);
    type("z");
    ASSERT_EQ(targets.cheats.size(), 1u);
    EXPECT_EQ(targets.cheats[0], CHEAT_FULL_AMMO);
    EXPECT_EQ(mCheatCount[0], 0);
}

TEST_F(EventsTest, EscapeAndFocusLossPausePlay)
{
    SDL_Event esc = key(SDLK_ESCAPE);
    // Escape in play asks for mode 4 and is passed to neither the input side nor the GUI.
    dispatchEvent(esc);
    EXPECT_EQ(targets.modes, std::vector<int>{4});
    EXPECT_TRUE(targets.input.empty());
    EXPECT_TRUE(targets.gui.empty());
    // In the menus Escape belongs to the GUI.
    for (int mode : {2, 4, 5})
    {
        targets.mode = mode;
        dispatchEvent(esc);
    }
    EXPECT_EQ(targets.gui.size(), 3u);
    EXPECT_EQ(targets.modes.size(), 1u);

    // Focus loss pauses and still reaches the input manager.
    targets.mode = 3;
    SDL_Event lost = window(SDL_WINDOWEVENT_FOCUS_LOST);
    // Focus loss in play also switches to mode 4, and the window event is still forwarded to
    // input.
    dispatchEvent(lost);
    EXPECT_EQ(targets.mode, 4);
    EXPECT_EQ(targets.input, std::vector<Uint32>{SDL_WINDOWEVENT});
}

TEST_F(EventsTest, HotKeysInEveryModeThatTakesInput)
{
    // F1 toggles the FPS display, Alt+Return toggles fullscreen and Alt+F4 sets `gQuit`; either
    // Alt key works, and none of these reach the GUI or input.
    SDL_Event f1 = key(SDLK_F1), altEnter = key(SDLK_RETURN, KMOD_RALT), altF4 = key(SDLK_F4, KMOD_LALT);
    SDL_Event enter = key(SDLK_RETURN), f4 = key(SDLK_F4);
    for (int mode : {2, 3, 4, 5})
    {
        targets.mode = mode;
        dispatchEvent(f1);
        dispatchEvent(altEnter);
        dispatchEvent(altF4);
        EXPECT_TRUE(gQuit) << mode;
        gQuit = false;
    }
    EXPECT_EQ(targets.fps, 4);
    EXPECT_EQ(targets.fullscreen, 4);
    EXPECT_TRUE(targets.input.empty());
    EXPECT_TRUE(targets.gui.empty());
    // Without Alt they are ordinary keys.
    targets.mode = 3;
    dispatchEvent(enter);
    dispatchEvent(f4);
    EXPECT_EQ(targets.input.size(), 2u);
    EXPECT_FALSE(gQuit);
    // Loading and exiting take no input at all.
    for (int mode : {0, 1})
    {
        targets.mode = mode;
        dispatchEvent(altF4);
        dispatchEvent(f1);
    }
    EXPECT_FALSE(gQuit);
    EXPECT_EQ(targets.fps, 4);
}

TEST_F(EventsTest, QuitAndWindowEventsInEveryMode)
{
    // `SDL_QUIT` sets `gQuit` even in mode 0, where nothing else is taken; in mode 2 it is also
    // passed on to the GUI.
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    targets.mode = 0;
    dispatchEvent(quit);
    EXPECT_TRUE(gQuit);
    gQuit = false;
    targets.mode = 2;
    dispatchEvent(quit);
    EXPECT_TRUE(gQuit);
    EXPECT_EQ(targets.gui, std::vector<Uint32>{SDL_QUIT}); // still dispatched

    targets.mode = 1;
    // Hidden and shown set `gVisible`, and a resize passes `data1` and `data2` to the target's
    // `resize`; all of this works in mode 1.
    SDL_Event hidden = window(SDL_WINDOWEVENT_HIDDEN), shown = window(SDL_WINDOWEVENT_SHOWN);
    SDL_Event resized = window(SDL_WINDOWEVENT_RESIZED, 800, 600);
    dispatchEvent(hidden);
    EXPECT_FALSE(gVisible);
    dispatchEvent(shown);
    EXPECT_TRUE(gVisible);
    dispatchEvent(resized);
    ASSERT_EQ(targets.resizes.size(), 1u);
    EXPECT_EQ(targets.resizes[0], std::make_pair(800, 600));
}

TEST_F(EventsTest, ControllersComeAndGoInAnyMode)
{
    SDL_Event added;
    SDL_zero(added);
    added.type = SDL_JOYDEVICEADDED;
    SDL_Event removed = added;
    removed.type = SDL_JOYDEVICEREMOVED;
    // Device add and remove events reach the device handler in every mode: 3 modes × 2 events = 6.
    for (int mode : {0, 2, 3})
    {
        targets.mode = mode;
        dispatchEvent(added);
        dispatchEvent(removed);
    }
    EXPECT_EQ(targets.devices.size(), 6u);
}

TEST_F(EventsTest, HeldStateIsPolledOnlyWhilePlaying)
{
    // `processEvents` drains the real SDL queue, so the events subsystem must be running. Escape
    // switches the fake to mode 4 before polling, and held state is polled only when the mode is
    // still 3 after the events.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    SDL_Event esc = key(SDLK_ESCAPE);
    SDL_PushEvent(&esc);
    targets.mode = 3;
    processEvents(); // Escape pauses: no polling in the same frame
    EXPECT_EQ(targets.states, 0);
    // Mode is set back to 3 because the fake's `setGUIMode` left it at 4.
    targets.mode = 3;
    processEvents(); // no event at all: still polled
    EXPECT_EQ(targets.states, 1);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(Resize, FullscreenKeepsTheWindowedSizeAndZeroIsIgnored)
{
    gWinW = 1024;
    gWinH = 768;
    gFullscreen = true;
    // While fullscreen, a resize leaves the windowed size alone.
    resize(640, 480);
    EXPECT_EQ(gWinW, 1024);
    EXPECT_EQ(gWinH, 768);
    gFullscreen = false;
    resize(640, 480);
    EXPECT_EQ(gWinW, 640);
    EXPECT_EQ(gWinH, 480);
    // A minimised window may report no size at all.
    resize(0, 0);
    resize(800, 0);
    EXPECT_EQ(gWinW, 640);
    EXPECT_EQ(gWinH, 480);
    // Toggling fullscreen flips the flag and keeps the stored windowed size.
    toggleFullscreen();
    EXPECT_TRUE(gFullscreen);
    EXPECT_EQ(gWinW, 640);
    gFullscreen = false;
    gWinW = 1024;
    gWinH = 768;
    // The FPS flag is saved and restored so the toggle does not leak into other tests.
    const bool fps = gShowFPS;
    toggleFPS();
    EXPECT_NE(gShowFPS, fps);
    gShowFPS = fps;
}
