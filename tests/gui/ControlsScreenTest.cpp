// Which device each player uses and how a device is bound: the device-map
// rules, the controls screen with its conflict marking and repair, and the
// keyboard and controller editors with their defaults, OK and Cancel.
#include "ScreensTestSupport.h"

#include <fstream>

#include "gui/Button.h"
#include "gui/Choice.h"
#include "gui/ControlInput.h"
#include "gui/GUILocal.h"
#include "gui/Slider.h"
#include "gui/TextWidget.h"
#include "input/Board.h"
#include "input/Stick.h"

namespace
{
using Texts = std::vector<std::string>;

// Fixture for the controls screens: helpers to attach pads and to read the device map, the choice
// backdrops and the binding widgets of the open editor.
class ControlsScreenTest : public ScreensTest
{
protected:
    // The keyboard and two controllers.
    void startWithTwoPads()
    {
        // Device 0 is the keyboard; the two pads become devices 1 and 2, so the fourth player has
        // no device.
        attach("Pad A", true);
        attach("Pad B", true);
        startGUI();
    }
    // Reads the GUI's device map for the four players; -1 means no device.
    std::vector<int> map() const
    {
        return {mGUI->mDeviceMap[0], mGUI->mDeviceMap[1], mGUI->mDeviceMap[2], mGUI->mDeviceMap[3]};
    }
    osg::Vec4f backdrop(int player) const { return mGUI->mDeviceChoices[player]->mText->getBackdropColor(); }
    // The keyboard is always device number 0.
    Board* board() const { return mInput->getBoardByDeviceNum(0); }
    // Pads are numbered from 1, so stick(0) is device 1.
    Stick* stick(int k) const { return mInput->getStickByDeviceNum(1 + k); }
    // Each input has two binding widgets, primary then secondary, so input i's half h sits at 2 *
    // i + h; for example input 3's secondary is element 7.
    ControlInput* binding(int input, int half) const { return mGUI->mControlInputs[2 * input + half].get(); }
};

// Copies the four entries into an array, runs either the repair or the plain mapping on it with
// the given device count, and returns the result as a vector.
std::vector<int> mapped(std::vector<int> entries, int devices, bool repair)
{
    int map[4] = {entries[0], entries[1], entries[2], entries[3]};
    if (repair)
        repairDeviceConflicts(map, devices);
    else
        mapDeviceEntries(map, devices);
    return {map[0], map[1], map[2], map[3]};
}

// The backdrop colour given to device choices that share a device.
const osg::Vec4f kRed(1.0f, 0.2f, 0.2f, 0.8f);
} // namespace

TEST(DeviceMapRules, EmptyEntriesGetTheLowestUnusedDeviceAndSetOnesStay)
{
    // With three devices only three players get one; the fourth stays -1.
    EXPECT_EQ((std::vector<int>{0, 1, 2, -1}), mapped({-1, -1, -1, -1}, 3, false));
    // Set entries stay even when they repeat: entry 1 takes 0, the lowest unused; entry 3 then
    // finds 0 and 1 taken and takes 2.
    EXPECT_EQ((std::vector<int>{1, 0, 1, 2}), mapped({1, -1, 1, -1}, 3, false));
    EXPECT_EQ((std::vector<int>{0, -1, -1, -1}), mapped({-1, -1, -1, -1}, 1, false));
    // With no devices every entry stays -1.
    EXPECT_EQ((std::vector<int>{-1, -1, -1, -1}), mapped({-1, -1, -1, -1}, 0, false));
}

TEST(DeviceMapRules, ALaterDuplicateMovesToTheLowestDeviceNobodyHolds)
{
    // Player 2 repeats player 1's device 0; devices 0 and 1 are held, so player 2 moves to 2.
    EXPECT_EQ((std::vector<int>{0, 2, 1, -1}), mapped({0, 0, 1, -1}, 3, true));
    // Here player 2 repeats device 2, and 0 is the lowest device nobody holds.
    EXPECT_EQ((std::vector<int>{2, 0, 1, 3}), mapped({2, 2, 1, 3}, 4, true));
    // Players beyond the devices are left alone; one device repairs nothing.
    EXPECT_EQ((std::vector<int>{1, 0, 1, 1}), mapped({1, 1, 1, 1}, 2, true));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), mapped({0, 0, 0, 0}, 1, true));
}

