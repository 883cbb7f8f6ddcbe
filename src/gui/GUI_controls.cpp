// The controls screen (which device each player uses, with shared devices
// shown in red) and the binding editors of a keyboard and mouse or of a
// controller. Edits stay in the widgets until OK writes them into the
// device and its settings file; Cancel drops them.
#include "gui/GUI.h"

#include <cstdint>

#include "core/Game.h"
#include "core/Globals.h"
#include "gui/Button.h"
#include "gui/Choice.h"
#include "gui/ControlInput.h"
#include "gui/Slider.h"
#include "gui/TextWidget.h"
#include "input/Board.h"
#include "input/InputManager.h"
#include "input/Stick.h"

namespace
{
// Backdrop of device choices that share a device with another player: red at 0.8 alpha.
const osg::Vec4f kConflictColor(1.0f, 0.2f, 0.2f, 0.8f);
// Character size shared by the binding editors, their labels, the sliders and the shrunk defaults
// buttons.
const float kLabelSize = 0.048f;

// Zero without an input manager, so every player row then shows as unconnected.
int numDevices()
{
    return gInputManager ? static_cast<int>(gInputManager->getNumDevices()) : 0;
}

// Rounds a non-negative setting to the slider's integer.
int toSlider(float value, float scale)
{
    // Adding 0.5 before truncating makes a product just under a whole number, such as 28.9999,
    // give 29 rather than 28. This keeps the setting through a read and the write's division.
    return static_cast<int>(value * scale + 0.5f);
}

// The returned slider is taken over by the caller's ref_ptr. The range is in whole slider steps;
// the factor only shapes how the value is shown.
Slider* makeSlider(int min, int max, int displayMode, float factor = 1.0f)
{
    Slider* s = new Slider;
    s->setCharacterSize(kLabelSize);
    s->setRange(min, max);
    s->mDisplayMode = displayMode;
    s->mDisplayFactor = factor;
    return s;
}
} // namespace

// The user data carries the player index 0..3 as a pointer-sized integer, set in
// buildControlsScreens, and is cast back through intptr_t.
void configureDeviceCb(Widget*, void* player)
{
    gGUI->pushDeviceScreen(static_cast<long>(reinterpret_cast<intptr_t>(player)));
}

// First defaults button; setDefaults decides what it resets from the top screen.
void defaultsCb(Widget*, void*)
{
    gGUI->setDefaults(false);
}

void defaults2Cb(Widget*, void*)
{
    gGUI->setDefaults(true);
}

