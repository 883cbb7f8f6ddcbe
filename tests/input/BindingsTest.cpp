/*
 * Checks the binding layer of the two device kinds: how Board (keyboard and mouse) and Stick
 * (joystick or game controller) turn bindings into text, match events against the primary and
 * secondary half of each input, guard the fire inputs, fill in defaults, shape axis values, detect
 * axis edges, smooth mouse motion and read held state. Most tests build a device directly with
 * null SDL handles, change bindings through mInputs and the binding's set or clear, and then call
 * the method under test. The InputFixture tests attach virtual SDL joysticks instead, and detach
 * the Stick at the end.
 */
#include "input/Board.h"
#include "input/Stick.h"

#include "InputTestSupport.h"

#include <cmath>

TEST(BindingTexts, KeyboardAndMouse)
{
    Board b;
    std::string s;
    // A key binding yields the key's name, F for SDLK_f; the -1 fills the extra field, which key,
    // button and wheel bindings leave at -1.
    ASSERT_TRUE(b.getHumanReadableString(Board::KEY, SDLK_f, -1, s));
    EXPECT_EQ(s, "F");
    const char* buttons[] = {"left mbutton", "middle mbutton", "right mbutton", "mbutton X1", "mbutton X2"};
    // Mouse button codes 1 to 5 have fixed names, read from the table at index code minus one.
    for (int i = 1; i <= 5; ++i)
    {
        ASSERT_TRUE(b.getHumanReadableString(Board::MBUTTON, i, -1, s));
        EXPECT_EQ(s, buttons[i - 1]);
    }
    // Codes past the named ones fall back to a numbered text, and the printed number is one more
    // than the code: 7 gives mbutton 8.
    ASSERT_TRUE(b.getHumanReadableString(Board::MBUTTON, 7, -1, s));
    EXPECT_EQ(s, "mbutton 8");
    const char* wheel[] = {"wheel up", "wheel down", "wheel left", "wheel right"};
    // Wheel codes 0 to 3 stand for up, down, left and right; these are the codes a MWHEEL binding
    // stores and that later tests bind to.
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(b.getHumanReadableString(Board::MWHEEL, i, -1, s));
        EXPECT_EQ(s, wheel[i]);
    }
    // Unbound halves have no text, whatever their type.
    EXPECT_FALSE(b.getHumanReadableString(Board::KEY, -1, -1, s));
    EXPECT_FALSE(b.getHumanReadableString(Board::MBUTTON, -1, -1, s));
    // By input: thrust forward is Up arrow or the left mouse button; rotate
    // left has no second binding.
    ASSERT_TRUE(b.getHumanReadableString(InputDevice::UP, 0, s));
    EXPECT_EQ(s, "Up");
    // This overload takes an input and a half, 0 for the primary and 1 for the secondary.
    ASSERT_TRUE(b.getHumanReadableString(InputDevice::UP, 1, s));
    EXPECT_EQ(s, "left mbutton");
    EXPECT_FALSE(b.getHumanReadableString(InputDevice::LEFT, 1, s));
}

TEST(BindingTexts, JoystickButtonsHatsAndAxes)
{
    // Both sticks have no SDL handles, so nothing is opened; they differ only in the fifth
    // argument, 1 against 2, and that is what makes hat texts carry a hat number or not.
    Stick oneHat("pad", nullptr, nullptr, 2, 0, 1, 10);
    Stick twoHats("pad", nullptr, nullptr, 2, 0, 2, 10);
    std::string s;
    // Joystick buttons print one-based: button 0 reads as button 1.
    ASSERT_TRUE(oneHat.getHumanReadableString(Stick::BUTTON, 0, -1, s));
    EXPECT_EQ(s, "button 1");
    // With one hat the number is left out; with two, hat index 1 prints as hat 2, and the extra
    // field gives the direction word.
    ASSERT_TRUE(oneHat.getHumanReadableString(Stick::HAT, 1, SDL_HAT_UP, s));
    EXPECT_EQ(s, "hat up");
    ASSERT_TRUE(twoHats.getHumanReadableString(Stick::HAT, 1, SDL_HAT_UP, s));
    EXPECT_EQ(s, "hat 2 up");
    ASSERT_TRUE(twoHats.getHumanReadableString(Stick::HAT, 0, SDL_HAT_LEFT, s));
    EXPECT_EQ(s, "hat 1 left");
    // A hat half with -1 as its direction has no text.
    EXPECT_FALSE(oneHat.getHumanReadableString(Stick::HAT, 0, -1, s));
    // Axes are one-based too, and the sign of extra picks the suffix: axis 2 with -1 gives axis 3
    // -, axis 0 with 1 gives axis 1 +.
    ASSERT_TRUE(oneHat.getHumanReadableString(Stick::AXIS, 2, -1, s));
    EXPECT_EQ(s, "axis 3 -");
    ASSERT_TRUE(oneHat.getHumanReadableString(Stick::AXIS, 0, 1, s));
    EXPECT_EQ(s, "axis 1 +");
    EXPECT_FALSE(oneHat.getHumanReadableString(Stick::BUTTON, -1, -1, s));
    // An unknown type gives no text even with a valid code.
    EXPECT_FALSE(oneHat.getHumanReadableString(-1, 3, -1, s));
}