TEST_F(ControlsScreenTest, PlayerOnesDeviceFollowsTheDeviceLastUsed)
{
    startWithTwoPads();
    EXPECT_EQ((std::vector<int>{0, 1, 2, -1}), map());
    // A device that does not exist (-1 or 3 with three devices) and the device player 1 already
    // has each leave the map unchanged.
    for (int d : {-1, 3, 0})
    {
        mGUI->set0thDevice(d);
        EXPECT_EQ((std::vector<int>{0, 1, 2, -1}), map()) << d;
    }
    // Player 1 takes device 1, and the player who held it receives player 1's old device 0, so the
    // map stays free of duplicates.
    mGUI->set0thDevice(1);
    EXPECT_EQ((std::vector<int>{1, 0, 2, -1}), map());
    // The input system's map follows the GUI's.
    EXPECT_EQ(1, mInput->getDeviceMap(0));
    EXPECT_EQ(0, mInput->getDeviceMap(1));
    EXPECT_EQ(1, mGUI->getDeviceMapValue(0));
    // Player 4 has no device, and players outside 0 to 3 give -1 as well.
    EXPECT_EQ(-1, mGUI->getDeviceMapValue(3));
    EXPECT_EQ(-1, mGUI->getDeviceMapValue(4));
    EXPECT_EQ(-1, mGUI->getDeviceMapValue(-1));
}

TEST_F(ControlsScreenTest, TheScreenListsTheDevicesAndDisablesMissingOnes)
{
    startWithTwoPads();
    open(GUI::SCREEN_CONTROLS);
    const std::string keyboard = mInput->getDeviceDisplayName(0);
    const std::string a = mInput->getDeviceDisplayName(1), b = mInput->getDeviceDisplayName(2);
    // The fourth player has no device, so the choice and its configure button are shown as off.
    EXPECT_EQ((Texts{keyboard, "configure", a, "configure", b, "configure", "<no device connected> (off)",
                     "configure (off)", "Back"}),
              selectableTexts(mGUI.get()));
    EXPECT_EQ((Texts{"Player 1", "Player 2", "Player 3", "Player 4", "Connect another controller for 4 players.",
                     "Please fix conflicts (highlighted in red)."}),
              decorationTexts(mGUI.get()));
    EXPECT_EQ((Texts{keyboard, a, b}), mGUI->mDeviceChoices[0]->mStrings);
    // A node mask of 0 hides the conflict message while the devices are distinct.
    EXPECT_EQ(0u, mGUI->mConflictText->getNodeMask());
    EXPECT_FLOAT_EQ(0.4f, mGUI->mDeviceChoices[0]->mPosition.z());
    // Each configure button sits 0.072 below its player's choice, and the next player's row starts
    // 0.176 below the previous one.
    EXPECT_NEAR(0.4f - 0.072f, mGUI->mConfigureButtons[0]->mPosition.z(), 1e-5);
    EXPECT_NEAR(0.4f - 0.176f, mGUI->mDeviceChoices[1]->mPosition.z(), 1e-5);
}

