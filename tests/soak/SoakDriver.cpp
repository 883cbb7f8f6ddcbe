/*
 * Drives the running game with synthetic keyboard, mouse, controller and window input for a soak
 * run, and counts what it reaches. Each frame beforeFrame feeds mInput, notes screens and game
 * starts, then polls the front of a queue of named steps with that step's frame count until it
 * returns true. A step that uses up its frame budget or sets mGiveUp empties the queue and sends
 * the driver back to the main menu. When the queue is empty, planNext queues a new plan: usually a
 * new game for a shuffled (level, players) pair not yet started, otherwise tutorial, settings,
 * controls, slot, window or controller activity. Once the end time has passed and a game has
 * started (or kFirstGameFrames have passed), the real Exit callback is restored and Exit is
 * pressed, with gQuit as the fallback.
 */
#include "SoakDriver.h"

#include <algorithm>
#include <cstdio>

#include "assets/Asset.h"
#include "core/Events.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "gui/Button.h"
#include "gui/Choice.h"
#include "gui/GUI.h"
#include "gui/TextInput.h"

namespace
{
// "Exit game" pressed during the soak only counts; the soak leaves through
// it once, at the end.
long gExitsRefused = 0;
// Put on the Exit button in setUp; it only counts presses, and the finishing sequence restores
// exitCb.
void refuseExitCb(Widget*, void*)
{
    ++gExitsRefused;
}

// The game keys of both default keyboard sets, and a few number keys.
const SDL_Keycode kGameKeys[] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT,  SDLK_RIGHT, SDLK_SPACE, SDLK_f, SDLK_d,
                                 SDLK_g,  SDLK_v,    SDLK_s,     SDLK_x,     SDLK_w,     SDLK_a, SDLK_j,
                                 SDLK_k,  SDLK_h,    SDLK_n,     SDLK_l,     SDLK_COMMA, SDLK_1, SDLK_2,
                                 SDLK_3,  SDLK_RETURN, SDLK_KP_ENTER, SDLK_LSHIFT, SDLK_LCTRL};
// The key count follows from the array, so keys can be added without updating it.
const int kNumGameKeys = sizeof(kGameKeys) / sizeof(kGameKeys[0]);

// The modes in which the driver works through widgets; mode 3 is handled as play elsewhere, with
// Escape and game keys.
bool inMenus(int mode)
{
    return mode == 2 || mode == 4 || mode == 5;
}

// Null-safe; a widget counts as present only while the GUI lists it among its selectable widgets.
bool onScreen(Widget* w)
{
    return w && gGUI->indexOfSelectable(w) >= 0;
}

// Globals are the fallback when no SDL window exists; both sides are clamped to 1, so pick(0, w -
// 1) keeps a valid range after a zero-size resize.
void windowSize(int& w, int& h)
{
    w = gWinW;
    h = gWinH;
    if (gWindow)
        SDL_GetWindowSize(gWindow, &w, &h);
    if (w < 1)
        w = 1;
    if (h < 1)
        h = 1;
}
} // namespace

// All random choices come from mRng, so a seed repeats the same decisions as long as the game
// answers the same way.
SoakDriver::SoakDriver(unsigned seed) : mRng(seed) {}

void SoakDriver::add(const std::string& name, int maxFrames, std::function<bool(int)> run)
{
    mSteps.push_back({name, maxFrames, std::move(run)});
}

