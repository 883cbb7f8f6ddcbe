// The play side of the input manager: events, held state and rumble.
#include "input/InputManager.h"

#include "core/Globals.h"
#include "input/Board.h"
#include "input/InputLocal.h"
#include "input/InputTarget.h"
#include "input/Stick.h"

#include <SDL.h>

#include <cmath>
#include <iostream>

namespace
{
// Takeover threshold in ms, compared with the frame-time clock that processState advances.
const int kDeviceTakeover_ms = 2001;
// The longest rumble played; longer requests are cut to this.
const float kMaxRumbleSeconds = 60.0f;
} // namespace

ShipControls* InputManager::shipOfDevice(int device, unsigned& slot) const
{
    // In a one-player game every device flies player 1's ship.
    if (mTarget->numPlayers() <= 1)
    {
        slot = 0;
        return mTarget->ship(0);
    }
    // With several players, the slot is the first one the device map gives this device, and the
    // ship is null when no slot holds it.
    slot = static_cast<unsigned>(getDevicesOwnshipIndex(device));
    return getDevicesOwnship(device);
}

template <class Test> bool InputManager::fireAndWeapons(ShipControls* ship, Test test)
{
    // The else-if chain sets the priority in this order, so a code bound to both FIRE and NEXT
    // only fires.
    if (test(InputDevice::FIRE))
        ship->shoot();
    else if (test(InputDevice::FIRE2))
        ship->shootSecondary();
    else if (test(InputDevice::NEXT))
        ship->nextWeapon(0);
    else if (test(InputDevice::PREVIOUS))
        ship->previousWeapon(0);
    else if (test(InputDevice::NEXT2))
        ship->nextWeapon(1);
    else if (test(InputDevice::PREVIOUS2))
        ship->previousWeapon(1);
    else
        return false;
    return true;
}

bool InputManager::processEvent(SDL_Event& e)
{
    // Only presses arrive here; releases and held state are read each frame in processState.
    switch (e.type)
    {
    case SDL_KEYDOWN: return processKey(e.key.keysym.sym);
    case SDL_MOUSEBUTTONDOWN: return processMouseButton(e.button.button);
    case SDL_MOUSEWHEEL: return processWheel(e.wheel.x, e.wheel.y);
    case SDL_JOYAXISMOTION: return processStickAxis(e.jaxis.which, e.jaxis.axis, e.jaxis.value);
    case SDL_JOYHATMOTION: return processStickHat(e.jhat.which, e.jhat.hat, e.jhat.value);
    case SDL_JOYBUTTONDOWN: return processStickButton(e.jbutton.which, e.jbutton.button);
    default: return false;
    }
}

bool InputManager::processKey(int keycode)
{
    Board* board = mBoards[0];
    unsigned slot = 0;
    ShipControls* ship = shipOfDevice(0, slot);
    if (!ship)
        return false;
    // Before launch only the fire binding counts, and it launches the ship instead of shooting.
    if (!mLaunched[slot])
    {
        if (!board->testKey(keycode, InputDevice::FIRE))
            return false;
        // The launch press must not also fire: the latch holds until fire
        // is released.
        board->mFireHeldLatch = true;
        mTarget->pressFire(slot);
        return true;
    }
    // In a one-player game, key presses after launch count towards the device takeover.
    if (mTarget->numPlayers() == 1)
        updateMostRecentlyUsedDevice(0);
    if (!ship->inPlay())
        return false;
    if (fireAndWeapons(ship, [&](int input) { return board->testKey(keycode, input); }))
        return true;
    // Digits act only when no bound input matched. 1 to 9 pick weapons 0 to 8 (SDLK_3 gives 2),
    // and 0 picks weapon 9.
    if (keycode >= SDLK_1 && keycode <= SDLK_9)
    {
        ship->specificWeapon(keycode - SDLK_1);
        return true;
    }
    if (keycode == SDLK_0)
    {
        ship->specificWeapon(9);
        return true;
    }
    return false;
}