TEST(Bindings, PrimaryAndSecondaryHalvesMatch)
{
    Board b;
    // Default keyboard: UP has SDLK_UP as primary and mouse button 1 as secondary, and a match
    // needs the type as well as the code.
    EXPECT_TRUE(b.testKey(SDLK_UP, InputDevice::UP));
    EXPECT_TRUE(b.testMouseButton(1, InputDevice::UP));
    EXPECT_FALSE(b.testKey(1, InputDevice::UP)); // a key with the mouse button's code
    EXPECT_FALSE(b.testKey(SDLK_DOWN, InputDevice::UP));
    // An unbound half never matches, not even an event with its code.
    EXPECT_FALSE(b.testKey(-1, InputDevice::LEFT));

    // Default stick: NEXT is bound to button 5 and to hat 0 up, and the hat direction must match
    // exactly.
    Stick s("pad", nullptr, nullptr, 2, 0, 1, 10);
    EXPECT_TRUE(s.testButton(5, InputDevice::NEXT));
    EXPECT_TRUE(s.testHat(0, SDL_HAT_UP, InputDevice::NEXT));
    EXPECT_FALSE(s.testHat(0, SDL_HAT_DOWN, InputDevice::NEXT));
    // Axis halves match on the axis and the sign of the direction: the stored -1 accepts -1 but
    // not 1.
    s.mInputs[InputDevice::FIRE2].secondary.set(Stick::AXIS, 1, -1);
    EXPECT_TRUE(s.testAxis(1, -1, InputDevice::FIRE2));
    EXPECT_FALSE(s.testAxis(1, 1, InputDevice::FIRE2));
}

TEST(FireGuard, SecondaryRefusedShortlyAfterThePrimary)
{
    Board b;
    b.mInputs[InputDevice::FIRE].secondary.set(Board::MBUTTON, 1, -1);
    ASSERT_TRUE(b.testKey(SDLK_f, InputDevice::FIRE)); // arms the guard
    // After 0.1 s of decay the guard still refuses the mouse button half; after 0.15 s more, 0.25
    // s in all, it is accepted, so the limit lies between those two totals.
    b.decayFireGuard(0.1f);
    EXPECT_FALSE(b.testMouseButton(1, InputDevice::FIRE));
    b.decayFireGuard(0.15f);
    EXPECT_TRUE(b.testMouseButton(1, InputDevice::FIRE));
    // The primary is never refused; the second fire input has its own timer.
    EXPECT_TRUE(b.testKey(SDLK_f, InputDevice::FIRE));
    // The primary keeps matching on repeated presses while the guard is armed.
    EXPECT_TRUE(b.testKey(SDLK_f, InputDevice::FIRE));
    b.mInputs[InputDevice::FIRE2].secondary.set(Board::KEY, SDLK_e, -1);
    // FIRE2 matches at once although FIRE was just pressed, so each fire input has its own timer.
    EXPECT_TRUE(b.testKey(SDLK_e, InputDevice::FIRE2));
    // Other inputs are never guarded.
    b.mInputs[InputDevice::SHIELD].secondary.set(Board::KEY, SDLK_q, -1);
    EXPECT_TRUE(b.testKey(SDLK_SPACE, InputDevice::SHIELD));
    EXPECT_TRUE(b.testKey(SDLK_q, InputDevice::SHIELD));
}

