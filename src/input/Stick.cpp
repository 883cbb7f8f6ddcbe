/*
 * Wraps one SDL joystick, opened as a game controller when possible, as a configurable input
 * device. Construction runs init, which sets default bindings from SDL's controller mapping or a
 * fixed table and then applies any shipped per-model ".gcd" defaults; read() then applies the
 * user's settings file and write() saves it in the same line format. During play the test methods
 * match events against the bindings, isHeld and getNormalizedAxisValue poll the joystick, and
 * pressAxis with storeAxisValue turn axis motion into presses. On hot-plug, detach and attach swap
 * the SDL handles while the bindings stay; the static mTypeName is shared by every stick for file
 * I/O.
 */
#include "input/Stick.h"

#include "assets/Asset.h"
#include "core/utility.h"
#include "input/InputLocal.h"

#include <SDL_gamecontroller.h>
#include <SDL_haptic.h>
#include <SDL_joystick.h>
#include <osgDB/FileUtils>
#include <osgText/Text>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iostream>

// Names of the binding types, written and parsed in settings lines; filled by the first stick's
// init.
std::map<int, std::string> Stick::mTypeName;

// Negative SDL counts (errors) are clamped to 0, and a missing joystick gives instance id -1.
Stick::Stick(std::string name, SDL_Joystick* joystick, SDL_GameController* controller, int numAxes, int numBalls,
             int numHats, int numButtons)
    : mJoystick(joystick), mGameController(controller), mNumAxes(std::max(0, numAxes)),
      mNumBalls(std::max(0, numBalls)), mNumHats(std::max(0, numHats)), mNumButtons(std::max(0, numButtons))
{
    // An empty name still gives a usable settings and display name.
    mName = name.empty() ? "Game controller" : name;
    mDisplayName = mName;
    mSDLWhich = joystick ? SDL_JoystickInstanceID(joystick) : -1;
    // Every axis starts as "never reported", so the first reading of an axis can't count as a
    // press.
    mLastAxisValue.assign(static_cast<size_t>(mNumAxes), kNoAxisValue);
    init();
}

Stick::~Stick()
{
    detach();
}

namespace
{
// A zeroed bind of type NONE, used to leave a binding slot empty.
SDL_GameControllerButtonBind noBind()
{
    SDL_GameControllerButtonBind b;
    SDL_zero(b);
    b.bindType = SDL_CONTROLLER_BINDTYPE_NONE;
    return b;
}

// Takes the name by value so it can be lowercased in place; a substring match on any of four
// spellings counts.
bool nameLooksLikeXbox(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name.find("xbox") != std::string::npos || name.find("x-box") != std::string::npos ||
           name.find("x360") != std::string::npos || name.find("xinput") != std::string::npos;
}
} // namespace

void Stick::init()
{
    if (mTypeName.empty())
    {
        mTypeName[BUTTON] = "button";
        mTypeName[HAT] = "hat";
        mTypeName[AXIS] = "axis";
    }
    // Both axes go back to the axis_t defaults before the per-case settings below.
    mAxis[THRUST] = axis_t();
    mAxis[ROTATION] = axis_t();

    if (!mGameController)
    {
        // Each input's primary is the joystick button at its index in this table, with -1 leaving
        // it unbound; each nonzero mask binds hat 0 in that direction as the secondary, and the
        // other inputs have no secondary.
        static const int buttons[NUM_INPUTS] = {0, 1, -1, -1, 2, 3, 4, 5, 6, 7, 8, 9, 3, 4};
        static const int hatMasks[NUM_INPUTS] = {0, 0, 0, 0, 0, 0, 0, SDL_HAT_UP, SDL_HAT_DOWN, SDL_HAT_RIGHT,
                                                 SDL_HAT_LEFT, 0, 0, 0};
        for (int i = 0; i < NUM_INPUTS; ++i)
        {
            mInputs[i].primary.set(BUTTON, buttons[i], -1);
            if (hatMasks[i])
                mInputs[i].secondary.set(HAT, 0, hatMasks[i]);
            else
                mInputs[i].secondary.clear();
        }
        mAxis[THRUST].axis = -1;
        mAxis[ROTATION].axis = 0;
    }
    else
        initFromController();

    mRumble = true;
    // Runs after the bindings above so a ".gcd" file can override them.
    readDefaultsFile();
}