TEST_F(ControlsScreenTest, ASharedDeviceShowsRedAndIsRepairedOnLeaving)
{
    startWithTwoPads();
    open(GUI::SCREEN_CONTROLS);
    mGUI->selectWidget(mGUI->mDeviceChoices[1].get(), false);
    // Left moves player 2's choice from device 1 to device 0, which player 1 already holds.
    press(SDLK_LEFT);
    frame();
    EXPECT_EQ((std::vector<int>{0, 0, 2, -1}), map());
    // Both players sharing the device are marked, while player 3's choice keeps the normal
    // backdrop.
    EXPECT_EQ(kRed, backdrop(0));
    EXPECT_EQ(kRed, backdrop(1));
    EXPECT_EQ(gWidgetBackdropColor, backdrop(2));
    EXPECT_NE(0u, mGUI->mConflictText->getNodeMask());

    // Back to distinct devices: the marking goes.
    press(SDLK_RIGHT);
    frame();
    EXPECT_EQ(gWidgetBackdropColor, backdrop(0));
    EXPECT_EQ(0u, mGUI->mConflictText->getNodeMask());

    // Player 3 takes player 1's device and the screen is left as it is.
    mGUI->mDeviceChoices[2]->setValue(0);
    frame();
    EXPECT_NE(0u, mGUI->mConflictText->getNodeMask());
    // Leaving the screen repairs the conflict: player 3's repeated device 0 moves to 2, the lowest
    // device nobody holds, and the input system's map gets the repaired value.
    press(SDLK_ESCAPE);
    EXPECT_EQ(GUI::SCREEN_MAIN_MENU, mGUI->getTopScreen());
    EXPECT_EQ((std::vector<int>{0, 1, 2, -1}), map());
    EXPECT_EQ(2, mInput->getDeviceMap(2));
}

TEST_F(ControlsScreenTest, TheKeyboardEditorShowsElevenInputsAndSavesOnOK)
{
    startGUI();
    // 3 is below the slider's range, so it shows as 5 and is stored as 5 on OK.
    board()->mMouseSensitivity = 3;
    open(GUI::SCREEN_CONTROLS);
    mGUI->mConfigureButtons[0]->doCallback();
    ASSERT_EQ(GUI::SCREEN_KEYBOARD, mGUI->getTopScreen());
    EXPECT_EQ(0, mGUI->mCurrentDevice);

    const Texts selectables = selectableTexts(mGUI.get());
    // 27 is the sensitivity slider, 11 inputs with two bindings each and the four buttons.
    ASSERT_EQ(27u, selectables.size());
    // Sensitivities below the slider's range show as its lowest value.
    EXPECT_EQ("5", selectables[0]);
    EXPECT_EQ((Texts{"Right-handed defaults", "Left-handed defaults", "OK", "Cancel"}),
              Texts(selectables.end() - 4, selectables.end()));
    const Texts decorations = decorationTexts(mGUI.get());
    EXPECT_EQ("Configuration for " + board()->mDisplayName, decorations[0]);
    EXPECT_EQ("Mouse sensitivity", decorations[1]);
    EXPECT_EQ("Thrust forward", decorations[2]);
    EXPECT_EQ("or", decorations[3]);
    EXPECT_EQ("Previous 2nd weapon", decorations[decorations.size() - 2]);
    // The menu inputs are not offered in the keyboard editor.
    for (const char* hidden : {"Pause / show menu", "Menu accept", "Menu back"})
        EXPECT_FALSE(showsDecoration(mGUI.get(), hidden)) << hidden;
    for (int i = 0; i < 11; ++i)
        for (int half = 0; half < 2; ++half)
        {
            EXPECT_EQ(board()->mInputs[i].half(half).code, binding(i, half)->mCode) << i;
            EXPECT_EQ(board(), binding(i, half)->mDevice);
        }
    // Rows 0.096 apart for the first five inputs, then 0.064.
    EXPECT_FLOAT_EQ(0.484f, binding(0, 0)->mPosition.z());
    EXPECT_NEAR(0.484f - 0.096f, binding(1, 0)->mPosition.z(), 1e-5);
    // Input 6 is five steps of 0.096 and then one of 0.064 below input 0.
    EXPECT_NEAR(0.484f - 5 * 0.096f - 0.064f, binding(6, 0)->mPosition.z(), 1e-5);

    // Shield's secondary becomes Q.
    mGUI->selectWidget(binding(InputDevice::SHIELD, 1), false);
    // Return puts the binding into waiting mode; the next key pressed becomes its code.
    press(SDLK_RETURN);
    ASSERT_TRUE(binding(InputDevice::SHIELD, 1)->mWaiting);
    press(SDLK_q);
    EXPECT_EQ(SDLK_q, binding(InputDevice::SHIELD, 1)->mCode);
    // The edit changes only the widget; the board keeps its old binding until OK.
    EXPECT_EQ(-1, board()->mInputs[InputDevice::SHIELD].secondary.code) << "saved before OK";

    mGUI->selectWidget(mGUI->mOKButton.get(), false);
    press(SDLK_RETURN);
    EXPECT_EQ(GUI::SCREEN_CONTROLS, mGUI->getTopScreen());
    EXPECT_EQ(Board::KEY, board()->mInputs[InputDevice::SHIELD].secondary.type);
    EXPECT_EQ(SDLK_q, board()->mInputs[InputDevice::SHIELD].secondary.code);
    EXPECT_EQ(5, board()->mMouseSensitivity);
    // OK also writes the keyboard's settings file, with the clamped sensitivity in it.
    std::ifstream file(board()->getSettingsPath().c_str());
    ASSERT_TRUE(file.is_open());
    std::stringstream saved;
    saved << file.rdbuf();
    EXPECT_NE(std::string::npos, saved.str().find("mouse_sensitivity 5")) << saved.str();
}