// Builds the controls, keyboard and controller widgets once. The layout functions only place them
// and fill them from a device.
void GUI::buildControlsScreens()
{
    for (int p = 0; p < 4; ++p)
    {
        mPlayerLabels[p] = new TextWidget("Player " + std::to_string(p + 1), 0.064f, osgText::Text::RIGHT_BASE_LINE);
        mDeviceChoices[p] = new Choice;
        mDeviceChoices[p]->setCharacterSize(0.064);
        mConfigureButtons[p] = new Button("configure");
        mConfigureButtons[p]->mText->setCharacterSize(0.048f);
        mConfigureButtons[p]->mCallback = configureDeviceCb;
        // Player index stored as pointer-sized user data for configureDeviceCb.
        mConfigureButtons[p]->mCallbackData = reinterpret_cast<void*>(static_cast<intptr_t>(p));
    }
    mConflictText = new TextWidget("Please fix conflicts (highlighted in red).", 0.04f, osgText::Text::LEFT_BASE_LINE);
    mConflictText->setColor(osg::Vec4f(1.0f, 0.2f, 0.2f, 1.0f));
    // Hidden until updateControls finds two players on one device.
    mConflictText->setNodeMask(0);

    mDeviceHeader = new TextWidget("", 0.048f, osgText::Text::CENTER_BASE_LINE);
    mMouseSensitivityLabel = new TextWidget("Mouse sensitivity", kLabelSize, osgText::Text::RIGHT_BASE_LINE);
    mMouseSensitivitySlider = makeSlider(5, 100, Slider::DISPLAY_INTEGER);
    for (int i = 0; i < 14; ++i)
    {
        mInputLabels[i] = new TextWidget("", kLabelSize, osgText::Text::RIGHT_BASE_LINE);
        mOrTexts[i] = new TextWidget("or", kLabelSize, osgText::Text::CENTER_BASE_LINE);
    }
    // Each ControlInput must already exist here, since this loop calls through every pointer.
    for (auto& input : mControlInputs)
        input->setCharacterSize(kLabelSize);
    const char* const blocks[2] = {"Thrust axis", "Rotation axis"};
    for (int b = 0; b < 2; ++b)
    {
        mAxisLabels[b] = new TextWidget(blocks[b], kLabelSize, osgText::Text::RIGHT_BASE_LINE);
        mAxisChoices[b] = new Choice;
        mAxisChoices[b]->setCharacterSize(kLabelSize);
        // Ramp is kept as 10..30 steps of 0.1, matching the 0.1 factor writeStickInputs applies.
        mRampSliders[b] = makeSlider(10, 30, Slider::DISPLAY_SCALED, 0.1f);
        mDeadZoneSliders[b] = makeSlider(0, 100, Slider::DISPLAY_PERCENT);
        mSaturationSliders[b] = makeSlider(0, 100, Slider::DISPLAY_PERCENT);
        mDeadZoneLabels[b] = new TextWidget("dead zone", kLabelSize, osgText::Text::RIGHT_BASE_LINE);
    }
    mRumbleLabel = new TextWidget("Rumble", kLabelSize, osgText::Text::RIGHT_BASE_LINE);
    mRumbleChoice = new Choice;
    mRumbleChoice->setCharacterSize(kLabelSize);
    mRumbleChoice->addString("off");
    mRumbleChoice->addString("on");
    // Starts at "off"; readStickInputs sets it from the pad and its capability.
    mRumbleChoice->setValue(0);
}

// Players below the device count get a choice of every device, set to their mapped one. Later
// players get a single placeholder entry and a disabled choice and configure button. With 2
// devices, players 1 and 2 are enabled and players 3 and 4 show the placeholder.
void GUI::populateDeviceChoice()
{
    const int n = numDevices();
    for (int p = 0; p < 4; ++p)
    {
        Choice* choice = mDeviceChoices[p].get();
        choice->clear();
        const bool present = p < n;
        if (present)
        {
            for (int i = 0; i < n; ++i)
                choice->addString(gInputManager->getDeviceDisplayName(static_cast<unsigned>(i)));
            choice->setValue(mDeviceMap[p]);
        }
        else
        {
            choice->addString("<no device connected>");
            choice->setValue(0);
        }
        choice->mEnabled = present;
        choice->updateAppearance();
        mConfigureButtons[p]->mEnabled = present;
        mConfigureButtons[p]->updateAppearance();
    }
}

// Row positions trace as follows. Choices sit at z 0.4, 0.224, 0.048 and -0.128, each with its
// configure button 0.072 below. The players warning is at -0.344, the conflict text at -0.424 and
// Back at -0.584. The closing updateControls paints any conflicts the map already has.
void GUI::layoutControls()
{
    findNumPlayersPossible();
    populateDeviceChoice();
    float z = 0.4f;
    for (int p = 0; p < 4; ++p)
    {
        addDecoration(mPlayerLabels[p].get(), osg::Vec3f(-0.5f, 0.0f, z));
        addSelectable(mDeviceChoices[p].get(), osg::Vec3f(-0.3f, 0.0f, z));
        addSelectable(mConfigureButtons[p].get(), osg::Vec3f(-0.3f, 0.0f, z - 0.072f));
        z -= 0.072f + 0.104f;
    }
    z -= 0.04f;
    addDecoration(mPlayersWarning.get(), osg::Vec3f(-0.75f, 0.0f, z));
    z -= 0.08f;
    addDecoration(mConflictText.get(), osg::Vec3f(-0.75f, 0.0f, z));
    z -= 0.16f;
    addSelectable(mBackButton.get(), osg::Vec3f(-0.75f, 0.0f, z));
    updateControls();
}

