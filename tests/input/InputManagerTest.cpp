/*
 * Drives InputManager end to end over virtual SDL joysticks and a FakeGame: events built by the
 * helpers or pumped from SDL go through processEvent and processDeviceEvent, held state through
 * processState and processBoardState, and the tests read the fake ships' counters to see what
 * reached the game. ManagerTest fixes the frame time at 16 ms, creates the manager with start,
 * which then builds the device map from the game's player map, and resets the manager before the
 * fixture's own teardown. The keyboard is always device 0 and sticks follow in attach order. The
 * tests cover enumeration, hot plugging, player mapping, launch handling, axis edges, the takeover
 * of player one, rumble and the case of no ship.
 */
#include "input/Board.h"
#include "input/GameInputTarget.h"
#include "input/InputManager.h"
#include "input/Stick.h"

#include "InputTestSupport.h"

#include <fstream>
#include <memory>

namespace
{
// Each helper zeroes an event and fills only its type and the one field the test varies.
SDL_Event keyDown(SDL_Keycode key)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}

SDL_Event mouseDown(int button)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = static_cast<Uint8>(button);
    return e;
}

SDL_Event wheel(int x, int y)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEWHEEL;
    e.wheel.x = x;
    e.wheel.y = y;
    return e;
}
} // namespace

// An input manager over virtual devices, driving a fake game.
class ManagerTest : public InputFixture
{
protected:
    void SetUp() override
    {
        InputFixture::SetUp();
        // A fixed 16 ms frame gives the timing tests exact figures: ten processState calls make
        // 160 ms.
        gFrameTime = 0.016f;
        gFrameTime_ms = 16;
    }
    void TearDown() override
    {
        // The manager is destroyed first, so its devices close before the fixture tears down.
        mManager.reset();
        InputFixture::TearDown();
    }
    InputManager& start()
    {
        // mGame.manager is set before createDeviceMap, so the map is built with the game already
        // pointing at this manager; tests set mGame.map and players before calling start.
        mManager.reset(new InputManager(&mGame));
        mGame.manager = mManager.get();
        mManager->createDeviceMap();
        return *mManager;
    }
    void deliver()
    {
        // Device add and remove events go to processDeviceEvent and all others to processEvent.
        pump([this](SDL_Event& e) {
            if (e.type == SDL_JOYDEVICEADDED || e.type == SDL_JOYDEVICEREMOVED)
                mManager->processDeviceEvent(e);
            else
                mManager->processEvent(e);
        });
    }
    SDL_Joystick* joystickOf(int device) { return mManager->getStickByDeviceNum(static_cast<unsigned>(device))->mJoystick; }

    FakeGame mGame;
    RumbleLog mRumble; // outlives the manager: closing a device stops its rumble
    std::unique_ptr<InputManager> mManager;
};