TEST(FireGuard, SameCodeOnBothHalvesNeverLocksFireOut)
{
    Board b;
    // With the same key on both halves, every press is taken as the primary and so is never
    // refused by the guard it arms.
    b.mInputs[InputDevice::FIRE].secondary.set(Board::KEY, SDLK_f, -1);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(b.testKey(SDLK_f, InputDevice::FIRE));

    // A stick with button 3 as primary and axis 3 as secondary fire.
    Stick s("pad", nullptr, nullptr, 4, 0, 0, 10);
    // On this stick the default FIRE primary is button 3, so axis 3 positive is added as the
    // secondary.
    s.mInputs[InputDevice::FIRE].secondary.set(Stick::AXIS, 3, 1);
    EXPECT_TRUE(s.testButton(3, InputDevice::FIRE));
    EXPECT_FALSE(s.testAxis(3, 1, InputDevice::FIRE)); // the secondary, right after
    // The primary still matches while the guard is armed.
    EXPECT_TRUE(s.testButton(3, InputDevice::FIRE));

    // The menus' form of the guard answers the opposite way.
    EXPECT_FALSE(b.detectFireExploit(SDLK_f, InputDevice::FIRE));
    Board c;
    c.mInputs[InputDevice::FIRE].secondary.set(Board::KEY, SDLK_g, -1);
    // c has never fired, so the answer rests only on which half holds the code, not on a timer: f
    // is the primary, g only the secondary, and SHIELD is never guarded.
    EXPECT_FALSE(c.detectFireExploit(SDLK_f, InputDevice::FIRE));
    EXPECT_TRUE(c.detectFireExploit(SDLK_g, InputDevice::FIRE));
    EXPECT_FALSE(c.detectFireExploit(SDLK_g, InputDevice::SHIELD));
}

TEST(Defaults, KeyboardRightAndLeftHanded)
{
    Board b;
    EXPECT_EQ(b.mName, "Keyboard and Mouse");
    // The unique name appends an instance number to mName, 1 for the first device of that name.
    EXPECT_EQ(b.getUniqueName(), "Keyboard and Mouse 1");
    // Primary keys in input order, UP first; ESCAPE appears twice, for two different inputs.
    const int right[] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_SPACE, SDLK_f, SDLK_d,
                         SDLK_g, SDLK_v, SDLK_s, SDLK_x, SDLK_ESCAPE, SDLK_RETURN, SDLK_ESCAPE};
    for (int i = 0; i < InputDevice::NUM_INPUTS; ++i)
    {
        EXPECT_EQ(b.mInputs[i].primary.type, Board::KEY) << i;
        EXPECT_EQ(b.mInputs[i].primary.code, right[i]) << i;
    }
    // Secondary mouse bindings: DOWN on button 3, the right button by the text table above, and
    // NEXT2 on wheel code 1, wheel down.
    EXPECT_EQ(b.mInputs[InputDevice::DOWN].secondary.type, Board::MBUTTON);
    EXPECT_EQ(b.mInputs[InputDevice::DOWN].secondary.code, 3);
    EXPECT_EQ(b.mInputs[InputDevice::NEXT2].secondary.type, Board::MWHEEL);
    EXPECT_EQ(b.mInputs[InputDevice::NEXT2].secondary.code, 1);
    EXPECT_EQ(b.mInputs[InputDevice::ACCEPT].secondary.code, SDLK_KP_ENTER);
    EXPECT_EQ(b.mMouseSensitivity, 30);

    // initLeftHanded rebinds the primaries and also resets the mouse sensitivity to 30, so the 80
    // set here does not survive.
    b.mMouseSensitivity = 80;
    b.initLeftHanded();
    const int left[] = {SDLK_w, SDLK_s, SDLK_a, SDLK_d, SDLK_SPACE, SDLK_j, SDLK_k,
                        SDLK_h, SDLK_n, SDLK_l, SDLK_COMMA, SDLK_ESCAPE, SDLK_RETURN, SDLK_ESCAPE};
    for (int i = 0; i < InputDevice::NUM_INPUTS; ++i)
        EXPECT_EQ(b.mInputs[i].primary.code, left[i]) << i;
    EXPECT_EQ(b.mMouseSensitivity, 30);
}