void SoakDriver::beforeFrame(double seconds, double endSeconds)
{
    mInput.update();
    // Counts down the frames the window stays hidden and sends SHOWN on the frame it reaches zero;
    // at zero nothing happens.
    if (mHiddenFrames > 0 && --mHiddenFrames == 0)
        mInput.windowEvent(SDL_WINDOWEVENT_SHOWN);
    if (!gGUI)
        return;
    mStats.screens.insert(static_cast<int>(gGUI->getTopScreen()));
    // Fullscreen (by Alt+Return or the settings) is drawn at the screen's
    // size, which costs; a spell of it is enough.
    mFullscreenFrames = gFullscreen ? mFullscreenFrames + 1 : 0;
    // After 90 fullscreen frames Alt+Return leaves fullscreen, only in modes 2 to 5, while
    // mWaitingInput is negative and not during the finish.
    if (mFullscreenFrames > 90 && gGUI->mMode >= 2 && gGUI->mMode <= 5 && gGUI->mWaitingInput < 0 && !mFinishing)
    {
        mInput.tapKey(SDLK_RETURN, KMOD_LALT);
        ++mStats.fullscreenToggles;
        mFullscreenFrames = 0;
    }
    // Runs every frame, before setup, so no mode change into a game is missed.
    noteGameStarts();
    mStats.exitsRefused = gExitsRefused;

    if (!mSetUp)
    {
        // Setup waits until loading has finished and the GUI is in mode 2.
        if (!gLoadingFinished || gGUI->mMode != 2)
            return;
        setUp();
    }
    ++mFramesSetUp;
    // The run may end only after a game has started or kFirstGameFrames set-up frames have passed.
    const bool played = !mStats.games.empty() || mFramesSetUp >= kFirstGameFrames;
    // The finish drops all plans and held input, centres the sticks, unhides the window, then
    // queues: main menu, real Exit callback, Exit pressed, and a last step.
    if (!mFinishing && seconds >= endSeconds && played)
    {
        mFinishing = true;
        mSteps.clear();
        mStepFrame = 0;
        mInput.releaseAll();
        mJoysticks.centreAll();
        if (mHiddenFrames > 0)
        {
            mHiddenFrames = 0;
            mInput.windowEvent(SDL_WINDOWEVENT_SHOWN);
        }
        toMainMenu();
        add("restore Exit game", 1, [](int) {
            gGUI->mExitButton->mCallback = exitCb;
            return true;
        });
        activate([] { return gGUI->mExitButton.get(); });
        // The exit ends the frame loop; this step only runs if it did not.
        add("leave", 600, [](int) { return false; });
    }
    if (mSteps.empty())
    {
        if (mFinishing)
        {
            gQuit = true;
            return;
        }
        planNext();
    }

    Step& step = mSteps.front();
    // The step sees the count before the increment, 0 on its first call.
    const int frame = mStepFrame++;
    if (step.run(frame))
    {
        mSteps.pop_front();
        mStepFrame = 0;
    }
    else if (mGiveUp || mStepFrame >= step.maxFrames)
    {
        mGiveUp = false;
        ++mStats.navigationGiveUps;
        std::fprintf(stderr, "soak: gave up \"%s\" after %d frames (mode %d, screen %d)\n", step.name.c_str(),
                     mStepFrame, gGUI->mMode, static_cast<int>(gGUI->getTopScreen()));
        mSteps.clear();
        mStepFrame = 0;
        // While finishing, a failed step ends the run instead of planning again.
        if (mFinishing)
            gQuit = true;
        else
            toMainMenu();
    }
}

void SoakDriver::afterLoop()
{
    if (gGUI)
        mStats.screens.insert(static_cast<int>(gGUI->getTopScreen()));
}

void SoakDriver::setUp()
{
    mSetUp = true;
    // Every shipped level can be chosen on the new-game screen.
    gGUI->unlockAllLevels();
    gGUI->mExitButton->mCallback = refuseExitCb;
    // Each level is queued with 1 to 4 players, e.g. 10 levels give 40 pairs, shuffled by mRng.
    for (int level = 0; level < static_cast<int>(gAsset->mLevels.size()); ++level)
        for (int players = 1; players <= 4; ++players)
            mToCover.emplace_back(level, players);
    std::shuffle(mToCover.begin(), mToCover.end(), mRng);
    // One controller is plugged at setup.
    mJoysticks.plug(true);
}

