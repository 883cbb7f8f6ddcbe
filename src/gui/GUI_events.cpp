// The menus' share of the SDL events: keys, mouse and controllers move the
// selection and activate widgets; names are typed; and a configuration
// screen captures the next key, button, hat, axis or wheel as a binding.
#include "gui/GUI.h"

#include "core/Game.h"
#include "core/Globals.h"
#include "gui/Choice.h"
#include "gui/ControlInput.h"
#include "gui/TextInput.h"
#include "input/InputDevice.h"
#include "input/InputManager.h"
#include "input/Stick.h"

namespace
{
bool isReturn(SDL_Keycode key)
{
    return key == SDLK_RETURN || key == SDLK_KP_ENTER;
}

// Keys that stay free for other uses and never become bindings.
bool isReservedKey(SDL_Keycode key)
{
    // Digits and F1 to F15 are kept out of bindings. When one of them arrives during a capture,
    // processControlCapture returns without calling bindControl, so the widget keeps waiting for
    // another key.
    return (key >= SDLK_0 && key <= SDLK_9) || (key >= SDLK_F1 && key <= SDLK_F12) ||
           (key >= SDLK_F13 && key <= SDLK_F15);
}

// Whether either half of a stick's input is bound to this control.
bool boundTo(const Stick* stick, int input, int type, int code, int extra, bool compareExtra)
{
    // A control can match through its primary or its secondary binding. When compareExtra is
    // false, extra is ignored, which is how buttons are checked, since they carry no direction.
    const InputDevice::input_t& in = stick->mInputs[input];
    for (const InputDevice::binding_t* b : {&in.primary, &in.secondary})
        if (b->type == type && b->code == code && (!compareExtra || b->extra == extra))
            return true;
    return false;
}
} // namespace

// Any capture already running is cancelled before the clicked widget starts, so at most one widget
// waits at a time. If the widget is not a ControlInput, the cast yields null and nothing waits.
void controlInputCb(Widget* widget, void*)
{
    gGUI->stopWaitingForControlInput();
    gGUI->waitForControlEvent(dynamic_cast<ControlInput*>(widget));
}

void GUI::waitForControlEvent(ControlInput* input)
{
    // Resetting first means a widget not found in mControlInputs leaves no capture active. The
    // index stored here is what processEvent tests to route events to processControlCapture.
    mWaitingInput = -1;
    for (int i = 0; i < kNumControlInputs; ++i)
    {
        if (input && mControlInputs[i].get() == input)
        {
            mWaitingInput = i;
            input->waitForInput();
            return;
        }
    }
}

void GUI::stopWaitingForControlInput()
{
    mWaitingInput = -1;
    for (auto& input : mControlInputs)
        input->stopWaitingForInput();
}

void GUI::bindControl(int type, int code, int extra)
{
    // mWaitingInput must index a control input. Only processControlCapture calls this, and
    // processEvent has already checked the range. Ending the wait afterwards returns later events
    // to menu handling.
    ControlInput* input = mControlInputs[mWaitingInput].get();
    input->mType = type;
    input->setValue(code, extra);
    playMenuSound("tutorial_info");
    stopWaitingForControlInput();
}