TEST_F(ManagerTest, EnumeratesSticksAfterTheKeyboard)
{
    attach("Twin Pad", true);
    attach("Twin Pad", true);
    attach("Old Stick", false, 2, 4, 1);
    LogCapture log;
    InputManager& m = start();
    // Keyboard is device 0, the two Twin Pads 1 and 2, Old Stick 3; getDeviceType gives 0 for a
    // board, 1 for a stick and -1 past the end.
    ASSERT_EQ(m.getNumDevices(), 4u);
    EXPECT_EQ(m.getDeviceType(0), 0);
    EXPECT_EQ(m.getDeviceType(3), 1);
    EXPECT_EQ(m.getDeviceType(4), -1);
    EXPECT_NE(m.getBoardByDeviceNum(0), nullptr);
    EXPECT_EQ(m.getBoardByDeviceNum(1), nullptr);
    EXPECT_EQ(m.getStickByDeviceNum(0), nullptr);
    EXPECT_EQ(m.getDevice(9), nullptr);
    EXPECT_EQ(m.getBoardOrStickSDLWhich(0), 0);
    // Identical controllers get instance numbers and files of their own.
    EXPECT_EQ(m.getDevice(1)->getUniqueName(), "Twin Pad 1");
    EXPECT_EQ(m.getDevice(2)->getUniqueName(), "Twin Pad 2");
    // getDeviceNum takes a name and an instance number and gives -1 for a pair that does not
    // exist.
    EXPECT_EQ(m.getDeviceNum("Twin Pad", 2), 2);
    EXPECT_EQ(m.getDeviceNum("Keyboard and Mouse", 1), 0);
    EXPECT_EQ(m.getDeviceNum("Twin Pad", 3), -1);
    // Twin Pads show #instance because two share the name; the single Old Stick and the keyboard
    // show none, and an unknown device gives an empty string.
    EXPECT_EQ(m.getDeviceDisplayName(1), "Twin Pad #1");
    EXPECT_EQ(m.getDeviceDisplayName(3), "Old Stick");
    EXPECT_EQ(m.getDeviceDisplayName(0), "Keyboard and Mouse");
    EXPECT_EQ(m.getDeviceDisplayName(7), "");
    m.getStickByDeviceNum(2)->mInputs[InputDevice::FIRE].primary.set(Stick::BUTTON, 9, -1);
    // Only device 2 is written; the number 99 matches no device, and no Twin Pad 1 file appears.
    m.writeDevice(2);
    m.writeDevice(99);
    std::ifstream second((gConfigDir + "Twin Pad 2").c_str());
    EXPECT_TRUE(second.is_open());
    std::ifstream first((gConfigDir + "Twin Pad 1").c_str());
    EXPECT_FALSE(first.is_open());
    // SDL ids lead to the sticks.
    const int id = m.getBoardOrStickSDLWhich(3);
    EXPECT_EQ(m.getSticksDeviceNumBySDLWhich(id), 3);
    EXPECT_EQ(m.getStickBySDLWhich(id), m.getStickByDeviceNum(3));
    EXPECT_EQ(m.getSticksDeviceNumBySDLWhich(12345), -1);
    // The log tells what was found.
    EXPECT_TRUE(log.contains("joysticks:\njoystick 0 opened\n    is gc = yes\n     name = Twin Pad\n"));
    EXPECT_TRUE(log.contains("joystick 2 opened\n    is gc = no\n     name = Old Stick\n     axes = 2\n"
                             "    balls = 0\n     hats = 1\n  buttons = 4\n   haptic = no\n"));
}

TEST_F(ManagerTest, ControllersPluggedInLaterAndRemoved)
{
    InputManager& m = start();
    EXPECT_EQ(m.getNumDevices(), 1u);
    LogCapture log;
    const int index = attach("Late Pad", true);
    deliver();
    ASSERT_EQ(m.getNumDevices(), 2u);
    Stick* stick = m.getStickByDeviceNum(1);
    ASSERT_TRUE(stick->isAttached());
    EXPECT_TRUE(log.contains("joystick added: Late Pad 1 is device 1"));
    // The announcement SDL sends for an open device changes nothing.
    SDL_Event again;
    SDL_zero(again);
    again.type = SDL_JOYDEVICEADDED;
    again.jdevice.which = index;
    m.processDeviceEvent(again);
    EXPECT_EQ(m.getNumDevices(), 2u);

    // Unplugged, it keeps its device number (and its player) but is silent.
    const int oldId = stick->mSDLWhich;
    SDL_JoystickDetachVirtual(index);
    deliver();
    EXPECT_FALSE(stick->isAttached());
    EXPECT_EQ(m.getNumDevices(), 2u);
    EXPECT_EQ(m.getStickBySDLWhich(oldId), nullptr);
    EXPECT_TRUE(log.contains("joystick removed: Late Pad 1"));
    m.processState(); // detached sticks are skipped

    // Plugged in again, it takes back its place.
    attach("Late Pad", true);
    deliver();
    EXPECT_EQ(m.getNumDevices(), 2u);
    EXPECT_TRUE(stick->isAttached());
    EXPECT_EQ(m.getStickBySDLWhich(stick->mSDLWhich), stick);
    EXPECT_TRUE(log.contains("joystick reconnected: Late Pad 1"));
    // Another model gets a new device number.
    attach("Other Pad", false, 2, 4, 0);
    deliver();
    EXPECT_EQ(m.getNumDevices(), 3u);
    EXPECT_EQ(m.getDevice(2)->mName, "Other Pad");
}