void SoakDriver::noteGameStarts()
{
    const int mode = gGUI->mMode;
    // A start is a change from mode 2 or 5 into 3 or 4; mLastMode is updated before any early
    // return, so each change is seen once.
    const bool started = (mode == 3 || mode == 4) && (mLastMode == 2 || mLastMode == 5);
    mLastMode = mode;
    if (!started || !gLoadingFinished || !gGame)
        return;
    const int players = static_cast<int>(gGame->mNumPlayers);
    // Tutorial games are counted by player number and leave the level coverage list untouched.
    if (gGame->mTutorial)
    {
        ++mStats.games[{"tutorial", players}];
        return;
    }
    const int level = static_cast<int>(gGame->mLevelIndex);
    ++mStats.games[{gAsset->getLevelFileName(gGame->mLevelIndex), players}];
    // Stats are keyed by the level's file name, and every copy of the started pair leaves the
    // coverage list.
    mToCover.erase(std::remove(mToCover.begin(), mToCover.end(), std::make_pair(level, players)), mToCover.end());
}

// ---- plans

void SoakDriver::planNext()
{
    ++mStats.menuPlans;
    // A set repeat level replaces all other plans.
    if (mRepeatLevel >= 0)
    {
        planNewGame(mRepeatLevel, mRepeatPlayers);
        return;
    }
    // Uncovered pairs take precedence always while touring first, otherwise 85% of the time.
    if (!mToCover.empty() && (mTourFirst || chance(0.85)))
    {
        // Tried in turn; one that did not start comes round again later.
        const auto pair = mToCover.front();
        mToCover.pop_front();
        mToCover.push_back(pair);
        planNewGame(pair.first, pair.second);
        return;
    }
    // pick is inclusive: cases 0 to 7 get one chance in ten each, and the default, 8 or 9, two in
    // ten.
    switch (pick(0, 9))
    {
    case 0:
        planNewGame(pick(0, static_cast<int>(gAsset->mLevels.size()) - 1), pick(1, 4));
        break;
    case 1: // the tutorial
        toMainMenu();
        activate([] { return gGUI->mTutorialButton.get(); });
        play(pick(60, 360));
        planPauseAndLeave();
        break;
    case 2: // settings, sometimes the widescreen page, then OK or Cancel
        toMainMenu();
        activate([] { return gGUI->mSettingsButton.get(); });
        randomMenu(pick(30, 200));
        if (chance(0.3))
        {
            // The widescreen page has its own OK or Cancel, then the settings page gets one more.
            activate([] { return gGUI->mWidescreenButton.get(); });
            randomMenu(pick(20, 100));
            activate([this] { return chance(0.5) ? gGUI->mOKButton.get() : gGUI->mCancelButton.get(); });
        }
        activate([this] { return chance(0.5) ? gGUI->mOKButton.get() : gGUI->mCancelButton.get(); });
        break;
    case 3: // controls: a player's keyboard or controller page
    {
        // Controllers are plugged before entering controls, so controller pages can be reached.
        ensureSticks(pick(0, 3));
        toMainMenu();
        activate([] { return gGUI->mControlsButton.get(); });
        randomMenu(pick(10, 60));
        const int player = pick(0, 3);
        activate([player] { return gGUI->mConfigureButtons[player].get(); });
        randomMenu(pick(60, 300));
        if (chance(0.5))
            activate([this] { return chance(0.5) ? gGUI->mOKButton.get() : gGUI->mCancelButton.get(); });
        break;
    }
    case 4: // saved-game slots and pilot names
        toMainMenu();
        activate([] { return gGUI->mChangeSlotButton.get(); });
        randomMenu(pick(60, 240));
        activate([this] { return chance(0.5) ? gGUI->mOKButton.get() : gGUI->mCancelButton.get(); });
        break;
    case 5: // the saved game of the slot, when the main menu offered one
        // Without a saved game the Resume button is disabled, and random menu input is used
        // instead.
        if (!gGUI->mResumeButton->mEnabled)
        {
            randomMenu(pick(30, 120));
            break;
        }
        toMainMenu();
        activate([] { return gGUI->mResumeButton.get(); });
        play(pick(60, 360));
        planPauseAndLeave();
        break;
    case 6: // anything, anywhere
        randomMenu(pick(120, 600));
        break;
    case 7: // window and hot keys
        // Window events at frames 0, 20, ..., 100, F1 at frame 40 and Alt+Return at 60 half the
        // time; it ends at frame 100, within its 120-frame budget.
        add("window", 120, [this](int frame) {
            if (frame % 20 == 0)
                randomWindowEvent();
            if (frame == 40)
                mInput.tapKey(SDLK_F1);
            if (frame == 60 && chance(0.5))
            {
                mInput.tapKey(SDLK_RETURN, KMOD_LALT);
                ++mStats.fullscreenToggles;
            }
            return frame >= 100;
        });
        break;
    default: // controllers come and go
        // Every 25 frames a controller is unplugged or plugged, never beyond 5; menu noise in
        // between; it ends at frame 150.
        add("plug", 200, [this](int frame) {
            if (frame % 25 == 0)
            {
                if (mJoysticks.count() > 0 && chance(0.5))
                    mJoysticks.unplug(pick(0, mJoysticks.count() - 1));
                else if (mJoysticks.count() < 5)
                    mJoysticks.plug(chance(0.6));
            }
            if (chance(0.3))
                randomMenuEvent();
            return frame >= 150;
        });
        break;
    }
}