// Binds the logical inputs to whatever raw buttons and axes SDL's mapping reports for this
// controller; a bind of type NONE leaves that input empty.
void Stick::initFromController()
{
    SDL_GameController* gc = mGameController;
    auto button = [gc](SDL_GameControllerButton b) { return SDL_GameControllerGetBindForButton(gc, b); };
    auto axis = [gc](SDL_GameControllerAxis a) { return SDL_GameControllerGetBindForAxis(gc, a); };
    const SDL_GameControllerButtonBind none = noBind();

    mInputs[UP].set(button(SDL_CONTROLLER_BUTTON_A), none);
    mInputs[DOWN].set(button(SDL_CONTROLLER_BUTTON_X), button(SDL_CONTROLLER_BUTTON_B));
    mInputs[LEFT].set(none, none);
    mInputs[RIGHT].set(none, none);
    mInputs[SHIELD].set(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT), button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER));
    mInputs[FIRE].set(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), none);
    mInputs[FIRE2].set(button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), none);
    mInputs[NEXT].set(button(SDL_CONTROLLER_BUTTON_DPAD_UP), none);
    mInputs[PREVIOUS].set(button(SDL_CONTROLLER_BUTTON_DPAD_DOWN), none);
    mInputs[NEXT2].set(button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), none);
    mInputs[PREVIOUS2].set(button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), none);
    mInputs[PAUSE].set(button(SDL_CONTROLLER_BUTTON_START), none);
    mInputs[ACCEPT].set(button(SDL_CONTROLLER_BUTTON_A), none);
    mInputs[BACK].set(button(SDL_CONTROLLER_BUTTON_B), button(SDL_CONTROLLER_BUTTON_BACK));

    mAxis[THRUST].axis = -1;
    const SDL_GameControllerButtonBind leftX = axis(SDL_CONTROLLER_AXIS_LEFTX);
    // Rotation uses the raw axis behind the left stick's X, or axis 0 when the mapping has no axis
    // bind for it; thrust stays off.
    mAxis[ROTATION].axis = leftX.bindType == SDL_CONTROLLER_BINDTYPE_AXIS ? leftX.value.axis : 0;
    if (nameLooksLikeXbox(mName))
        mAxis[THRUST].deadZone = mAxis[ROTATION].deadZone = 0.2f;
}

void Stick::readDefaultsFile()
{
    // Shipped per-model defaults; most controllers have none.
    const std::string path = osgDB::findDataFile(sanitizeDeviceFileName(mName) + ".gcd");
    if (path.empty())
        return;
    std::stringstream text;
    if (Asset::openFileForLoading(path, text))
        read(text, path);
}

void Stick::read()
{
    const std::string path = getSettingsPath();
    std::ifstream in(path.c_str());
    if (!in.is_open())
        return; // no file yet: the defaults stand
    read(in, path);
}

// Lines apply in order, so a later line overrides an earlier one. A line that fails to parse is
// logged with its count and source and otherwise ignored, leaving earlier values.
void Stick::read(std::istream& in, const std::string& source)
{
    std::string line;
    int number = 0;
    while (readDataLine(in, line))
    {
        ++number;
        std::stringstream words(line);
        std::string key;
        if (!(words >> key))
            continue; // blank line
        bool ok = true;
        if (key == "display_name")
        {
            std::string name;
            ok = readBetween(words, name, '{', '}');
            if (ok)
                mDisplayName = name;
        }
        else if (key == "thrust_axis" || key == "rotation_axis")
        {
            int a, f;
            float r, d, s;
            // One non-finite number rejects the whole axis line.
            ok = static_cast<bool>(words >> a >> r >> d >> s >> f) && std::isfinite(r) && std::isfinite(d) &&
                 std::isfinite(s);
            if (ok)
            {
                axis_t& setting = mAxis[key == "thrust_axis" ? THRUST : ROTATION];
                setting.axis = a;
                // Values are clamped, not rejected: "rotation_axis 0 5 -0.2 1 0" gives ramp 3 and
                // dead zone 0.
                setting.ramp = std::min(3.0f, std::max(1.0f, r));
                setting.deadZone = std::min(1.0f, std::max(0.0f, d));
                setting.saturation = std::min(1.0f, std::max(0.0f, s));
                setting.flag = f != 0;
            }
        }
        else if (key == "rumble")
        {
            int n;
            ok = static_cast<bool>(words >> n);
            if (ok)
                mRumble = n >= 1;
        }
        else
            ok = readInput(words, mTypeName);
        if (!ok)
            logBadLine("Stick::read", source, number, line);
    }
}