TEST_F(ManagerTest, DevicesMapToUpToFourPlayers)
{
    for (int i = 0; i < 3; ++i)
        attach("Pad", false, 2, 12, 1);
    // mGame.map maps player slot to device: player 0 holds device 3, player 1 the keyboard, player
    // 2 device 1, player 3 device 2.
    mGame.players = 4;
    mGame.map[0] = 3;
    mGame.map[1] = 0;
    mGame.map[2] = 1;
    mGame.map[3] = 2;
    InputManager& m = start();
    for (unsigned slot = 0; slot < 4; ++slot)
        m.setLaunched(slot, true);
    EXPECT_EQ(m.getDeviceMap(0), 3);
    EXPECT_EQ(m.getDevicesOwnshipIndex(0), 1);
    EXPECT_EQ(m.getDevicesOwnship(2), &mGame.ships[3]);
    EXPECT_EQ(m.getControlsOverlay(1), m.getDevice(0)->getControlsOverlay());
    EXPECT_EQ(m.getControlsOverlay(0), m.getDevice(3)->getControlsOverlay());

    // Each device's fire reaches its own player's ship.
    SDL_Event f = keyDown(SDLK_f);
    // The keyboard's f fires for player 1, who holds device 0.
    EXPECT_TRUE(m.processEvent(f));
    EXPECT_EQ(mGame.ships[1].shots, 1);
    // Button 3 is fire on a plain stick; devices 1, 2 and 3 go to ships 2, 3 and 0.
    for (int device = 1; device <= 3; ++device)
    {
        SDL_JoystickSetVirtualButton(joystickOf(device), 3, SDL_PRESSED);
        deliver();
        SDL_JoystickSetVirtualButton(joystickOf(device), 3, SDL_RELEASED);
        deliver();
    }
    EXPECT_EQ(mGame.ships[2].shots, 1);
    EXPECT_EQ(mGame.ships[3].shots, 1);
    EXPECT_EQ(mGame.ships[0].shots, 1);

    // A device that no player holds is ignored in a game of several.
    mGame.map[3] = -1;
    // With player 3 unmapped and the map rebuilt, device 2 fires nothing, so ship 3 keeps its one
    // shot, and player 3, like slot 7, has no overlay.
    m.createDeviceMap();
    SDL_JoystickSetVirtualButton(joystickOf(2), 3, SDL_PRESSED);
    deliver();
    EXPECT_EQ(mGame.ships[3].shots, 0 + 1);
    EXPECT_EQ(m.getControlsOverlay(3), nullptr);
    EXPECT_EQ(m.getControlsOverlay(7), nullptr);
}

TEST_F(ManagerTest, LaunchPressDoesNotAlsoFire)
{
    InputManager& m = start();
    Uint8 keys[SDL_NUM_SCANCODES] = {};
    SDL_Event f = keyDown(SDLK_f);
    // Before launch other keys do nothing; fire launches.
    SDL_Event g = keyDown(SDLK_g);
    // Before launch a key other than fire is not used.
    EXPECT_FALSE(m.processEvent(g));
    // Fire launches the ship without shooting.
    EXPECT_TRUE(m.processEvent(f));
    ASSERT_EQ(mGame.launches.size(), 1u);
    EXPECT_TRUE(m.isLaunched(0));
    EXPECT_EQ(mGame.ships[0].shots, 0);
    // Fire still held from the launch: no fire flag for the ship.
    const Uint32 left = SDL_BUTTON_LMASK;
    // Fire moves to mouse button 1 and UP gives that button up, so the held left button drives
    // fire alone.
    m.getBoardByDeviceNum(0)->mInputs[InputDevice::FIRE].primary.set(Board::MBUTTON, 1, -1);
    m.getBoardByDeviceNum(0)->mInputs[InputDevice::UP].secondary.clear();
    m.processBoardState(keys, SDL_NUM_SCANCODES, left, 0);
    // Fire held since the launch does not count until it has been released once.
    EXPECT_EQ(mGame.ships[0].fireHeld, 0);
    // Released once, then held: it fires every frame.
    m.processBoardState(keys, SDL_NUM_SCANCODES, 0, 0);
    m.processBoardState(keys, SDL_NUM_SCANCODES, left, 0);
    m.processBoardState(keys, SDL_NUM_SCANCODES, left, 0);
    // After one released frame, two held frames give two.
    EXPECT_EQ(mGame.ships[0].fireHeld, 2);
}