void SoakDriver::planNewGame(int level, int players)
{
    toMainMenu();
    ensureSticks(players - 1);
    activate([] { return gGUI->mNewGameButton.get(); });
    // The players choice is zero-based: players 1 to 4 become values 0 to 3.
    setChoice([] { return gGUI->mPlayersChoice.get(); }, players - 1);
    // The level choice lists the unlocked levels in order.
    add("level position", 1, [this, level](int) {
        int position = 0;
        // If the level is not in the list, the position equals the list's size, and the level
        // choice then gives up after 30 frames as out of range.
        for (const auto& unlocked : gGUI->mUnlockedLevels)
        {
            if (unlocked.first == level)
                break;
            ++position;
        }
        mLevelPosition = position;
        return true;
    });
    // -1 tells setChoice to use mLevelPosition instead of a fixed value.
    setChoice([] { return gGUI->mLevelChoice.get(); }, -1);
    setChoice([] { return gGUI->mDifficultyChoice.get(); }, pick(0, 3));
    if (players > 1)
        setChoice([] { return gGUI->mMultiplayerChoice.get(); }, pick(0, 1));
    activate([] { return gGUI->mStartGameButton.get(); });
    // Up to 600 frames are allowed for the game to reach mode 3.
    add("game running", 600, [](int) { return gGUI->mMode == 3; });
    // Repeat runs play 30 frames and go straight back, without the pause plan.
    if (mRepeatLevel >= 0)
    {
        play(30);
        toMainMenu();
        return;
    }
    // While touring uncovered pairs, games are kept short, 30 to 90 frames, instead of 60 to 360.
    play(mTourFirst && !mToCover.empty() ? pick(30, 90) : pick(60, 360));
    planPauseAndLeave();
}

void SoakDriver::planPauseAndLeave()
{
    // Taps Escape every 10 frames until the mode leaves 3; if the game ended or was already
    // paused, the step is done at once.
    add("pause", 100, [this](int frame) {
        if (gGUI->mMode != 3)
            return true; // ended by itself, or already paused
        if (frame % 10 == 0)
            mInput.tapKey(SDLK_ESCAPE);
        return false;
    });
    switch (pick(0, 3))
    {
    case 0: // settings over the paused game
        activate([] { return gGUI->mSettingsButton.get(); });
        randomMenu(pick(20, 120));
        activate([this] { return chance(0.5) ? gGUI->mOKButton.get() : gGUI->mCancelButton.get(); });
        break;
    case 1: // controls over the paused game
        activate([] { return gGUI->mControlsButton.get(); });
        randomMenu(pick(20, 120));
        break;
    case 2: // resume and play on a little
        activate([] { return gGUI->mPauseResumeButton.get(); });
        play(pick(60, 300));
        break;
    default:
        randomMenu(pick(10, 60));
        break;
    }
    // Abort (or the end screen's way back) to the main menu.
    toMainMenu();
}