bool InputManager::processMouseButton(int button)
{
    Board* board = mBoards[0];
    unsigned slot = 0;
    ShipControls* ship = shipOfDevice(0, slot);
    if (!ship)
        return false;
    if (!mLaunched[slot])
    {
        if (!board->testMouseButton(button, InputDevice::FIRE))
            return false;
        board->mFireHeldLatch = true;
        mTarget->pressFire(slot);
        return true;
    }
    if (!ship->inPlay())
        return false;
    return fireAndWeapons(ship, [&](int input) { return board->testMouseButton(button, input); });
}

bool InputManager::processWheel(int x, int y)
{
    Board* board = mBoards[0];
    unsigned slot = 0;
    ShipControls* ship = shipOfDevice(0, slot);
    // The wheel cannot launch a ship; it acts only after launch.
    if (!ship || !mLaunched[slot] || !ship->inPlay())
        return false;
    int direction;
    // Vertical scroll is checked first, so a diagonal scroll counts as vertical. Up, down, left
    // and right give 0, 1, 2 and 3, the codes that MWHEEL bindings store.
    if (y > 0)
        direction = 0;
    else if (y < 0)
        direction = 1;
    else if (x < 0)
        direction = 2;
    else if (x > 0)
        direction = 3;
    else
        return false;
    // Only inputs NEXT to PREVIOUS2 are searched, so the default branch is PREVIOUS2. The first
    // matching input in that order acts.
    for (int input = InputDevice::NEXT; input <= InputDevice::PREVIOUS2; ++input)
    {
        const InputDevice::input_t& in = board->mInputs[input];
        const bool match = (in.primary.type == Board::MWHEEL && in.primary.code == direction) ||
                           (in.secondary.type == Board::MWHEEL && in.secondary.code == direction);
        if (!match)
            continue;
        switch (input)
        {
        case InputDevice::NEXT: ship->nextWeapon(0); break;
        case InputDevice::PREVIOUS: ship->previousWeapon(0); break;
        case InputDevice::NEXT2: ship->nextWeapon(1); break;
        default: ship->previousWeapon(1); break;
        }
        return true;
    }
    return false;
}

bool InputManager::processStickAxis(int which, int axis, int value)
{
    Stick* stick = getStickBySDLWhich(which);
    if (!stick)
        return false;
    unsigned slot = 0;
    ShipControls* ship = shipOfDevice(getSticksDeviceNumBySDLWhich(which), slot);
    if (!ship)
        return false;
    // The value is stored whether or not pressAxis reported an edge. An edge of 0 ends handling
    // here.
    const int edge = stick->pressAxis(axis, value);
    stick->storeAxisValue(axis, value);
    if (edge == 0)
        return false;
    // Pause is tested before the launch state, so it also works before launch, but only when the
    // device has a ship.
    if (stick->testAxis(axis, edge, InputDevice::PAUSE))
    {
        mTarget->pause();
        return true;
    }
    if (!mLaunched[slot])
    {
        if (!stick->testAxis(axis, edge, InputDevice::FIRE))
            return false;
        stick->mFireHeldLatch = true;
        mTarget->pressFire(slot);
        return true;
    }
    if (!ship->inPlay())
        return false;
    return fireAndWeapons(ship, [&](int input) { return stick->testAxis(axis, edge, input); });
}

bool InputManager::processStickHat(int which, int hat, int value)
{
    Stick* stick = getStickBySDLWhich(which);
    if (!stick)
        return false;
    unsigned slot = 0;
    ShipControls* ship = shipOfDevice(getSticksDeviceNumBySDLWhich(which), slot);
    if (!ship)
        return false;
    const InputDevice::input_t& pause = stick->mInputs[InputDevice::PAUSE];
    // Hat pause needs the reported mask to equal the bound one exactly. With SDL_HAT_UP bound,
    // pushing up-right reports SDL_HAT_RIGHTUP and does not pause.
    for (const InputDevice::binding_t* b : {&pause.primary, &pause.secondary})
    {
        if (b->type == Stick::HAT && b->code == hat && b->extra == value)
        {
            mTarget->pause();
            return true;
        }
    }
    if (!mLaunched[slot])
    {
        if (!stick->testHat(hat, value, InputDevice::FIRE))
            return false;
        stick->mFireHeldLatch = true;
        mTarget->pressFire(slot);
        return true;
    }
    if (!ship->inPlay())
        return false;
    return fireAndWeapons(ship, [&](int input) { return stick->testHat(hat, value, input); });
}