TEST_F(ManagerTest, KeyboardEventsAndHeldStateReachTheShip)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    InputManager& m = start();
    m.setLaunched(0, true);
    FakeShip& ship = mGame.ships[0];
    auto press = [&](SDL_Keycode k) {
        SDL_Event e = keyDown(k);
        return m.processEvent(e);
    };
    // Default keys: d fires the second weapon, g and v are next and previous, s and x the second
    // pair; digits pick a weapon, 3 giving index 2 and 0 giving 9.
    EXPECT_TRUE(press(SDLK_d));
    EXPECT_EQ(ship.secondaryShots, 1);
    EXPECT_TRUE(press(SDLK_g));
    EXPECT_TRUE(press(SDLK_v));
    EXPECT_TRUE(press(SDLK_s));
    EXPECT_TRUE(press(SDLK_x));
    EXPECT_EQ(ship.next[0], 1);
    EXPECT_EQ(ship.previous[0], 1);
    EXPECT_EQ(ship.next[1], 1);
    EXPECT_EQ(ship.previous[1], 1);
    EXPECT_TRUE(press(SDLK_3));
    EXPECT_EQ(ship.specific, 2);
    EXPECT_TRUE(press(SDLK_0));
    EXPECT_EQ(ship.specific, 9);
    // q has no binding, so the event is not used.
    EXPECT_FALSE(press(SDLK_q));
    SDL_Event right = mouseDown(SDL_BUTTON_RIGHT);
    EXPECT_FALSE(m.processEvent(right)); // thrust backward is held state, not an event
    // A ship out of play takes no events.
    ship.mInPlay = false;
    EXPECT_FALSE(press(SDLK_d));
    ship.mInPlay = true;

    Uint8 keys[SDL_NUM_SCANCODES] = {};
    keys[SDL_SCANCODE_UP] = 1;
    keys[SDL_SCANCODE_LEFT] = 1;
    keys[SDL_SCANCODE_SPACE] = 1;
    // Held UP thrusts at 1, LEFT rotates at -1 with factor 1, and SPACE raises the shield.
    m.processBoardState(keys, SDL_NUM_SCANCODES, 0, 0);
    ASSERT_EQ(ship.thrusts.size(), 1u);
    EXPECT_FLOAT_EQ(ship.thrusts[0], 1.0f);
    ASSERT_EQ(ship.rotations.size(), 1u);
    EXPECT_FLOAT_EQ(ship.rotations[0].first, -1.0f);
    EXPECT_FLOAT_EQ(ship.rotations[0].second, 1.0f);
    EXPECT_EQ(ship.shields, 1);
    // Up and down together cancel; the mouse rotates with factor 5.
    keys[SDL_SCANCODE_DOWN] = 1;
    keys[SDL_SCANCODE_LEFT] = 0;
    ship.rotations.clear();
    // xrel 14 over a history of zeros smooths to 14 / 1.75 = 8, scaled by sensitivity 30, 0.00005
    // and the 0.016 s frame; UP and DOWN together add no thrust.
    m.processBoardState(keys, SDL_NUM_SCANCODES, 0, 14);
    EXPECT_EQ(ship.thrusts.size(), 1u);
    ASSERT_EQ(ship.rotations.size(), 1u);
    EXPECT_FLOAT_EQ(ship.rotations[0].first, 8.0f * 30 * 0.00005f / 0.016f);
    EXPECT_FLOAT_EQ(ship.rotations[0].second, 5.0f);
    // After a reset the first mouse sample is dropped.
    m.resetDevice(0);
    ship.rotations.clear();
    m.processBoardState(keys, SDL_NUM_SCANCODES, 0, 300);
    EXPECT_TRUE(ship.rotations.empty());
    // Nothing before launch.
    const int shields = ship.shields;
    // Once not launched, held state reaches the ship no more.
    m.setLaunched(0, false);
    m.processBoardState(keys, SDL_NUM_SCANCODES, 0, 0);
    EXPECT_EQ(ship.shields, shields);
}