// ---- steps

void SoakDriver::activate(std::function<Widget*()> widget)
{
    // For 20 frames a missing widget is tolerated while screens change; after that, leaving the
    // menus or losing the widget gives up.
    add("activate", 240, [widget, this](int frame) {
        Widget* w = widget();
        // Random input on the way may have left the screen for good.
        if (frame >= 20 && (!inMenus(gGUI->mMode) || !onScreen(w)))
            mGiveUp = true;
        // The onScreen check comes before w->mEnabled, so a null widget is never used; nothing is
        // pressed while mWaitingInput is set.
        if (!inMenus(gGUI->mMode) || !onScreen(w) || !w->mEnabled || gGUI->mWaitingInput >= 0)
            return false;
        if (gGUI->getSelectedWidget() == w)
        {
            mInput.tapKey(SDLK_RETURN);
            return true;
        }
        // One Tab per frame walks the focus until the widget is selected, then Return presses it.
        mInput.tapKey(SDLK_TAB);
        return false;
    });
}

void SoakDriver::setChoice(std::function<Widget*()> widget, int value)
{
    // The choice is found through dynamic_cast, so a widget that is not a Choice reads as absent
    // and leads to a give-up.
    add("choice", 300, [widget, value, this](int frame) {
        Choice* choice = dynamic_cast<Choice*>(widget());
        if (frame >= 20 && (!inMenus(gGUI->mMode) || !onScreen(choice)))
            mGiveUp = true;
        if (!inMenus(gGUI->mMode) || !onScreen(choice) || !choice->mEnabled)
            return false;
        const int wanted = value < 0 ? mLevelPosition : value;
        // A value beyond the offered strings waits 30 frames for the list to grow before giving
        // up.
        if (wanted >= choice->getNumStrings())
        {
            // Not offered (too few controllers, say).
            if (frame >= 30)
                mGiveUp = true;
            return false;
        }
        if (gGUI->getSelectedWidget() != choice)
        {
            mInput.tapKey(SDLK_TAB);
            return false;
        }
        if (choice->getValue() == wanted)
            return true;
        // One left or right tap per frame moves the value a step toward the wanted index.
        mInput.tapKey(choice->getValue() < wanted ? SDLK_RIGHT : SDLK_LEFT);
        return false;
    });
}

void SoakDriver::toMainMenu()
{
    // Acts only on every fourth frame so the GUI can react; the order matters: play, name entry,
    // input waiting, pause, end screens, text input, then Escape.
    add("to the main menu", 1800, [this](int frame) {
        const int mode = gGUI->mMode;
        const GUI::screen_t top = gGUI->getTopScreen();
        if (mode == 2 && top == GUI::SCREEN_MAIN_MENU && gGUI->mWaitingInput < 0)
            return true;
        if (frame % 4 != 0)
            return false;
        if (mode == 3)
        {
            mInput.tapKey(SDLK_ESCAPE);
            return false;
        }
        if (!inMenus(mode))
            return false;
        if (gGUI->mEnteringName)
        {
            mInput.tapKey(SDLK_RETURN);
            return false;
        }
        if (gGUI->mWaitingInput >= 0)
        {
            mInput.tapKey(SDLK_ESCAPE);
            return false;
        }
        Widget* target = nullptr;
        if (top == GUI::SCREEN_PAUSE)
            target = gGUI->mAbortButton.get();
        else if (top == GUI::SCREEN_END_OF_GAME || top == GUI::SCREEN_END_OF_TUTORIAL)
            target = gGUI->mMenuButton.get();
        if (target)
        {
            if (onScreen(target))
                mInput.tapKey(gGUI->getSelectedWidget() == target ? SDLK_RETURN : SDLK_TAB);
            return false;
        }
        // A name being typed keeps Escape; step off it first.
        if (dynamic_cast<TextInput*>(gGUI->getSelectedWidget()))
            mInput.tapKey(SDLK_TAB);
        else
            mInput.tapKey(SDLK_ESCAPE);
        return false;
    });
}