// While the screen shows, the choices are the source of the map. Only the first min(devices, 4)
// entries are read back and compared. Backdrops are reset before painting, so a fixed conflict
// loses its red. With map {0, 1, 0}, players 1 and 3 are painted and the warning shows with the
// drawn and glow masks.
void GUI::updateControls()
{
    const int n = numDevices();
    const int m = n < 4 ? n : 4;
    for (int p = 0; p < m; ++p)
    {
        mDeviceMap[p] = mDeviceChoices[p]->getValue();
        mDeviceChoices[p]->mText->setBackdropColor(gWidgetBackdropColor);
        mDeviceChoices[p]->mPreviousText->setBackdropColor(gWidgetBackdropColor);
    }
    bool conflict = false;
    for (int p = 0; p < m; ++p)
        for (int q = p + 1; q < m; ++q)
            if (mDeviceMap[p] == mDeviceMap[q])
            {
                conflict = true;
                for (int r : {p, q})
                {
                    mDeviceChoices[r]->mText->setBackdropColor(kConflictColor);
                    mDeviceChoices[r]->mPreviousText->setBackdropColor(kConflictColor);
                }
            }
    mConflictText->setNodeMask(conflict ? kWidgetDrawnMask | kWidgetGlowMask : 0);
}

// mCurrentDevice is set before the push because the keyboard and controller layouts read it. A
// player without a device, or a device type other than 0 (keyboard) or 1 (controller), pushes no
// screen.
void GUI::pushDeviceScreen(long player)
{
    if (player < 0 || player > 3)
    {
        mCurrentDevice = -1;
        return;
    }
    mCurrentDevice = mDeviceMap[player];
    if (mCurrentDevice < 0 || !gInputManager)
        return;
    const int type = gInputManager->getDeviceType(static_cast<unsigned>(mCurrentDevice));
    if (type == 0)
        pushScreen(SCREEN_KEYBOARD);
    else if (type == 1)
        pushScreen(SCREEN_CONTROLLER);
}

// Input i owns the editor pair 2i and 2i+1, shown either side of "or". With wideRows 5, the first
// five rows step 0.096 and the rest 0.064. The returned z is one step below the last row, where
// the next item goes.
float GUI::layoutBindingRows(int first, int last, float z, int wideRows)
{
    for (int i = first; i <= last; ++i)
    {
        mInputLabels[i]->mText->setText(InputDevice::mGUIInputName[i]);
        addDecoration(mInputLabels[i].get(), osg::Vec3f(-0.3f, 0.0f, z));
        addSelectable(mControlInputs[2 * i].get(), osg::Vec3f(0.0f, 0.0f, z));
        addDecoration(mOrTexts[i].get(), osg::Vec3f(0.3f, 0.0f, z));
        addSelectable(mControlInputs[2 * i + 1].get(), osg::Vec3f(0.6f, 0.0f, z));
        z -= i - first < wideRows ? 0.096f : 0.064f;
    }
    return z;
}