TEST_F(ControlsScreenTest, KeyboardDefaultsShowUntilOKAndCancelDropsThem)
{
    startGUI();
    // Gives the board a binding that neither set of defaults uses, so it can be told apart from
    // them.
    board()->mInputs[InputDevice::UP].primary.set(Board::KEY, SDLK_i, -1);
    board()->mMouseSensitivity = 70;
    open(GUI::SCREEN_CONTROLS);
    mGUI->pushDeviceScreen(0);
    EXPECT_EQ(SDLK_i, binding(InputDevice::UP, 0)->mCode);

    Board right, left;
    right.init();
    left.initLeftHanded();
    // The second defaults button loads the left-handed set and the first the right-handed set;
    // each fills only the editor's widgets and slider.
    mGUI->mDefaultsButton2->doCallback();
    EXPECT_EQ(left.mInputs[InputDevice::UP].primary.code, binding(InputDevice::UP, 0)->mCode);
    EXPECT_EQ(left.mInputs[InputDevice::FIRE].primary.code, binding(InputDevice::FIRE, 0)->mCode);
    EXPECT_EQ(left.mMouseSensitivity, mGUI->mMouseSensitivitySlider->getValue());
    mGUI->mDefaultsButton1->doCallback();
    EXPECT_EQ(right.mInputs[InputDevice::UP].primary.code, binding(InputDevice::UP, 0)->mCode);
    EXPECT_EQ(SDLK_i, board()->mInputs[InputDevice::UP].primary.code);

    // Cancel drops the defaults shown: the board keeps its own binding and sensitivity, and
    // opening the editor again shows them.
    mGUI->mCancelButton->doCallback();
    EXPECT_EQ(GUI::SCREEN_CONTROLS, mGUI->getTopScreen());
    EXPECT_EQ(SDLK_i, board()->mInputs[InputDevice::UP].primary.code);
    EXPECT_EQ(70, board()->mMouseSensitivity);
    mGUI->pushDeviceScreen(0);
    EXPECT_EQ(SDLK_i, binding(InputDevice::UP, 0)->mCode);

    // OK after the defaults stores them.
    mGUI->mDefaultsButton1->doCallback();
    mGUI->mOKButton->doCallback();
    EXPECT_EQ(right.mInputs[InputDevice::UP].primary.code, board()->mInputs[InputDevice::UP].primary.code);
}