void SoakDriver::randomMenu(int frames)
{
    // The budget is frames + 1: with frames 30 the step runs 0 to 30 and returns true at 30, just
    // before the budget would end it.
    add("random", frames + 1, [frames, this](int frame) {
        const int mode = gGUI->mMode;
        // In menus a random event comes on half the frames; in play each frame may add play
        // events; other modes get nothing.
        if (inMenus(mode) && chance(0.5))
            randomMenuEvent();
        else if (mode == 3)
            randomPlayEvent();
        return frame >= frames;
    });
}

void SoakDriver::play(int frames)
{
    add("play", frames + 1, [frames, this](int frame) {
        const int mode = gGUI->mMode;
        // Mode 2 or 5 ends the step early.
        if (mode == 2 || mode == 5)
            return true; // over, or back in the menus
        if (mode == 4)
        {
            // Paused by a random key or a lost focus: play on.
            if (frame % 15 == 0 && gGUI->getTopScreen() == GUI::SCREEN_PAUSE)
                mInput.tapKey(SDLK_ESCAPE);
        }
        else if (mode == 3 && mRepeatLevel < 0)
        {
            randomPlayEvent();
        }
        return frame >= frames;
    });
}

void SoakDriver::ensureSticks(int n)
{
    add("controllers", 10, [n, this](int frame) {
        // Plugs until n are present or a plug fails; the step ends at frame 3, giving the game
        // three frames of events to notice them.
        while (mJoysticks.count() < n)
            if (!mJoysticks.plug(chance(0.7)))
                break;
        // The game hears of them with the next events.
        return frame >= 3;
    });
}

// ---- single events

void SoakDriver::randomMenuEvent()
{
    int w, h;
    windowSize(w, h);
    // With r from 0 to 99: 40 arrows, 10 Return, 5 Tab, 4 Escape, 1 Home, 1 End, 6 letters, 10
    // mouse moves, 6 button toggles, 5 controller inputs, single values for 88 to 93, and 6 game
    // keys.
    const int r = pick(0, 99);
    if (r < 40)
    {
        static const SDL_Keycode kArrows[] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT};
        mInput.tapKey(kArrows[pick(0, 3)]);
    }
    else if (r < 50)
        mInput.tapKey(SDLK_RETURN);
    else if (r < 55)
        mInput.tapKey(SDLK_TAB);
    else if (r < 59)
        mInput.tapKey(SDLK_ESCAPE);
    else if (r < 61)
        mInput.tapKey(r == 59 ? SDLK_HOME : SDLK_END);
    else if (r < 67)
    {
        // A letter as key and as text, as SDL gives a typed character.
        const char letter = static_cast<char>('a' + pick(0, 25));
        // A lowercase letter's SDL keycode is its character code, so 'a' + n gives a valid
        // keycode.
        mInput.tapKey(static_cast<SDL_Keycode>(letter));
        // Null-terminated, as the text event takes a C string.
        const char text[2] = {letter, 0};
        mInput.text(text);
    }
    else if (r < 77)
        mInput.mouseMotion(pick(0, w - 1), pick(0, h - 1), pick(-40, 40), pick(-40, 40));
    else if (r < 83)
    {
        // Presses and releases come apart, so drags happen too.
        mMouseLeftDown = !mMouseLeftDown;
        // Each call flips the left button, so a press and its release come in different calls,
        // with motion possible in between.
        mInput.mouseButton(mMouseLeftDown, SDL_BUTTON_LEFT, pick(0, w - 1), pick(0, h - 1));
    }
    else if (r < 88)
        mJoysticks.randomInput(mRng);
    else if (r == 88)
        mInput.wheel(pick(-1, 1), pick(-2, 2));
    else if (r == 89)
        mInput.tapKey(SDLK_F1);
    else if (r == 90)
    {
        if (chance(0.3))
        {
            mInput.tapKey(SDLK_RETURN, KMOD_LALT);
            ++mStats.fullscreenToggles;
        }
    }
    else if (r == 91)
        mInput.tapKey(chance(0.5) ? SDLK_BACKSPACE : SDLK_DELETE);
    else if (r == 92)
        randomWindowEvent();
    else if (r == 93)
    {
        if (mJoysticks.count() > 0 && chance(0.5))
            mJoysticks.unplug(pick(0, mJoysticks.count() - 1));
        else if (mJoysticks.count() < 5)
            mJoysticks.plug(chance(0.6));
    }
    else
        mInput.tapKey(kGameKeys[pick(0, kNumGameKeys - 1)]);
}