bool GUI::processEvent(SDL_Event& event)
{
    // While a capture is active, every event is consumed by it. Menu navigation, mouse handling
    // and name entry all stay suspended until a binding is made or Escape cancels.
    if (mWaitingInput >= 0 && mWaitingInput < kNumControlInputs)
    {
        processControlCapture(event);
        return true;
    }

    const screen_t top = getTopScreen();
    if (top == SCREEN_SLOTS)
    {
        // On the slots screen, a selected text input gets the event first. Events it does not take
        // fall through to normal menu handling below.
        TextInput* name = dynamic_cast<TextInput*>(getSelectedWidget());
        if (name && name->processEvent(event))
            return true;
    }
    else if (mEnteringName)
    {
        if (event.type == SDL_KEYDOWN && isReturn(event.key.keysym.sym))
        {
            // The table follows the game just played, and defaults to solo on difficulty 0 when no
            // game is loaded. For example, two players on difficulty 3 give cooperative 1, so the
            // row goes into table [1][3]. The choices are then set to that table so the new row is
            // on display.
            const bool game = gLoadingFinished && gGame;
            const int cooperative = game && gGame->mNumPlayers != 1 ? 1 : 0;
            const int difficulty = game ? gGame->mDifficulty : 0;
            insertHighScore(mHighScoreCandidate, mNameInput->getText(), cooperative, difficulty);
            mHighScoreModeChoice->setValue(cooperative);
            mHighScoreDifficultyChoice->setValue(difficulty);
            populateHighScores();
            writeData();
            mHighScoreCandidate = kNoHighScore;
            mEnteringName = false;
            stopTextInput();
            initScreen(SCREEN_END_OF_GAME, true);
        }
        else
        {
            // Every other event goes to the name field, and the return below consumes all of them
            // until Enter is pressed.
            mNameInput->processEvent(event);
        }
        return true;
    }

    switch (event.type)
    {
    case SDL_MOUSEBUTTONUP:
        // Only a left release does anything. It activates the widget under the pointer only when
        // nothing was grabbed, and the grab is cleared either way.
        if (event.button.button != SDL_BUTTON_LEFT)
            return true;
        if (mGrabbed < 0)
            intersect(event.button.x, event.button.y, true);
        mGrabbed = -1;
        return true;
    case SDL_MOUSEMOTION:
        intersect(event.motion.x, event.motion.y, false);
        moveGrabbed(event.motion.x, event.motion.y);
        return true;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT)
            grab(event.button.x, event.button.y);
        // Returning false after grabbing leaves the press reported as unhandled to the caller.
        return false;
    case SDL_KEYDOWN:
        // Navigation keys pass on what left, right, up, down, home and end return, so a move the
        // screen cannot make can report unhandled. Keys not listed return false.
        switch (event.key.keysym.sym)
        {
        case SDLK_LEFT:
        case SDLK_KP_4:
            return left();
        case SDLK_RIGHT:
        case SDLK_KP_6:
            return right();
        case SDLK_UP:
        case SDLK_KP_8:
            return up();
        case SDLK_DOWN:
        case SDLK_KP_2:
            return down();
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            click();
            return true;
        case SDLK_ESCAPE:
            popScreen();
            return true;
        case SDLK_TAB:
            next(true);
            return true;
        case SDLK_HOME:
            return home();
        case SDLK_END:
            return end();
        default:
            return false;
        }
    case SDL_JOYHATMOTION:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYAXISMOTION:
        return processStickEvent(event);
    default:
        return false;
    }
}

bool GUI::processStickEvent(SDL_Event& event)
{
    Stick* stick = nullptr;
    if (gInputManager)
    {
        // The device id is read from the union member that matches the event type. An unknown
        // controller is reported as unhandled.
        const int which = event.type == SDL_JOYHATMOTION    ? event.jhat.which
                          : event.type == SDL_JOYBUTTONDOWN ? event.jbutton.which
                                                            : event.jaxis.which;
        stick = gInputManager->getStickBySDLWhich(which);
    }
    if (!stick)
        return false;
    const bool paused = getTopScreen() == SCREEN_PAUSE;

    // On the pause screen the controller's own pause, accept and back work.
    auto pauseScreenAction = [&](int type, int code, int extra, bool compareExtra) {
        if (!paused)
            return false;
        // These checks apply only on the pause screen. Pause and back both close it, accept clicks
        // the selected widget, and any other input falls through.
        if (boundTo(stick, InputDevice::PAUSE, type, code, extra, compareExtra) ||
            boundTo(stick, InputDevice::BACK, type, code, extra, compareExtra))
        {
            popScreen();
            return true;
        }
        if (boundTo(stick, InputDevice::ACCEPT, type, code, extra, compareExtra))
        {
            click();
            return true;
        }
        return false;
    };

    if (event.type == SDL_JOYHATMOTION)
    {
        const int value = event.jhat.value;
        // Hats compare extra because a hat binding stores its direction value. Diagonal or centred
        // values reach no case below but are still consumed.
        if (pauseScreenAction(Stick::HAT, event.jhat.hat, value, true))
            return true;
        switch (value)
        {
        case SDL_HAT_UP: up(); break;
        case SDL_HAT_RIGHT: right(); break;
        case SDL_HAT_DOWN: down(); break;
        case SDL_HAT_LEFT: left(); break;
        default: break;
        }
        return true;
    }
    if (event.type == SDL_JOYBUTTONDOWN)
        return pauseScreenAction(Stick::BUTTON, event.jbutton.button, 0, false);

    const int axis = event.jaxis.axis;
    // The direction is taken before the new value is stored. The capture code follows the same
    // order.
    const int dir = stick->pressAxis(axis, event.jaxis.value);
    stick->storeAxisValue(axis, event.jaxis.value);
    if (dir != 0 && pauseScreenAction(Stick::AXIS, axis, dir, true))
        return true;
    // Even axes run across, odd ones up and down.
    const bool across = axis % 2 == 0;
    // For example, a negative direction on axis 1 (odd) calls up(), and a positive one on axis 2
    // calls right(). A zero direction moves nothing but is still consumed.
    if (dir < 0)
    {
        if (across)
            left();
        else
            up();
    }
    else if (dir > 0)
    {
        if (across)
            right();
        else
            down();
    }
    return true;
}