TEST_F(ControlsScreenTest, TheControllerEditorConvertsTheAxisSettingsBothWays)
{
    startWithTwoPads();
    Stick* pad = stick(0);
    // Axis fields in order: axis, ramp, dead zone, saturation and the flag.
    pad->mAxis[Stick::THRUST] = {2, 1.26f, 0.125f, 0.955f, true};
    pad->mAxis[Stick::ROTATION] = {-1, 3.0f, 0.0f, 1.0f, false};
    open(GUI::SCREEN_CONTROLS);
    mGUI->mConfigureButtons[1]->doCallback();
    ASSERT_EQ(GUI::SCREEN_CONTROLLER, mGUI->getTopScreen());
    EXPECT_EQ(1, mGUI->mCurrentDevice);

    EXPECT_EQ((Texts{"off", "1", "2", "3", "4", "5", "6"}), mGUI->mAxisChoices[0]->mStrings);
    // The choice lists "off" first, so axis n shows as entry n + 1: axis 2 is entry 3 and axis -1
    // is "off".
    EXPECT_EQ(3, mGUI->mAxisChoices[0]->getValue());
    // The sliders show ramp times 10 and dead zone and saturation times 100, rounded: 1.26 gives
    // 13, 0.125 gives 13 and 0.955 gives 96.
    EXPECT_EQ(13, mGUI->mRampSliders[0]->getValue());
    EXPECT_EQ(13, mGUI->mDeadZoneSliders[0]->getValue());
    EXPECT_EQ(96, mGUI->mSaturationSliders[0]->getValue());
    EXPECT_EQ(0, mGUI->mAxisChoices[1]->getValue());
    EXPECT_EQ(30, mGUI->mRampSliders[1]->getValue());
    // No haptic device: rumble shows "off" and cannot change.
    EXPECT_EQ(0, mGUI->mRumbleChoice->getValue());
    EXPECT_FALSE(mGUI->mRumbleChoice->mEnabled);
    // A block's sliders work only with an axis.
    frame();
    EXPECT_TRUE(mGUI->mDeadZoneSliders[0]->mEnabled);
    EXPECT_FALSE(mGUI->mDeadZoneSliders[1]->mEnabled);

    // Only the dead zones have rows; every input, menu ones too, is shown.
    const Texts selectables = selectableTexts(mGUI.get());
    // Two axis choices, two dead-zone sliders, 28 binding widgets for 14 inputs, the rumble
    // choice, the single defaults button, and OK and Cancel.
    EXPECT_EQ(2u + 2u + 28u + 1u + 1u + 2u, selectables.size());
    EXPECT_FALSE(mGUI->mSelectables->containsNode(mGUI->mRampSliders[0].get()));
    EXPECT_FALSE(mGUI->mSelectables->containsNode(mGUI->mSaturationSliders[0].get()));
    for (const char* shown : {"Thrust axis", "Rotation axis", "dead zone", "Rumble", "Pause / show menu", "Menu back"})
        EXPECT_TRUE(showsDecoration(mGUI.get(), shown)) << shown;
    EXPECT_EQ("Reset to defaults", text(mGUI->mDefaultsButton1->mText.get()));
    EXPECT_FALSE(mGUI->mSelectables->containsNode(mGUI->mDefaultsButton2.get()));

    mGUI->mDeadZoneSliders[0]->setValue(20);
    mGUI->mAxisChoices[1]->setValue(1);
    // Sets the widget directly as a button binding, just as waiting for a press would.
    binding(InputDevice::BACK, 1)->mType = Stick::BUTTON;
    binding(InputDevice::BACK, 1)->setValue(9, -1);
    // OK converts back: 13 gives ramp 1.3, 20 gives dead zone 0.2 and 96 gives saturation 0.96,
    // while rotation entry 1 becomes axis 0.
    mGUI->mOKButton->doCallback();
    const Stick::axis_t& thrust = pad->mAxis[Stick::THRUST];
    EXPECT_EQ(2, thrust.axis);
    EXPECT_FLOAT_EQ(1.3f, thrust.ramp);
    EXPECT_FLOAT_EQ(0.2f, thrust.deadZone);
    EXPECT_FLOAT_EQ(0.96f, thrust.saturation);
    EXPECT_TRUE(thrust.flag);
    EXPECT_EQ(0, pad->mAxis[Stick::ROTATION].axis);
    EXPECT_EQ(9, pad->mInputs[InputDevice::BACK].secondary.code);
    // The greyed "off" of a pad that cannot rumble leaves its setting alone.
    EXPECT_TRUE(pad->mRumble);
    std::ifstream file(pad->getSettingsPath().c_str());
    // OK also writes the pad's settings file.
    EXPECT_TRUE(file.is_open());
}