bool InputManager::processStickButton(int which, int button)
{
    Stick* stick = getStickBySDLWhich(which);
    if (!stick)
        return false;
    const int device = getSticksDeviceNumBySDLWhich(which);
    unsigned slot = 0;
    ShipControls* ship = shipOfDevice(device, slot);
    if (!ship)
        return false;
    const InputDevice::input_t& pause = stick->mInputs[InputDevice::PAUSE];
    for (const InputDevice::binding_t* b : {&pause.primary, &pause.secondary})
    {
        // The code >= 0 test keeps unbound halves from matching.
        if (b->type == Stick::BUTTON && b->code >= 0 && b->code == button)
        {
            mTarget->pause();
            return true;
        }
    }
    if (!mLaunched[slot])
    {
        if (!stick->testButton(button, InputDevice::FIRE))
            return false;
        stick->mFireHeldLatch = true;
        mTarget->pressFire(slot);
        return true;
    }
    // Button presses after launch feed the takeover; axis and hat motions do not.
    if (mTarget->numPlayers() == 1)
        updateMostRecentlyUsedDevice(device);
    if (!ship->inPlay())
        return false;
    return fireAndWeapons(ship, [&](int input) { return stick->testButton(button, input); });
}

void InputManager::updateMostRecentlyUsedDevice(int device)
{
    if (mTarget->numPlayers() != 1)
        return;
    // Switching to another device restarts the clock, so the new device must keep being used for
    // over 2 s before it can take over.
    if (device != mMostRecentDevice)
    {
        mMostRecentDevice = device;
        mMostRecentClock_ms = 0;
        mMostRecentPreviousUse_ms = 0;
        return;
    }
    // A device used on and on for more than 2 s, with no other in between,
    // takes over player 1's slot, once.
    if (mMostRecentClock_ms >= kDeviceTakeover_ms && mMostRecentPreviousUse_ms < kDeviceTakeover_ms)
    {
        std::cout << "Setting 0th device = " << device << std::endl;
        mTarget->set0thDevice(device);
    }
    // Storing the time of this use is what makes the takeover happen once. Example: with uses at
    // 1990 and 2010 ms, the second has clock 2010 >= 2001 and previous use 1990 < 2001, so it
    // takes over. A use at 2030 then sees previous use 2010 and does nothing.
    mMostRecentPreviousUse_ms = mMostRecentClock_ms;
}

void InputManager::processState()
{
    int n = 0;
    const Uint8* keys = SDL_GetKeyboardState(&n);
    // Read the relative motion only when a ship takes it, as the drop of the
    // first sample after a launch expects.
    unsigned slot = 0;
    if (shipOfDevice(0, slot) && mLaunched[slot])
    {
        int dx = 0;
        const Uint32 buttons = SDL_GetRelativeMouseState(&dx, nullptr);
        processBoardState(keys, n, buttons, dx);
    }
    processStickState();
    // The takeover clock advances every frame, launched or not.
    mMostRecentClock_ms += gFrameTime_ms;
}