TEST_F(ManagerTest, TheWheelOnlyChangesWeaponsAfterLaunch)
{
    InputManager& m = start();
    // y 2 counts as wheel up, a secondary of NEXT; y -1 is wheel down on NEXT2; x -1 is wheel
    // left, code 2, unbound until PREVIOUS takes it.
    SDL_Event down = wheel(0, -1);
    SDL_Event up = wheel(0, 2);
    SDL_Event sideways = wheel(-1, 0);
    SDL_Event none = wheel(0, 0);
    // Before launch the wheel neither acts nor launches.
    EXPECT_FALSE(m.processEvent(up));
    EXPECT_TRUE(mGame.launches.empty());
    m.setLaunched(0, true);
    EXPECT_TRUE(m.processEvent(up));
    EXPECT_EQ(mGame.ships[0].next[0], 1);
    EXPECT_TRUE(m.processEvent(down));
    EXPECT_EQ(mGame.ships[0].next[1], 1);
    EXPECT_FALSE(m.processEvent(sideways)); // not bound
    EXPECT_FALSE(m.processEvent(none));
    m.getBoardByDeviceNum(0)->mInputs[InputDevice::PREVIOUS].secondary.set(Board::MWHEEL, 2, -1);
    EXPECT_TRUE(m.processEvent(sideways));
    EXPECT_EQ(mGame.ships[0].previous[0], 1);
}

TEST_F(ManagerTest, StickAxisFireLaunchesOnlyOnCrossing)
{
    attach("Axis Pad", false, 2, 4, 0);
    InputManager& m = start();
    Stick* s = m.getStickByDeviceNum(1);
    s->mInputs[InputDevice::FIRE].primary.set(Stick::AXIS, 1, 1);
    SDL_Joystick* joy = s->mJoystick;
    deliver(); // the values reported on opening are only stored
    SDL_JoystickSetVirtualAxis(joy, 1, 9999);
    // 9999 stays short of the 10000 threshold.
    deliver();
    EXPECT_TRUE(mGame.launches.empty());
    SDL_JoystickSetVirtualAxis(joy, 1, 20000);
    deliver();
    // 20000 crosses it and launches.
    EXPECT_EQ(mGame.launches.size(), 1u);
    // Held further, it neither launches again nor fires.
    SDL_JoystickSetVirtualAxis(joy, 1, 25000);
    deliver();
    EXPECT_EQ(mGame.launches.size(), 1u);
    EXPECT_EQ(mGame.ships[0].shots, 0);
    // Back to 0, then 12000 crosses again and fires.
    SDL_JoystickSetVirtualAxis(joy, 1, 0);
    deliver();
    SDL_JoystickSetVirtualAxis(joy, 1, 12000);
    deliver();
    EXPECT_EQ(mGame.ships[0].shots, 1);
    // Pause on the negative direction of the same axis works launched or not.
    s->mInputs[InputDevice::PAUSE].primary.set(Stick::AXIS, 1, -1);
    SDL_JoystickSetVirtualAxis(joy, 1, -12000);
    deliver();
    EXPECT_EQ(mGame.pauses, 1);
}