void Stick::write()
{
    std::ostringstream out;
    for (int i = 0; i < NUM_INPUTS; ++i)
        writeInput(out, i, mTypeName);
    // The array order matches THRUST (0) and ROTATION (1), so mAxis[k] pairs with keys[k]; fields
    // go out in the order read parses them.
    const char* keys[2] = {"thrust_axis ", "rotation_axis "};
    for (int k = 0; k < 2; ++k)
        out << keys[k] << mAxis[k].axis << " " << mAxis[k].ramp << " " << mAxis[k].deadZone << " "
            << mAxis[k].saturation << " " << (mAxis[k].flag ? 1 : 0) << "\n";
    out << "rumble " << (mRumble ? 1 : 0) << "\n";
    writeSettingsFile(out.str());
}

// Codes are 0-based inside and shown 1-based: button code 0 prints "button 1". Negative codes, and
// hats with a negative mask, give false.
bool Stick::getHumanReadableString(const int& type, const int& code, const int& extra, std::string& out)
{
    if (code < 0)
        return false;
    switch (type)
    {
    case BUTTON:
        out = "button " + std::to_string(code + 1);
        return true;
    case HAT:
    {
        if (extra < 0)
            return false;
        out = "hat ";
        // The hat number is shown only when the joystick has more than one hat.
        if (mNumHats > 1)
            out += std::to_string(code + 1) + " ";
        switch (extra)
        {
        case SDL_HAT_UP: out += "up"; break;
        case SDL_HAT_RIGHT: out += "right"; break;
        case SDL_HAT_DOWN: out += "down"; break;
        case SDL_HAT_LEFT: out += "left"; break;
        default: break;
        }
        return true;
    }
    case AXIS:
        // The sign comes from the direction in extra: 0 or above prints "+".
        out = "axis " + std::to_string(code + 1) + " " + (extra >= 0 ? "+" : "-");
        return true;
    default:
        return false;
    }
}

void Stick::buildControlsOverlay()
{
    osg::Geode* geode = mControlsOverlayGeode.get();
    // Clears the old drawables so repeated rebuilds don't stack text.
    geode->removeDrawables(0, geode->getNumDrawables());
    osg::Vec3f position(0.0f, 0.0f, 0.0f);
    const bool thrust = mAxis[THRUST].axis >= 0;
    const bool rotation = mAxis[ROTATION].axis >= 0;
    const char* header = nullptr;
    if (thrust && rotation)
        header = "Move stick to thrust and rotate";
    else if (thrust)
        header = "Move stick to thrust";
    else if (rotation)
        header = "Move stick to rotate";
    if (header)
        geode->addDrawable(createText(header, position, kDullControlsOverlayColor));
    // Moves down one line below the header before the common list.
    position.z() -= 0.064f;
    buildControlsOverlayCommon(position, UP, NUM_INPUTS);
}

// Buttons ignore extra; hats and axes must also match the mask or direction. The result passes
// through guardFire together with whether the primary or the secondary binding matched.
bool Stick::testBinding(int type, int code, int extra, bool compareExtra, int input)
{
    if (input < 0 || input >= NUM_INPUTS || code < 0)
        return false;
    auto matches = [&](const binding_t& b) {
        return b.type == type && b.code == code && (!compareExtra || b.extra == extra);
    };
    const input_t& in = mInputs[input];
    if (matches(in.primary))
        return guardFire(input, true);
    if (matches(in.secondary))
        return guardFire(input, false);
    return false;
}

bool Stick::testButton(const int& button, const int& input)
{
    return testBinding(BUTTON, button, -1, false, input);
}

bool Stick::testHat(const int& hat, const int& mask, const int& input)
{
    return testBinding(HAT, hat, mask, true, input);
}

bool Stick::testAxis(const int& axis, const int& direction, const int& input)
{
    return testBinding(AXIS, axis, direction, true, input);
}

// One binding held in the current joystick state; false while detached or when the code lies past
// the device's counts.
bool Stick::isHalfHeld(const binding_t& b) const
{
    if (!mJoystick || b.code < 0)
        return false;
    switch (b.type)
    {
    case BUTTON:
        return b.code < mNumButtons && SDL_JoystickGetButton(mJoystick, b.code) != 0;
    case HAT:
        return b.code < mNumHats && (SDL_JoystickGetHat(mJoystick, b.code) & b.extra) != 0;
    case AXIS:
        return b.extra != 0 && b.code < mNumAxes &&
               static_cast<long long>(SDL_JoystickGetAxis(mJoystick, b.code)) * b.extra > 10000;
    default:
        return false;
    }
}

bool Stick::isHeld(int input) const
{
    if (input < 0 || input >= NUM_INPUTS)
        return false;
    return isHalfHeld(mInputs[input].primary) || isHalfHeld(mInputs[input].secondary);
}