TEST_F(InputFixture, DefaultsOfAPlainJoystick)
{
    // A joystick without a name is called a game controller.
    Stick s("", nullptr, nullptr, 2, 0, 1, 10);
    EXPECT_EQ(s.mName, "Game controller");
    EXPECT_EQ(s.mDisplayName, "Game controller");
    // Default button per input; LEFT and RIGHT are -1, unbound, and the last two inputs reuse
    // buttons 3 and 4.
    const int buttons[] = {0, 1, -1, -1, 2, 3, 4, 5, 6, 7, 8, 9, 3, 4};
    for (int i = 0; i < InputDevice::NUM_INPUTS; ++i)
        EXPECT_EQ(s.mInputs[i].primary.code, buttons[i]) << i;
    EXPECT_EQ(s.mInputs[InputDevice::NEXT].secondary.type, Stick::HAT);
    EXPECT_EQ(s.mInputs[InputDevice::PREVIOUS2].secondary.extra, SDL_HAT_LEFT);
    // Axis -1 means THRUST has no axis; ROTATION uses axis 0 with a 0.1 dead zone.
    EXPECT_EQ(s.mAxis[Stick::THRUST].axis, -1);
    EXPECT_EQ(s.mAxis[Stick::ROTATION].axis, 0);
    EXPECT_FLOAT_EQ(s.mAxis[Stick::ROTATION].deadZone, 0.1f);
    EXPECT_TRUE(s.mRumble);
    std::string text;
    EXPECT_TRUE(s.getHumanReadableString(InputDevice::UP, 0, text));
    EXPECT_EQ(text, "button 1");
}