TEST_F(ControlsScreenTest, APadThatRumblesWithoutAHapticDeviceOffersRumble)
{
    RumbleLog log;
    // This pad can rumble even though it has no haptic device.
    attach("Pad R", true, 6, 15, 0, &log);
    startGUI();
    Stick* pad = stick(0);
    ASSERT_TRUE(pad && pad->canRumble());
    ASSERT_EQ(nullptr, pad->mHaptic);
    open(GUI::SCREEN_CONTROLS);
    mGUI->mConfigureButtons[1]->doCallback();
    ASSERT_EQ(GUI::SCREEN_CONTROLLER, mGUI->getTopScreen());
    EXPECT_TRUE(mGUI->mRumbleChoice->mEnabled);
    // The choice starts on, because the pad's rumble setting is on.
    EXPECT_EQ(1, mGUI->mRumbleChoice->getValue());

    // OK keeps rumble on; switched off and back it follows the choice.
    mGUI->mOKButton->doCallback();
    EXPECT_TRUE(pad->mRumble);
    mGUI->mConfigureButtons[1]->doCallback();
    mGUI->mRumbleChoice->setValue(0);
    mGUI->mOKButton->doCallback();
    EXPECT_FALSE(pad->mRumble);
}

TEST_F(ControlsScreenTest, ControllerDefaultsLeaveTheLiveControllerOpen)
{
    startWithTwoPads();
    Stick* pad = stick(1);
    const int fireCode = pad->mInputs[InputDevice::FIRE].primary.code;
    pad->mInputs[InputDevice::FIRE].primary.set(Stick::BUTTON, 12, -1);
    pad->mAxis[Stick::ROTATION].deadZone = 0.5f;
    open(GUI::SCREEN_CONTROLS);
    mGUI->pushDeviceScreen(2);
    ASSERT_EQ(GUI::SCREEN_CONTROLLER, mGUI->getTopScreen());
    EXPECT_EQ(12, binding(InputDevice::FIRE, 0)->mCode);

    // Defaults fill only the editor: the slider shows the default dead zone of 10, while the pad
    // keeps its button 12 binding and stays attached.
    mGUI->mDefaultsButton1->doCallback();
    EXPECT_EQ(fireCode, binding(InputDevice::FIRE, 0)->mCode);
    EXPECT_EQ(10, mGUI->mDeadZoneSliders[1]->getValue());
    EXPECT_TRUE(pad->isAttached());
    EXPECT_EQ(12, pad->mInputs[InputDevice::FIRE].primary.code);
    // Cancel leaves the pad's own dead zone of 0.5 in place.
    mGUI->mCancelButton->doCallback();
    EXPECT_FLOAT_EQ(0.5f, pad->mAxis[Stick::ROTATION].deadZone);
    EXPECT_TRUE(pad->isAttached());
}

TEST_F(ControlsScreenTest, ConfiguringNobodysDeviceOpensNothing)
{
    startGUI();
    open(GUI::SCREEN_CONTROLS);
    // There is no device 5, and without pads there is no device 1 either, so neither call opens an
    // editor or changes the current device.
    mGUI->pushDeviceScreen(5);
    EXPECT_EQ(-1, mGUI->mCurrentDevice);
    mGUI->pushDeviceScreen(1);
    EXPECT_EQ(-1, mGUI->mCurrentDevice);
    EXPECT_EQ(GUI::SCREEN_CONTROLS, mGUI->getTopScreen());
}