// Maps the raw reading to -1..1, then applies dead zone, saturation and ramp exponent. Example:
// raw 16384 gives v 0.5; with dead zone 0.1, saturation 1 and ramp 2 the result is
// ((0.5-0.1)/0.9)^2, about 0.198.
float Stick::getNormalizedAxisValue(int which) const
{
    if (which < 0 || which > 1)
        return 0.0f;
    const axis_t& s = mAxis[which];
    if (s.axis < 0 || s.axis >= mNumAxes || !mJoystick)
        return 0.0f;
    const int raw = SDL_JoystickGetAxis(mJoystick, s.axis);
    // An axis at rest never moves the ship, whatever the sliders say.
    if (raw == 0)
        return 0.0f;
    const float v = std::min(1.0f, std::max(-1.0f, raw / 32767.0f));
    // Capping at 0.99 keeps a full dead zone from swallowing the whole range.
    const float dz = std::min(s.deadZone, 0.99f);
    const float sat = s.saturation;
    const float p = s.ramp;
    if (v <= -dz)
    {
        // When the dead zone reaches saturation, any value past the dead zone gives full output
        // and the division below is never reached.
        if (dz >= sat)
            return -1.0f;
        return -std::min(1.0f, std::pow((std::fabs(v) - dz) / (sat - dz), p));
    }
    if (v >= dz)
    {
        if (dz >= sat)
            return 1.0f;
        return std::min(1.0f, std::pow((v - dz) / (sat - dz), p));
    }
    return 0.0f;
}

// Compares against the stored value, so callers must call storeAxisValue after each reading.
// Example: stored 15000, new 20000 gives 0; stored 0, new 20000 gives +1. An axis never stored
// gives 0.
int Stick::pressAxis(int axis, int value) const
{
    if (axis < 0 || axis >= static_cast<int>(mLastAxisValue.size()))
        return 0;
    const int last = mLastAxisValue[static_cast<size_t>(axis)];
    if (last == kNoAxisValue)
        return 0;
    if (value < -9999)
        return last < -9999 ? 0 : -1;
    if (value > 9999)
        return last > 9999 ? 0 : 1;
    return 0;
}

void Stick::storeAxisValue(int axis, int value)
{
    if (axis >= 0 && axis < static_cast<int>(mLastAxisValue.size()))
        mLastAxisValue[static_cast<size_t>(axis)] = value;
}

bool Stick::canRumble() const
{
    return mHaptic || (mJoystick && SDL_JoystickHasRumble(mJoystick));
}

bool Stick::playRumble(float strength, Uint32 ms)
{
    if (mHaptic)
        return SDL_HapticRumblePlay(mHaptic, strength, ms) == 0;
    if (!mJoystick)
        return false;
    // Strength is clamped to 0..1 and scaled to 16 bits for both motors: 0.5 gives 32768.
    const Uint16 level = static_cast<Uint16>(std::lround(std::min(1.0f, std::max(0.0f, strength)) * 0xFFFF));
    if (mGameController)
        return SDL_GameControllerRumble(mGameController, level, level, ms) == 0;
    return SDL_JoystickRumble(mJoystick, level, level, ms) == 0;
}

// Closing the controller also releases the joystick taken from it, so only one of the two is
// closed. Pointers are nulled, so a second call, for instance from the destructor, closes nothing.
// With mSDLWhich at -1, lookups by instance id skip this stick.
void Stick::detach()
{
    if (mHaptic)
        SDL_HapticClose(mHaptic);
    if (mGameController)
        SDL_GameControllerClose(mGameController);
    else if (mJoystick)
        SDL_JoystickClose(mJoystick);
    mHaptic = nullptr;
    mGameController = nullptr;
    mJoystick = nullptr;
    mSDLWhich = -1;
}

void Stick::attach(SDL_Joystick* joystick, SDL_GameController* controller)
{
    // Releases any handles still held before taking the new ones.
    detach();
    mJoystick = joystick;
    mGameController = controller;
    mSDLWhich = joystick ? SDL_JoystickInstanceID(joystick) : -1;
    if (joystick)
    {
        // Counts are refreshed from the new handle, since the stored ones may belong to the old
        // one.
        mNumAxes = std::max(0, SDL_JoystickNumAxes(joystick));
        mNumBalls = std::max(0, SDL_JoystickNumBalls(joystick));
        mNumHats = std::max(0, SDL_JoystickNumHats(joystick));
        mNumButtons = std::max(0, SDL_JoystickNumButtons(joystick));
    }
    // Readings from before the reconnect are discarded.
    mLastAxisValue.assign(static_cast<size_t>(mNumAxes), kNoAxisValue);
}