TEST_F(InputFixture, DefaultsOfAGameControllerComeFromItsMapping)
{
    // true makes the virtual joystick one SDL treats as a game controller, as the next assertion
    // checks, so its mapping supplies the defaults.
    const int index = attach("Virtual Xbox Pad", true);
    ASSERT_TRUE(SDL_IsGameController(index));
    SDL_GameController* gc = SDL_GameControllerOpen(index);
    ASSERT_NE(gc, nullptr);
    SDL_Joystick* joy = SDL_GameControllerGetJoystick(gc);
    Stick s("Virtual Xbox Pad", joy, gc, 6, 0, 0, 15);

    // Expected codes are read from SDL's own mapping, not written as numbers, so the checks hold
    // whatever raw indices the virtual device uses.
    auto bindOf = [gc](SDL_GameControllerButton b) { return SDL_GameControllerGetBindForButton(gc, b).value.button; };
    const SDL_GameControllerButtonBind rt = SDL_GameControllerGetBindForAxis(gc, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    const SDL_GameControllerButtonBind lx = SDL_GameControllerGetBindForAxis(gc, SDL_CONTROLLER_AXIS_LEFTX);
    ASSERT_EQ(rt.bindType, SDL_CONTROLLER_BINDTYPE_AXIS);

    EXPECT_EQ(s.mInputs[InputDevice::UP].primary.type, Stick::BUTTON);
    EXPECT_EQ(s.mInputs[InputDevice::UP].primary.code, bindOf(SDL_CONTROLLER_BUTTON_A));
    // An unbound half keeps type -1.
    EXPECT_EQ(s.mInputs[InputDevice::UP].secondary.type, -1);
    EXPECT_EQ(s.mInputs[InputDevice::DOWN].secondary.code, bindOf(SDL_CONTROLLER_BUTTON_B));
    // The trigger is an axis: fire on its positive direction.
    EXPECT_EQ(s.mInputs[InputDevice::FIRE].primary.type, Stick::AXIS);
    EXPECT_EQ(s.mInputs[InputDevice::FIRE].primary.code, rt.value.axis);
    EXPECT_EQ(s.mInputs[InputDevice::FIRE].primary.extra, 1);
    // Shield: left trigger (axis, +1) or left shoulder (a button keeps extra -1).
    EXPECT_EQ(s.mInputs[InputDevice::SHIELD].primary.type, Stick::AXIS);
    EXPECT_EQ(s.mInputs[InputDevice::SHIELD].secondary.type, Stick::BUTTON);
    EXPECT_EQ(s.mInputs[InputDevice::SHIELD].secondary.extra, -1);
    EXPECT_EQ(s.mInputs[InputDevice::BACK].secondary.code, bindOf(SDL_CONTROLLER_BUTTON_BACK));
    // LEFT and RIGHT stay unbound on a controller; rotation comes from the left stick's X axis,
    // checked below.
    for (int i : {InputDevice::LEFT, InputDevice::RIGHT})
    {
        EXPECT_FALSE(s.mInputs[i].primary.bound());
        EXPECT_FALSE(s.mInputs[i].secondary.bound());
    }
    EXPECT_EQ(s.mAxis[Stick::THRUST].axis, -1);
    EXPECT_EQ(s.mAxis[Stick::ROTATION].axis, lx.value.axis);
    // An Xbox-like name widens both dead zones.
    EXPECT_FLOAT_EQ(s.mAxis[Stick::THRUST].deadZone, 0.2f);
    EXPECT_FLOAT_EQ(s.mAxis[Stick::ROTATION].deadZone, 0.2f);
    s.detach();
}

TEST(ControllerBinds, AxisAsSecondaryKeepsEachHalfsOwnExtra)
{
    // Built by hand so no device is needed: a hat bind and an axis bind as SDL reports them.
    SDL_GameControllerButtonBind hat, axis;
    SDL_zero(hat);
    SDL_zero(axis);
    hat.bindType = SDL_CONTROLLER_BINDTYPE_HAT;
    hat.value.hat.hat = 0;
    hat.value.hat.hat_mask = SDL_HAT_RIGHT;
    axis.bindType = SDL_CONTROLLER_BINDTYPE_AXIS;
    axis.value.axis = 4;
    InputDevice::input_t in;
    // set takes the primary and secondary SDL binds, and each half derives its own extra: the hat
    // keeps its mask, while the axis gets +1, the positive direction, and not the hat's value.
    in.set(hat, axis);
    EXPECT_EQ(in.primary.type, Stick::HAT);
    EXPECT_EQ(in.primary.extra, SDL_HAT_RIGHT);
    EXPECT_EQ(in.secondary.type, Stick::AXIS);
    EXPECT_EQ(in.secondary.code, 4);
    EXPECT_EQ(in.secondary.extra, 1);
}

TEST_F(InputFixture, AxisShapingDeadZoneSaturationAndRamp)
{
    const int index = attach("shaping", false, 2, 2, 0);
    SDL_Joystick* joy = SDL_JoystickOpen(index);
    ASSERT_NE(joy, nullptr);
    Stick s("shaping", joy, nullptr, 2, 0, 0, 2);
    Stick::axis_t& rot = s.mAxis[Stick::ROTATION];
    // at puts v, scaled to the Sint16 range, on raw axis 0, lets SDL update and returns the shaped
    // ROTATION value.
    auto at = [&](double v) {
        SDL_JoystickSetVirtualAxis(joy, 0, static_cast<Sint16>(std::lround(v * 32767)));
        SDL_JoystickUpdate();
        return s.getNormalizedAxisValue(Stick::ROTATION);
    };
    // Default: dead zone 0.1, saturation 1, linear.
    EXPECT_FLOAT_EQ(at(0.05), 0.0f);
    // Travel is remapped from the dead zone to the saturation: (0.55 - 0.1) / (1 - 0.1) = 0.5,
    // with the sign kept for negative input.
    EXPECT_NEAR(at(0.55), 0.5f, 1e-3);
    EXPECT_NEAR(at(-0.55), -0.5f, 1e-3);
    EXPECT_FLOAT_EQ(at(1.0), 1.0f);
    // A ramp of 2 squares the normalised travel.
    rot.ramp = 2.0f;
    // The same 0.5 raised to the ramp, 0.5 squared, gives 0.25.
    EXPECT_NEAR(at(0.55), 0.25f, 1e-3);
    // A saturation below full travel reaches 1 early and stays there.
    rot.ramp = 1.0f;
    rot.saturation = 0.6f;
    // (0.35 - 0.1) / (0.6 - 0.1) = 0.5; 0.8 lies beyond the saturation and clamps to 1.
    EXPECT_NEAR(at(0.35), 0.5f, 1e-3);
    EXPECT_FLOAT_EQ(at(0.8), 1.0f);
    // Dead zone 1 is capped at 0.99.
    rot.deadZone = 1.0f;
    rot.saturation = 1.0f;
    // With the dead zone at 0.99, (0.995 - 0.99) / (1 - 0.99) = 0.5; the 0.01 tolerance allows for
    // the rounding to Sint16, and 0.98 in either direction lies inside the dead zone.
    EXPECT_NEAR(at(0.995), 0.5f, 0.01);
    EXPECT_FLOAT_EQ(at(0.98), 0.0f);
    EXPECT_FLOAT_EQ(at(-0.98), 0.0f);
    // Dead zone above the saturation: all or nothing.
    rot.deadZone = 0.5f;
    rot.saturation = 0.3f;
    // At or beyond the dead zone the result is full ±1, below it 0; 0.5 giving 1 shows the edge
    // itself counts.
    EXPECT_FLOAT_EQ(at(0.5), 1.0f);
    EXPECT_FLOAT_EQ(at(-0.7), -1.0f);
    EXPECT_FLOAT_EQ(at(0.4), 0.0f);
    // Sliders at 0 and 0 must not spin the ship at rest.
    rot.deadZone = 0.0f;
    rot.saturation = 0.0f;
    // A zero-width range still gives 0 at rest rather than full deflection.
    EXPECT_FLOAT_EQ(at(0.0), 0.0f);
    // An unused or missing axis gives 0.
    EXPECT_FLOAT_EQ(s.getNormalizedAxisValue(Stick::THRUST), 0.0f);
    // This joystick has two axes, so axis 9 reads as 0.
    s.mAxis[Stick::THRUST].axis = 9;
    EXPECT_FLOAT_EQ(s.getNormalizedAxisValue(Stick::THRUST), 0.0f);
    s.detach();
}

TEST(AxisPress, EdgesAgainstTheStoredValue)
{
    // No joystick is opened; the arguments give the stick two axes, as the out-of-range checks
    // below show.
    Stick s("pad", nullptr, nullptr, 2, 0, 0, 4);
    // Never reported: no edge even at full deflection.
    EXPECT_EQ(s.pressAxis(0, 32767), 0);
    s.storeAxisValue(0, 0);
    // pressAxis compares with the stored value: from 0, reaching 10000 is a positive edge and 9999
    // is not, so the threshold is 10000 in magnitude; -10000 is a negative edge.
    EXPECT_EQ(s.pressAxis(0, 10000), 1);
    EXPECT_EQ(s.pressAxis(0, 9999), 0);
    EXPECT_EQ(s.pressAxis(0, -10000), -1);
    s.storeAxisValue(0, 12000);
    // The stored 12000 is already past the threshold, so 20000 is no new edge, while -20000
    // crosses to the negative side.
    EXPECT_EQ(s.pressAxis(0, 20000), 0); // still held
    EXPECT_EQ(s.pressAxis(0, -20000), -1);
    // Out-of-range axes neither answer nor store.
    EXPECT_EQ(s.pressAxis(2, 20000), 0);
    EXPECT_EQ(s.pressAxis(-1, 20000), 0);
    // Storing to an index outside the two axes is expected to do nothing.
    s.storeAxisValue(5, 0);
    s.storeAxisValue(-3, 0);
}

TEST(MouseSmoothing, WeightedHistoryAndDroppedFirstSample)
{
    Board b;
    // Weights are 1 for the newest sample, 0.5 for the previous and 0.25 for the one before, 1.75
    // in all, over a history of zeros at first: 7 / 1.75, then (0 + 0.5 × 7) / 1.75, then (4 + 0 +
    // 0.25 × 7) / 1.75.
    EXPECT_FLOAT_EQ(b.getSmoothedMouseXRel(7), 7.0f / 1.75f);
    EXPECT_FLOAT_EQ(b.getSmoothedMouseXRel(0), 3.5f / 1.75f);
    EXPECT_FLOAT_EQ(b.getSmoothedMouseXRel(4), (4 + 0 + 0.25f * 7) / 1.75f);
    b.zeroMouseSmoothing();
    // After zeroMouseSmoothing the next sample is dropped and gives 0, and it does not enter the
    // history either: the following 10 is divided alone by 1.75.
    EXPECT_FLOAT_EQ(b.getSmoothedMouseXRel(500), 0.0f); // the warp's jump
    EXPECT_FLOAT_EQ(b.getSmoothedMouseXRel(10), 10.0f / 1.75f);
}

TEST(HeldState, KeysAndRealMouseButtonsOnly)
{
    // Key codes map to scancodes through the keymap that video init sets up.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    Board b;
    Uint8 keys[SDL_NUM_SCANCODES] = {};
    // isHeld looks up each half's scancode in the key array, whose length is the third argument,
    // and each mouse half in the button mask, the fourth.
    EXPECT_FALSE(b.isHeld(InputDevice::UP, keys, SDL_NUM_SCANCODES, 0));
    keys[SDL_SCANCODE_UP] = 1;
    EXPECT_TRUE(b.isHeld(InputDevice::UP, keys, SDL_NUM_SCANCODES, 0));
    // A scancode beyond the array is not read.
    EXPECT_FALSE(b.isHeld(InputDevice::UP, keys, SDL_SCANCODE_UP, 0));
    keys[SDL_SCANCODE_UP] = 0;
    // With no key down, the left button mask holds UP through its secondary button 1, and the
    // right button mask holds DOWN through button 3.
    EXPECT_TRUE(b.isHeld(InputDevice::UP, keys, SDL_NUM_SCANCODES, SDL_BUTTON_LMASK));
    EXPECT_TRUE(b.isHeld(InputDevice::DOWN, keys, SDL_NUM_SCANCODES, SDL_BUTTON_RMASK));
    // Wheel codes never read as held buttons, and odd codes from a settings
    // file never shift out of the mask.
    b.mInputs[InputDevice::SHIELD].secondary.set(Board::MWHEEL, 1, -1);
    EXPECT_FALSE(b.isHeld(InputDevice::SHIELD, keys, SDL_NUM_SCANCODES, SDL_BUTTON_LMASK));
    // Buttons 0 and 40 have no bit in a 32-bit mask, so even an all-ones state does not hold them;
    // 32 is the highest code with a bit, bit 31.
    b.mInputs[InputDevice::SHIELD].secondary.set(Board::MBUTTON, 0, -1);
    EXPECT_FALSE(b.isHeld(InputDevice::SHIELD, keys, SDL_NUM_SCANCODES, 0xffffffffu));
    b.mInputs[InputDevice::SHIELD].secondary.set(Board::MBUTTON, 40, -1);
    EXPECT_FALSE(b.isHeld(InputDevice::SHIELD, keys, SDL_NUM_SCANCODES, 0xffffffffu));
    b.mInputs[InputDevice::SHIELD].secondary.set(Board::MBUTTON, 32, -1);
    EXPECT_TRUE(b.isHeld(InputDevice::SHIELD, keys, SDL_NUM_SCANCODES, 0x80000000u));
    // A null key array of length 0 with no buttons down answers false.
    EXPECT_FALSE(b.isHeld(InputDevice::SHIELD, nullptr, 0, 0));
    SDL_Quit();
}

TEST(DeviceNames, FileNamesStayInTheConfigurationDirectory)
{
    // Slashes, backslashes and newlines become underscores, and so does a leading dot but not
    // later ones: ../../ turns into _._.._ , and an empty name into a single underscore.
    EXPECT_EQ(sanitizeDeviceFileName("Keyboard and Mouse 1"), "Keyboard and Mouse 1");
    EXPECT_EQ(sanitizeDeviceFileName("../../etc/passwd 1"), "_._.._etc_passwd 1");
    EXPECT_EQ(sanitizeDeviceFileName("a\\b\nc"), "a_b_c");
    EXPECT_EQ(sanitizeDeviceFileName(".hidden"), "_hidden");
    EXPECT_EQ(sanitizeDeviceFileName(""), "_");
    std::map<int, std::string> table = {{0, "key"}, {2, "mwheel"}};
    std::string word = "mwheel";
    // getKeyInMap returns the key whose value equals the word, or -1 when none does; the match is
    // case-sensitive, as Key against key shows.
    EXPECT_EQ(InputDevice::getKeyInMap(word, table), 2);
    word = "Key";
    EXPECT_EQ(InputDevice::getKeyInMap(word, table), -1);
}