void SoakDriver::randomPlayEvent()
{
    // These chances apply per frame of play, and several events can come in the same frame.
    if (chance(0.2))
        mInput.holdKey(kGameKeys[pick(0, kNumGameKeys - 1)], pick(1, 60));
    if (chance(0.1))
        mInput.mouseMotion(0, 0, pick(-30, 30), pick(-30, 30));
    if (chance(0.02))
    {
        static const Uint8 kButtons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT};
        mInput.mouseButton(chance(0.5), kButtons[pick(0, 2)], 0, 0);
    }
    if (chance(0.01))
        mInput.wheel(0, pick(-1, 1));
    if (chance(0.15))
        mJoysticks.randomInput(mRng);
    if (chance(0.002))
        mInput.tapKey(SDLK_ESCAPE);
    if (chance(0.001))
        mInput.tapKey(SDLK_F1);
    if (chance(0.0005))
    {
        mInput.tapKey(SDLK_RETURN, KMOD_LALT);
        ++mStats.fullscreenToggles;
    }
    if (chance(0.001))
        randomWindowEvent();
    if (chance(0.001))
    {
        if (mJoysticks.count() > 0 && chance(0.5))
            mJoysticks.unplug(pick(0, mJoysticks.count() - 1));
        else if (mJoysticks.count() < 5)
            mJoysticks.plug(chance(0.6));
    }
}

void SoakDriver::randomWindowEvent()
{
    switch (pick(0, 5))
    {
    case 0:
        mInput.windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        break;
    case 1:
        mInput.windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        break;
    case 2:
        // A new hide starts only when the window is not already hidden; beforeFrame counts its 1
        // to 30 frames down and sends SHOWN.
        if (mHiddenFrames == 0)
        {
            mInput.windowEvent(SDL_WINDOWEVENT_HIDDEN);
            mHiddenFrames = pick(1, 30);
        }
        break;
    case 3: // a new size, now and then none at all
        // One resize in ten is to 0x0, which windowSize clamps to 1x1 for the mouse ranges.
        if (chance(0.1))
            mInput.windowEvent(SDL_WINDOWEVENT_RESIZED, 0, 0);
        else
            mInput.windowEvent(SDL_WINDOWEVENT_RESIZED, pick(320, 800), pick(240, 600));
        break;
    case 4:
        mInput.windowEvent(SDL_WINDOWEVENT_EXPOSED);
        break;
    default:
        // Minimise and restore come together, so the window never stays minimised.
        mInput.windowEvent(SDL_WINDOWEVENT_MINIMIZED);
        mInput.windowEvent(SDL_WINDOWEVENT_RESTORED);
        break;
    }
}