// Every editor is pointed at this board, or at null, before the bindings are read. A capture still
// waiting from an earlier visit is then stopped.
void GUI::layoutKeyboard()
{
    Board* board = gInputManager && mCurrentDevice >= 0
                       ? gInputManager->getBoardByDeviceNum(static_cast<unsigned>(mCurrentDevice))
                       : nullptr;
    for (auto& input : mControlInputs)
        input->mDevice = board;
    readBoardInputs();
    stopWaitingForControlInput();

    mDeviceHeader->mText->setText("Configuration for " + (board ? board->mDisplayName : std::string()));
    addDecoration(mDeviceHeader.get(), osg::Vec3f(0.0f, 0.0f, 0.7f));
    addDecoration(mMouseSensitivityLabel.get(), osg::Vec3f(-0.3f, 0.0f, 0.58f));
    addSelectable(mMouseSensitivitySlider.get(), osg::Vec3f(-0.1f, 0.0f, 0.58f));
    // Pause, accept and back stay as they are on the keyboard.
    float z = layoutBindingRows(InputDevice::UP, InputDevice::PREVIOUS2, 0.484f, 5);
    // The defaults buttons are shared between setting screens, so their texts and callbacks are
    // set on every layout.
    mDefaultsButton1->mText->setText("Right-handed defaults");
    mDefaultsButton1->mCallback = defaultsCb;
    mDefaultsButton2->mText->setText("Left-handed defaults");
    mDefaultsButton2->mCallback = defaults2Cb;
    // Full-size buttons would cover the binding rows, which stand 0.064 apart.
    mDefaultsButton1->mText->setCharacterSize(kLabelSize);
    mDefaultsButton2->mText->setCharacterSize(kLabelSize);
    addSelectable(mDefaultsButton1.get(), osg::Vec3f(0.0f, 0.0f, z));
    addSelectable(mDefaultsButton2.get(), osg::Vec3f(0.0f, 0.0f, z - 0.064f));
    // OK and Cancel keep a fixed height, whatever the number of rows.
    addSelectable(mOKButton.get(), osg::Vec3f(-0.4f, 0.0f, -0.7f));
    addSelectable(mCancelButton.get(), osg::Vec3f(0.2f, 0.0f, -0.7f));
}

// Positions trace from 0.76: the thrust label and choice, its dead zone at 0.696, the rotation
// block at 0.592 and 0.528, then the binding rows from 0.424. Unlike the keyboard, the controller
// also shows the pause, accept and back rows.
void GUI::layoutController()
{
    Stick* stick = gInputManager && mCurrentDevice >= 0
                       ? gInputManager->getStickByDeviceNum(static_cast<unsigned>(mCurrentDevice))
                       : nullptr;
    for (auto& input : mControlInputs)
        input->mDevice = stick;
    readStickInputs();
    stopWaitingForControlInput();

    mDeviceHeader->mText->setText("Configuration for " + (stick ? stick->mDisplayName : std::string()));
    addDecoration(mDeviceHeader.get(), osg::Vec3f(0.0f, 0.0f, 0.85f));
    // The axis blocks start a little higher than the keyboard's rows would,
    // so "Reset to defaults" under the last row clears OK and Cancel.
    float z = 0.76f;
    for (int b = 0; b < 2; ++b)
    {
        addDecoration(mAxisLabels[b].get(), osg::Vec3f(-0.3f, 0.0f, z));
        addSelectable(mAxisChoices[b].get(), osg::Vec3f(-0.1f, 0.0f, z));
        z -= 0.064f;
        addDecoration(mDeadZoneLabels[b].get(), osg::Vec3f(-0.25f, 0.0f, z));
        addSelectable(mDeadZoneSliders[b].get(), osg::Vec3f(-0.1f, 0.0f, z));
        z -= 0.104f;
    }
    z = layoutBindingRows(InputDevice::UP, InputDevice::PREVIOUS2, z, 5);
    z -= 0.04f;
    addDecoration(mRumbleLabel.get(), osg::Vec3f(-0.3f, 0.0f, z));
    addSelectable(mRumbleChoice.get(), osg::Vec3f(0.0f, 0.0f, z));
    z -= 0.096f;
    z = layoutBindingRows(InputDevice::PAUSE, InputDevice::BACK, z, 0);
    mDefaultsButton1->mText->setText("Reset to defaults");
    mDefaultsButton1->mCallback = defaultsCb;
    mDefaultsButton1->mText->setCharacterSize(kLabelSize);
    addSelectable(mDefaultsButton1.get(), osg::Vec3f(0.0f, 0.0f, z));
    addSelectable(mOKButton.get(), osg::Vec3f(-0.4f, 0.0f, -0.85f));
    addSelectable(mCancelButton.get(), osg::Vec3f(0.2f, 0.0f, -0.85f));
    updateController();
}