void InputManager::processBoardState(const Uint8* keys, int numKeys, Uint32 mouseButtons, int relativeX)
{
    Board* board = mBoards[0];
    unsigned slot = 0;
    ShipControls* ship = shipOfDevice(0, slot);
    if (!ship || !mLaunched[slot])
        return;
    // Fire-guard timers run down only while the ship is launched, by the frame time in seconds.
    board->decayFireGuard(gFrameTime);
    auto held = [&](int input) { return board->isHeld(input, keys, numKeys, mouseButtons) ? 1 : 0; };
    // Opposite directions cancel: UP and DOWN both held give 0 and no thrust call.
    const int thrust = held(InputDevice::UP) - held(InputDevice::DOWN);
    const int rotation = held(InputDevice::RIGHT) - held(InputDevice::LEFT);
    if (held(InputDevice::SHIELD))
        ship->shield();
    if (held(InputDevice::FIRE))
    {
        // The latch set by a launch press suppresses holdFire until fire is released once.
        if (!board->mFireHeldLatch)
            ship->holdFire();
    }
    else
        board->mFireHeldLatch = false;
    if (thrust != 0)
        ship->thrust(static_cast<float>(thrust));
    if (rotation != 0)
        ship->rotate(static_cast<float>(rotation), 1.0f);
    const float m = board->getSmoothedMouseXRel(relativeX);
    if (m != 0.0f && gFrameTime > 0.0f)
        ship->rotate(m * board->mMouseSensitivity * (kMouseRotationScale / gFrameTime), 5.0f);
}

void InputManager::processStickState()
{
    for (size_t k = 0; k < mSticks.size(); ++k)
    {
        Stick* stick = mSticks[k];
        if (!stick->isAttached())
            continue;
        unsigned slot = 0;
        // Stick k is device 1 + k, the keyboard and mouse being device 0.
        ShipControls* ship = shipOfDevice(getSticksDeviceNum(static_cast<int>(k)), slot);
        if (!ship || !mLaunched[slot])
            continue;
        stick->decayFireGuard(gFrameTime);
        auto held = [&](int input) { return stick->isHeld(input) ? 1.0f : 0.0f; };
        const float digitalThrust = held(InputDevice::UP) - held(InputDevice::DOWN);
        const float digitalRotation = held(InputDevice::RIGHT) - held(InputDevice::LEFT);
        if (held(InputDevice::SHIELD) != 0.0f)
            ship->shield();
        if (held(InputDevice::FIRE) != 0.0f)
        {
            if (!stick->mFireHeldLatch)
                ship->holdFire();
        }
        else
            stick->mFireHeldLatch = false;
        // Pushing the stick forward gives negative axis values.
        const float a = stick->getNormalizedAxisValue(Stick::THRUST);
        const float r = stick->getNormalizedAxisValue(Stick::ROTATION);
        // The stronger of analog and digital wins. Axis -0.6 with no digital thrust gives 0.6,
        // while a held UP (1) overrides it. The axis is negated only for thrust.
        const float thrust = std::fabs(a) > std::fabs(digitalThrust) ? -a : digitalThrust;
        const float rotation = std::fabs(r) > std::fabs(digitalRotation) ? r : digitalRotation;
        if (thrust != 0.0f)
            ship->thrust(thrust);
        if (rotation != 0.0f)
            ship->rotate(rotation, 1.0f);
    }
}

bool InputManager::rumbleParameters(float strength, float seconds, float& level, Uint32& ms)
{
    // NaN fails both tests; huge durations are capped before the cast.
    if (!(strength > 0.0f) || !(seconds > 0.0f))
        return false;
    // Example: strength 2 and 0.25 s give level 1 and 250 ms. A request of 120 s is cut to 60000
    // ms, and 0.0004 s truncates to 0 ms and plays nothing.
    level = std::fmin(1.0f, strength);
    ms = static_cast<Uint32>(std::fmin(seconds, kMaxRumbleSeconds) * 1000.0f);
    return ms > 0;
}

void InputManager::rumble(unsigned player, float strength, float seconds)
{
    if (player >= 4)
        return;
    // A negative device-map entry means the slot has no device.
    Stick* stick = mDeviceMap[player] < 0 ? nullptr : getStickByDeviceNum(static_cast<unsigned>(mDeviceMap[player]));
    float level;
    Uint32 ms;
    // Rumble needs mRumble set on the stick, support from canRumble, and parameters that play
    // something.
    if (!stick || !stick->mRumble || !stick->canRumble() || !rumbleParameters(strength, seconds, level, ms))
        return;
    stick->playRumble(level, ms);
}