bool GUI::processControlCapture(SDL_Event& event)
{
    // A type of 0 is treated as keyboard and mouse, and 1 as a controller. Without an input
    // manager the type is -1, so only Escape can end the capture.
    const int type = gInputManager ? gInputManager->getDeviceType(mCurrentDevice) : -1;
    const bool board = type == 0;
    const bool stickDevice = type == 1;

    // Escape cancels on any device. It clears the binding to type 0 with code and extra -1 and
    // plays the failure sound.
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE)
    {
        ControlInput* input = mControlInputs[mWaitingInput].get();
        input->mType = 0;
        input->setValue(-1, -1);
        playMenuSound("tutorial_bad");
        stopWaitingForControlInput();
        return true;
    }
    if (board)
    {
        switch (event.type)
        {
        case SDL_KEYDOWN:
            // Keys bind as type 0 with the keycode as code.
            if (!isReservedKey(event.key.keysym.sym))
                bindControl(0, event.key.keysym.sym, -1);
            return true;
        case SDL_MOUSEBUTTONUP:
            // Mouse buttons bind as type 1 on release.
            bindControl(1, event.button.button, -1);
            return true;
        case SDL_MOUSEWHEEL:
        {
            // The wheel only clicks: it cannot be held like a direction or the shield.
            if (mWaitingInput < 2 * InputDevice::NEXT)
                return true;
            // Vertical scrolling wins over horizontal. Up gives 0, down 1, left 2 and right 3. An
            // event with no movement binds code -1. Wheel bindings use type 2.
            int code = -1;
            if (event.wheel.y > 0)
                code = 0;
            else if (event.wheel.y < 0)
                code = 1;
            else if (event.wheel.x > 0)
                code = 3;
            else if (event.wheel.x < 0)
                code = 2;
            bindControl(2, code, -1);
            return true;
        }
        default:
            // Other events are swallowed so they cannot drive the menus during a capture.
            return true;
        }
    }
    if (!stickDevice)
        return true;

    // A controller unplugged while waiting leaves nothing to bind from.
    Stick* stick = gInputManager->getStickByDeviceNum(mCurrentDevice);
    if (!stick)
        return true;
    // Only events from the chosen device's SDL id bind. Events from other controllers are consumed
    // without effect.
    const int which = gInputManager->getBoardOrStickSDLWhich(mCurrentDevice);
    switch (event.type)
    {
    case SDL_JOYBUTTONDOWN:
        if (event.jbutton.which == which)
            bindControl(Stick::BUTTON, event.jbutton.button, -1);
        return true;
    case SDL_JOYHATMOTION:
    {
        const int value = event.jhat.value;
        // Only the four straight hat directions bind, with the direction kept as extra. Diagonals
        // and the centred position are ignored.
        const bool straight =
            value == SDL_HAT_UP || value == SDL_HAT_RIGHT || value == SDL_HAT_DOWN || value == SDL_HAT_LEFT;
        if (event.jhat.which == which && straight)
            bindControl(Stick::HAT, event.jhat.hat, value);
        return true;
    }
    case SDL_JOYAXISMOTION:
    {
        if (event.jaxis.which != which)
            return true;
        // An axis binds the first time it reports a nonzero direction. The value is stored even
        // when nothing binds.
        const int dir = stick->pressAxis(event.jaxis.axis, event.jaxis.value);
        if (dir != 0)
            bindControl(Stick::AXIS, event.jaxis.axis, dir);
        stick->storeAxisValue(event.jaxis.axis, event.jaxis.value);
        return true;
    }
    default:
        return true;
    }
}