// Axis entry 0 is "off", so a block without an axis has its three sliders disabled.
// updateAppearance runs only for sliders whose state changes.
void GUI::updateController()
{
    for (int b = 0; b < 2; ++b)
    {
        const bool on = mAxisChoices[b]->getValue() > 0;
        for (Slider* s : {mRampSliders[b].get(), mDeadZoneSliders[b].get(), mSaturationSliders[b].get()})
            if (s->mEnabled != on)
            {
                s->mEnabled = on;
                s->updateAppearance();
            }
    }
}

// Does nothing unless the current device is a keyboard; the editors keep what they showed.
void GUI::readBoardInputs()
{
    if (!gInputManager || mCurrentDevice < 0 || gInputManager->getDeviceType(static_cast<unsigned>(mCurrentDevice)) != 0)
        return;
    readBoardInputs(gInputManager->getBoardByDeviceNum(static_cast<unsigned>(mCurrentDevice)));
}

// Copies both bindings of each input UP..PREVIOUS2 into the editor pair. Inputs after PREVIOUS2
// are not touched, since the keyboard layout does not show them.
void GUI::readBoardInputs(Board* board)
{
    if (!board)
        return;
    for (int i = InputDevice::UP; i <= InputDevice::PREVIOUS2; ++i)
        for (int half = 0; half < 2; ++half)
        {
            const InputDevice::binding_t& b = board->mInputs[i].half(half);
            ControlInput* input = mControlInputs[2 * i + half].get();
            input->mType = b.type;
            input->setValue(b.code, b.extra);
        }
    mMouseSensitivitySlider->setValue(board->mMouseSensitivity);
}

// The reverse of readBoardInputs. writeDevice then stores the board's settings in its file.
void GUI::writeBoardInputs()
{
    if (!gInputManager || mCurrentDevice < 0 || gInputManager->getDeviceType(static_cast<unsigned>(mCurrentDevice)) != 0)
        return;
    Board* board = gInputManager->getBoardByDeviceNum(static_cast<unsigned>(mCurrentDevice));
    if (!board)
        return;
    for (int i = InputDevice::UP; i <= InputDevice::PREVIOUS2; ++i)
        for (int half = 0; half < 2; ++half)
        {
            const ControlInput* input = mControlInputs[2 * i + half].get();
            board->mInputs[i].half(half).set(input->mType, input->mCode, input->mExtra);
        }
    board->mMouseSensitivity = mMouseSensitivitySlider->getValue();
    gInputManager->writeDevice(static_cast<unsigned>(mCurrentDevice));
}

// The defaults go into a local Board and from there into the editors only. The live board changes
// only when OK calls writeBoardInputs.
void GUI::readDefaultBoardInputs(bool leftHanded)
{
    Board defaults;
    if (leftHanded)
        defaults.initLeftHanded();
    else
        defaults.init();
    readBoardInputs(&defaults);
}

// The overload returns when the current device has no stick.
void GUI::readStickInputs()
{
    if (!gInputManager || mCurrentDevice < 0)
        return;
    readStickInputs(gInputManager->getStickByDeviceNum(static_cast<unsigned>(mCurrentDevice)));
}