TEST_F(ManagerTest, ControllerEventsAndHeldStateReachTheShip)
{
    const int index = attach("Virtual Pad", true);
    (void)index;
    InputManager& m = start();
    Stick* s = m.getStickByDeviceNum(1);
    ASSERT_NE(s->mGameController, nullptr);
    SDL_Joystick* joy = s->mJoystick;
    FakeShip& ship = mGame.ships[0];
    // Codes come from the controller mapping, so the test presses whatever raw inputs they are.
    const int a = s->mInputs[InputDevice::UP].primary.code;
    const int rtAxis = s->mInputs[InputDevice::FIRE].primary.code;
    const int start = s->mInputs[InputDevice::PAUSE].primary.code;
    const int rb = s->mInputs[InputDevice::FIRE2].primary.code;
    const int lb = s->mInputs[InputDevice::SHIELD].secondary.code;
    const int rotationAxis = s->mAxis[Stick::ROTATION].axis;
    // Triggers rest at the bottom of their range.
    SDL_JoystickSetVirtualAxis(joy, rtAxis, -32768);
    deliver();

    // Pull the right trigger: launch, but no fire until it is let go.
    SDL_JoystickSetVirtualAxis(joy, rtAxis, 32767);
    deliver();
    ASSERT_EQ(mGame.launches.size(), 1u);
    m.processState();
    EXPECT_EQ(ship.fireHeld, 0);
    // Letting go and pulling again fires one shot, and the next state pass counts fire as held.
    SDL_JoystickSetVirtualAxis(joy, rtAxis, -32768);
    deliver();
    m.processState();
    SDL_JoystickSetVirtualAxis(joy, rtAxis, 32767);
    deliver();
    EXPECT_EQ(ship.shots, 1);
    m.processState();
    EXPECT_EQ(ship.fireHeld, 1);

    // Buttons: second fire, held thrust and shield; the stick rotates.
    SDL_JoystickSetVirtualButton(joy, rb, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(joy, a, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(joy, lb, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(joy, rotationAxis, 32767);
    deliver();
    EXPECT_EQ(ship.secondaryShots, 1);
    ship.thrusts.clear();
    ship.rotations.clear();
    m.processState();
    ASSERT_EQ(ship.thrusts.size(), 1u);
    EXPECT_FLOAT_EQ(ship.thrusts[0], 1.0f);
    ASSERT_EQ(ship.rotations.size(), 1u);
    EXPECT_FLOAT_EQ(ship.rotations[0].first, 1.0f);
    EXPECT_GE(ship.shields, 1);

    // Start pauses.
    SDL_JoystickSetVirtualButton(joy, start, SDL_PRESSED);
    deliver();
    EXPECT_EQ(mGame.pauses, 1);
}

TEST_F(ManagerTest, ThrustAxisWinsOverWeakerDigitalInput)
{
    attach("Plain", false, 2, 12, 1);
    InputManager& m = start();
    m.setLaunched(0, true);
    Stick* s = m.getStickByDeviceNum(1);
    // Full negative deflection on axis 1 gives forward thrust of 1.0 while the hat is up.
    s->mAxis[Stick::THRUST].axis = 1;
    SDL_JoystickSetVirtualAxis(s->mJoystick, 1, -32767); // forward
    SDL_JoystickSetVirtualHat(s->mJoystick, 0, SDL_HAT_UP);
    SDL_JoystickUpdate();
    m.processState();
    ASSERT_EQ(mGame.ships[0].thrusts.size(), 1u);
    EXPECT_FLOAT_EQ(mGame.ships[0].thrusts[0], 1.0f);
    // Hat up is "next weapon" held, not an event here.
    EXPECT_EQ(mGame.ships[0].next[0], 0);
}

TEST_F(ManagerTest, OneDeviceUsedForTwoSecondsTakesOverPlayerOne)
{
    attach("Second Pad", false, 2, 12, 0);
    InputManager& m = start();
    m.setLaunched(0, true);
    SDL_Joystick* joy = joystickOf(1);
    LogCapture log;
    // tap presses and releases button 5, NEXT by default, then runs the given number of 16 ms
    // frames.
    auto tap = [&](int frames) {
        SDL_JoystickSetVirtualButton(joy, 5, SDL_PRESSED);
        deliver();
        SDL_JoystickSetVirtualButton(joy, 5, SDL_RELEASED);
        deliver();
        for (int i = 0; i < frames; ++i)
            m.processState();
    };
    // Its presses fly player 1's ship at once.
    tap(0);
    EXPECT_EQ(mGame.ships[0].next[0], 1);
    // Taps 160 ms apart keep device 1 in use past two seconds, so the game is told once that it is
    // device zero.
    for (int i = 0; i < 20; ++i)
        tap(10); // 160 ms between presses
    ASSERT_EQ(mGame.zerothDevices.size(), 1u);
    EXPECT_EQ(mGame.zerothDevices[0], 1);
    EXPECT_TRUE(log.contains("Setting 0th device = 1\n"));
    for (int i = 0; i < 10; ++i)
        tap(10);
    EXPECT_EQ(mGame.zerothDevices.size(), 1u); // once
    // Another device used in between restarts the clock.
    SDL_Event key = keyDown(SDLK_g);
    m.processEvent(key);
    tap(200);
    tap(0);
    EXPECT_EQ(mGame.zerothDevices.size(), 2u);
}

TEST_F(ManagerTest, RumbleReachesTheController)
{
    RumbleLog& rumble = mRumble;
    attach("Buzz Pad", true, 6, 15, 0, &rumble);
    attach("Still Pad", false, 2, 4, 0);
    mGame.players = 2;
    mGame.map[0] = 1;
    mGame.map[1] = 2;
    InputManager& m = start();
    // Strength 2 is capped at full level, 0xFFFF on both motors; strength 0.5 gives about half,
    // 0x8000.
    m.rumble(0, 2.0f, 0.5f);
    ASSERT_EQ(rumble.calls.size(), 1u);
    EXPECT_EQ(rumble.calls[0].first, 0xFFFF);
    EXPECT_EQ(rumble.calls[0].second, 0xFFFF);
    m.rumble(0, 0.5f, 0.25f);
    ASSERT_EQ(rumble.calls.size(), 2u);
    EXPECT_NEAR(rumble.calls[1].first, 0x8000, 1);
    // Nothing for no time, no strength, a switched-off device, a player
    // without a stick or a stick that cannot rumble.
    m.rumble(0, 1.0f, 0.0f);
    m.rumble(0, 0.0f, 1.0f);
    m.rumble(0, NAN, 1.0f);
    m.rumble(1, 1.0f, 1.0f);
    m.rumble(2, 1.0f, 1.0f);
    m.rumble(9, 1.0f, 1.0f);
    m.getStickByDeviceNum(1)->mRumble = false;
    m.rumble(0, 1.0f, 1.0f);
    EXPECT_EQ(rumble.calls.size(), 2u);
    // There is no haptic device here: the controller's own rumble played.
    EXPECT_EQ(m.getStickByDeviceNum(1)->mHaptic, nullptr);
    // Closing the device stops a rumble still playing.
    m.getStickByDeviceNum(1)->mRumble = true;
    // A ten-second rumble is still playing when detach runs, which adds the rumble call and a stop
    // at strength 0.
    m.rumble(0, 1.0f, 10.0f);
    m.getStickByDeviceNum(1)->detach();
    ASSERT_EQ(rumble.calls.size(), 4u);
    EXPECT_EQ(rumble.calls.back().first, 0);

    float level;
    Uint32 ms;
    // rumbleParameters caps the level at 1 and turns seconds into milliseconds, 0.5 into 500; zero
    // time is refused, and a huge time is capped at 60000 ms.
    ASSERT_TRUE(InputManager::rumbleParameters(2.0f, 0.5f, level, ms));
    EXPECT_FLOAT_EQ(level, 1.0f);
    EXPECT_EQ(ms, 500u);
    EXPECT_FALSE(InputManager::rumbleParameters(1.0f, 0.0f, level, ms));
    ASSERT_TRUE(InputManager::rumbleParameters(1.0f, 1e30f, level, ms));
    EXPECT_EQ(ms, 60000u);
}

TEST_F(ManagerTest, NoShipNoInput)
{
    attach("Pad", false, 2, 12, 0);
    // Player 0 has no ship, so the keyboard's fire is not used.
    mGame.hasShip[0] = false;
    InputManager& m = start();
    SDL_Event f = keyDown(SDLK_f);
    EXPECT_FALSE(m.processEvent(f));
    // Button 9 is the default pause on a plain stick, and without a ship it does not pause.
    SDL_JoystickSetVirtualButton(joystickOf(1), 9, SDL_PRESSED);
    deliver();
    EXPECT_EQ(mGame.pauses, 0);
    m.processState();
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    // A quit event is not consumed by the manager.
    EXPECT_FALSE(m.processEvent(quit));
}

TEST(GameInputTarget, NothingOfTheGameIsTouchedWhileLoading)
{
    // While loading, the target reports one player and no ship, ignores fire and pause, and maps
    // player 0 to device 0 and any other slot to -1.
    gLoadingFinished = false;
    GameInputTarget target;
    EXPECT_EQ(target.numPlayers(), 1u);
    EXPECT_EQ(target.ship(0), nullptr);
    target.pressFire(0);
    target.pause();
    EXPECT_EQ(target.deviceMapValue(0), 0);
    EXPECT_EQ(target.deviceMapValue(1), -1);
}