void GUI::readStickInputs(Stick* stick)
{
    Stick* current = gInputManager && mCurrentDevice >= 0
                         ? gInputManager->getStickByDeviceNum(static_cast<unsigned>(mCurrentDevice))
                         : nullptr;
    if (!current || !stick)
        return;
    for (int b = 0; b < 2; ++b)
    {
        Choice* axis = mAxisChoices[b].get();
        axis->clear();
        axis->addString("off");
        for (int a = 1; a <= current->mNumAxes; ++a)
            axis->addString(std::to_string(a));
        const Stick::axis_t& settings = stick->mAxis[b];
        axis->setValue(settings.axis + 1);
        mRampSliders[b]->setValue(toSlider(settings.ramp, 10.0f));
        mDeadZoneSliders[b]->setValue(toSlider(settings.deadZone, 100.0f));
        mSaturationSliders[b]->setValue(toSlider(settings.saturation, 100.0f));
    }
    for (int i = 0; i < InputDevice::NUM_INPUTS; ++i)
        for (int half = 0; half < 2; ++half)
        {
            const InputDevice::binding_t& b = stick->mInputs[i].half(half);
            ControlInput* input = mControlInputs[2 * i + half].get();
            input->mType = b.type;
            input->setValue(b.code, b.extra);
        }
    // Pads rumble through a haptic device or through SDL's own rumble call.
    const bool rumbles = current->canRumble();
    // Shows "on" only when the pad can rumble and the setting is on. A pad that cannot rumble gets
    // a disabled choice.
    mRumbleChoice->setValue(rumbles && stick->mRumble ? 1 : 0);
    mRumbleChoice->mEnabled = rumbles;
    mRumbleChoice->updateAppearance();
}

// Undoes readStickInputs' scaling. Entry 0 ("off") stores axis -1, ramp slider 15 stores 1.5, and
// dead zone 25 stores 0.25.
void GUI::writeStickInputs()
{
    if (!gInputManager || mCurrentDevice < 0 || gInputManager->getDeviceType(static_cast<unsigned>(mCurrentDevice)) != 1)
        return;
    Stick* stick = gInputManager->getStickByDeviceNum(static_cast<unsigned>(mCurrentDevice));
    if (!stick)
        return;
    for (int b = 0; b < 2; ++b)
    {
        // The fifth field of the axis settings is the device file's alone.
        Stick::axis_t& settings = stick->mAxis[b];
        settings.axis = mAxisChoices[b]->getValue() - 1;
        settings.ramp = mRampSliders[b]->getValue() * 0.1f;
        settings.deadZone = mDeadZoneSliders[b]->getValue() * 0.01f;
        settings.saturation = mSaturationSliders[b]->getValue() * 0.01f;
    }
    for (int i = 0; i < InputDevice::NUM_INPUTS; ++i)
        for (int half = 0; half < 2; ++half)
        {
            const ControlInput* input = mControlInputs[2 * i + half].get();
            stick->mInputs[i].half(half).set(input->mType, input->mCode, input->mExtra);
        }
    // A pad that cannot rumble showed "off" without a choice: its setting stays.
    if (mRumbleChoice->mEnabled)
        stick->mRumble = mRumbleChoice->getValue() != 0;
    gInputManager->writeDevice(static_cast<unsigned>(mCurrentDevice));
}

void GUI::readDefaultStickInputs()
{
    Stick* live = gInputManager && mCurrentDevice >= 0
                      ? gInputManager->getStickByDeviceNum(static_cast<unsigned>(mCurrentDevice))
                      : nullptr;
    if (!live)
        return;
    // A fresh stick for the same controller shows its defaults. It borrows
    // the live handles only to read the controller's mapping: a Stick
    // closes its handles when destroyed, so the copy lets go of them first.
    Stick defaults(live->mName, live->mJoystick, live->mGameController, live->mNumAxes, live->mNumBalls,
                   live->mNumHats, live->mNumButtons);
    defaults.mHaptic = live->mHaptic;
    readStickInputs(&defaults);
    defaults.mHaptic = nullptr;
    defaults.mGameController = nullptr;
    defaults.mJoystick = nullptr;
}

// The top screen decides what is reset. `second` picks left-handed keys on the keyboard screen and
// three monitors on the widescreen screen. The settings and controller screens ignore it, and any
// other screen resets nothing.
void GUI::setDefaults(bool second)
{
    switch (getTopScreen())
    {
    case SCREEN_SETTINGS:
        setAVDefaults();
        break;
    case SCREEN_WIDESCREEN:
        setHUDDefaults(second);
        break;
    case SCREEN_KEYBOARD:
        readDefaultBoardInputs(second);
        break;
    case SCREEN_CONTROLLER:
        readDefaultStickInputs();
        break;
    default:
        break;
    }
}
