// The device side of the input manager: enumeration, hot-plug, the device
// list and the menus' queries.
#include "input/InputManager.h"

#include "assets/Asset.h"
#include "input/Board.h"
#include "input/GameInputTarget.h"
#include "input/Stick.h"

#include <SDL.h>
#include <osgDB/FileUtils>

#include <iostream>

InputManager* gInputManager = nullptr;

// A null target is replaced by a GameInputTarget that the manager owns, so mTarget is never null
// afterwards.
InputManager::InputManager(InputTarget* target) : mTarget(target)
{
    if (!mTarget)
    {
        mOwnTarget.reset(new GameInputTarget);
        mTarget = mOwnTarget.get();
    }

    // The board is pushed before any stick and rebuildDeviceList lists boards first, which makes
    // it device 0.
    Board* board = new Board;
    board->read();
    board->buildControlsOverlay();
    mBoards.push_back(board);

    // Without our file SDL's built-in mappings still cover the common
    // controllers.
    const std::string mappings = osgDB::findDataFile("gamecontrollerdb.txt");
    if (!mappings.empty())
        loadControllerMappings(mappings);

    // The mappings have to be loaded before this, because openStick's SDL_IsGameController
    // consults them.
    initJoysticks();

    for (int i = 0; i < 4; ++i)
    {
        // -1 means no device until createDeviceMap copies the menus' assignment.
        mDeviceMap[i] = -1;
        mLaunched[i] = false;
    }
    mMostRecentDevice = -1;
    mMostRecentClock_ms = 0;
    mMostRecentPreviousUse_ms = 0;
}

InputManager::~InputManager()
{
    // Each stick's destructor detaches it, closing its SDL handles.
    for (Board* b : mBoards)
        delete b;
    for (Stick* s : mSticks)
        delete s;
}

// Returns the number of mappings SDL added, or -1 when the file can't be read or SDL refuses it.
int InputManager::loadControllerMappings(const std::string& path)
{
    SDL_RWops* rw = Asset::loadFileIntoRWops(path);
    if (!rw)
    {
        std::cout << "InputManager - can't read controller mappings \"" << path << "\"" << std::endl;
        return -1;
    }
    // SDL would free only the RWops, not our buffer: we release both.
    const int added = SDL_GameControllerAddMappingsFromRW(rw, 0);
    Asset::destroyRWops(rw);
    if (added < 0)
        std::cout << "InputManager - controller mappings \"" << path << "\" refused: " << SDL_GetError() << std::endl;
    else
        std::cout << "InputManager - " << added << " controller mappings from \"" << path << "\"" << std::endl;
    return added;
}

// Opens SDL device index i, as a game controller when SDL has a mapping for it, else as a plain
// joystick. Returns null when neither opens an attached joystick; the caller owns the returned
// Stick.
Stick* InputManager::openStick(int i)
{
    SDL_GameController* controller = nullptr;
    SDL_Joystick* joystick = nullptr;
    if (SDL_IsGameController(i))
    {
        controller = SDL_GameControllerOpen(i);
        if (controller)
        {
            joystick = SDL_GameControllerGetJoystick(controller);
            // A controller that yields no joystick handle is closed and the index is retried as a
            // plain joystick.
            if (!joystick)
            {
                SDL_GameControllerClose(controller);
                controller = nullptr;
            }
        }
    }
    if (!joystick)
        joystick = SDL_JoystickOpen(i);
    if (!joystick || !SDL_JoystickGetAttached(joystick))
    {
        std::cout << "joystick " << i << " not opened" << std::endl;
        // A joystick taken from the controller goes with the controller, so only one of the two is
        // closed.
        if (controller)
            SDL_GameControllerClose(controller);
        else if (joystick)
            SDL_JoystickClose(joystick);
        return nullptr;
    }

    const char* name = SDL_JoystickName(joystick);
    Stick* stick = new Stick(name ? name : "", joystick, controller, SDL_JoystickNumAxes(joystick),
                             SDL_JoystickNumBalls(joystick), SDL_JoystickNumHats(joystick),
                             SDL_JoystickNumButtons(joystick));
    std::cout << "joystick " << i << " opened" << std::endl;
    std::cout << "    is gc = " << (controller ? "yes" : "no") << std::endl;
    std::cout << "     name = " << stick->mName << std::endl;
    std::cout << "     axes = " << stick->mNumAxes << std::endl;
    std::cout << "    balls = " << stick->mNumBalls << std::endl;
    std::cout << "     hats = " << stick->mNumHats << std::endl;
    std::cout << "  buttons = " << stick->mNumButtons << std::endl;
    openHaptic(stick);
    return stick;
}

// Keeps the haptic handle only when it supports rumble and its rumble initialises. Otherwise
// mHaptic stays null and playRumble falls back to the controller's or joystick's own rumble.
void InputManager::openHaptic(Stick* stick)
{
    // The haptic device is opened from the joystick itself: haptic indexes
    // are not joystick indexes.
    SDL_Haptic* haptic = nullptr;
    if (stick->mJoystick && SDL_JoystickIsHaptic(stick->mJoystick) == SDL_TRUE)
        haptic = SDL_HapticOpenFromJoystick(stick->mJoystick);
    if (!haptic)
    {
        std::cout << "   haptic = no" << std::endl;
        std::cout << "   rumble = " << (stick->canRumble() ? "yes" : "no") << std::endl;
        return;
    }
    std::cout << "   haptic = yes" << std::endl;
    if (!SDL_HapticRumbleSupported(haptic))
    {
        std::cout << "   rumble = no" << std::endl;
        SDL_HapticClose(haptic);
        return;
    }
    std::cout << "   rumble = yes" << std::endl;
    if (SDL_HapticRumbleInit(haptic) != 0)
    {
        std::cout << "  failed to initialize rumble.  Error = " << SDL_GetError() << std::endl;
        SDL_HapticClose(haptic);
        return;
    }
    stick->mHaptic = haptic;
}

// The instance is 1 plus the number of earlier sticks in mSticks with the same name, so it follows
// list order: for sticks "Pad", "Other", "Pad" the third gets 2. A stick not yet in mSticks counts
// every same-named stick.
void InputManager::assignInstanceNumber(Stick* stick)
{
    int same = 0;
    for (Stick* s : mSticks)
    {
        if (s == stick)
            break;
        if (s->mName == stick->mName)
            ++same;
    }
    stick->mInstance = 1 + same;
}

void InputManager::initJoysticks()
{
    std::cout << "joysticks:" << std::endl;
    const int n = SDL_NumJoysticks();
    for (int i = 0; i < n; ++i)
        if (Stick* stick = openStick(i))
            mSticks.push_back(stick);
    // Two controllers of one model get instance numbers 1 and 2 and with
    // them settings files of their own.
    for (Stick* s : mSticks)
    {
        // The instance is set before read, so each stick reads the settings that belong to its
        // number.
        assignInstanceNumber(s);
        s->read();
        s->buildControlsOverlay();
    }
    rebuildDeviceList();
}

// Device numbers are positions in mDevices: boards first (type 0), then sticks (type 1), each
// holding its index in its own list. One board and two sticks give devices 0, 1 and 2.
void InputManager::rebuildDeviceList()
{
    mDevices.clear();
    for (size_t i = 0; i < mBoards.size(); ++i)
        mDevices.push_back(Device{0, static_cast<int>(i)});
    for (size_t i = 0; i < mSticks.size(); ++i)
        mDevices.push_back(Device{1, static_cast<int>(i)});
}

void InputManager::processDeviceEvent(const SDL_Event& e)
{
    if (e.type == SDL_JOYDEVICEADDED)
    {
        // For an added device, which is an SDL device index; it is turned into an instance id
        // before comparing with the sticks.
        const int index = e.jdevice.which;
        // SDL also announces the joysticks that were there at start-up.
        if (getStickBySDLWhich(SDL_JoystickGetDeviceInstanceID(index)))
            return;
        Stick* opened = openStick(index);
        if (!opened)
            return;
        // A controller plugged in again takes back its device number, and
        // with it its player and settings.
        for (Stick* s : mSticks)
        {
            // The first detached stick with the same name takes the new handles. The temporary
            // stick's pointers are nulled before deletion so its destructor closes nothing, and
            // the device list is unchanged, so it is not rebuilt.
            if (!s->isAttached() && s->mName == opened->mName)
            {
                s->attach(opened->mJoystick, opened->mGameController);
                s->mHaptic = opened->mHaptic;
                opened->mJoystick = nullptr;
                opened->mGameController = nullptr;
                opened->mHaptic = nullptr;
                delete opened;
                std::cout << "joystick reconnected: " << s->getUniqueName() << std::endl;
                return;
            }
        }
        // A new controller is appended, so existing device numbers do not move.
        mSticks.push_back(opened);
        assignInstanceNumber(opened);
        opened->read();
        opened->buildControlsOverlay();
        rebuildDeviceList();
        std::cout << "joystick added: " << opened->getUniqueName() << " is device "
                  << getSticksDeviceNum(static_cast<int>(mSticks.size()) - 1) << std::endl;
    }
    else if (e.type == SDL_JOYDEVICEREMOVED)
    {
        // The stick stays in the list so device numbers and the players'
        // assignment do not shift.
        if (Stick* s = getStickBySDLWhich(e.jdevice.which))
        {
            s->detach();
            std::cout << "joystick removed: " << s->getUniqueName() << std::endl;
        }
    }
}

void InputManager::createDeviceMap()
{
    // The assigned device number, or -1, for each of the 4 slots.
    for (unsigned slot = 0; slot < 4; ++slot)
        mDeviceMap[slot] = mTarget->deviceMapValue(slot);
}

void InputManager::setLaunched(unsigned player, bool launched)
{
    // Players 4 and above are ignored, and isLaunched reports false for them.
    if (player < 4)
        mLaunched[player] = launched;
}

bool InputManager::isLaunched(unsigned player) const
{
    return player < 4 && mLaunched[player];
}

void InputManager::resetDevice(unsigned player)
{
    if (player >= 4)
        return;
    // In a one-player game the keyboard and mouse fly player 1's ship
    // whatever device the menus assigned.
    const bool boardActs = mDeviceMap[player] == 0 || (player == 0 && mTarget->numPlayers() <= 1);
    // Device 0 is the board, so a map value of 0 means this player uses the keyboard and mouse.
    if (boardActs && !mBoards.empty())
        mBoards[0]->zeroMouseSmoothing();
}

osg::Group* InputManager::getControlsOverlay(unsigned player)
{
    // Null for an out-of-range player, an unassigned slot or a number past the device list.
    if (player >= 4 || mDeviceMap[player] < 0)
        return nullptr;
    InputDevice* device = getDevice(static_cast<unsigned>(mDeviceMap[player]));
    return device ? device->getControlsOverlay() : nullptr;
}

void InputManager::writeDevice(unsigned n)
{
    if (InputDevice* device = getDevice(n))
    {
        // The overlay is rebuilt after saving so it shows the new bindings; an unknown number does
        // nothing.
        device->write();
        device->buildControlsOverlay();
    }
}

int InputManager::getDeviceType(unsigned n) const
{
    // 0 for a board, 1 for a stick, -1 past the end of the list.
    return n < mDevices.size() ? mDevices[n].type : -1;
}

// The suffix is added only when another device of the same type has the same internal name; mName
// is compared, mDisplayName shown. Two sticks named "Pad" show as "Pad #1" and "Pad #2", a single
// one without a number.
std::string InputManager::getDeviceDisplayName(unsigned n) const
{
    InputDevice* device = getDevice(n);
    if (!device)
        return std::string();
    std::string name = device->mDisplayName;
    for (unsigned k = 0; k < mDevices.size(); ++k)
    {
        if (k == n || mDevices[k].type != mDevices[n].type)
            continue;
        if (getDevice(k)->mName == device->mName)
            return name + " #" + std::to_string(device->mInstance);
    }
    return name;
}

Board* InputManager::getBoardByDeviceNum(unsigned n) const
{
    // Null when n is out of range or names a device of the other type; getStickByDeviceNum mirrors
    // this for sticks.
    if (n >= mDevices.size() || mDevices[n].type != 0)
        return nullptr;
    return mBoards[static_cast<size_t>(mDevices[n].index)];
}

Stick* InputManager::getStickByDeviceNum(unsigned n) const
{
    if (n >= mDevices.size() || mDevices[n].type != 1)
        return nullptr;
    return mSticks[static_cast<size_t>(mDevices[n].index)];
}

InputDevice* InputManager::getDevice(unsigned n) const
{
    // Each number is either a board or a stick, so at most one lookup succeeds.
    if (Board* b = getBoardByDeviceNum(n))
        return b;
    return getStickByDeviceNum(n);
}

int InputManager::getBoardOrStickSDLWhich(unsigned n) const
{
    InputDevice* device = getDevice(n);
    // -1 for an unknown number; a detached stick also gives -1.
    return device ? device->mSDLWhich : -1;
}

// Name and instance together pick out a device, so two controllers of one model stay distinct; -1
// when none matches.
int InputManager::getDeviceNum(std::string name, int instance) const
{
    for (unsigned n = 0; n < mDevices.size(); ++n)
    {
        InputDevice* device = getDevice(n);
        if (device->mName == name && device->mInstance == instance)
            return static_cast<int>(n);
    }
    return -1;
}

Stick* InputManager::getStickBySDLWhich(int instanceId) const
{
    const int k = getSticksDeviceNumBySDLWhich(instanceId);
    // Null when the id is negative or no stick carries it.
    return k < 0 ? nullptr : getStickByDeviceNum(static_cast<unsigned>(k));
}

int InputManager::getSticksDeviceNumBySDLWhich(int instanceId) const
{
    // A detached stick has no instance id; SDL never hands out -1.
    if (instanceId < 0)
        return -1;
    for (size_t k = 0; k < mSticks.size(); ++k)
        if (mSticks[k]->mSDLWhich == instanceId)
            return getSticksDeviceNum(static_cast<int>(k));
    return -1;
}

int InputManager::getDevicesOwnshipIndex(int device) const
{
    // Returns the first slot assigned the device, and 0 when no slot is.
    for (int slot = 0; slot < 4; ++slot)
        if (mDeviceMap[slot] == device)
            return slot;
    return 0;
}

ShipControls* InputManager::getDevicesOwnship(int device) const
{
    // Null when no slot holds the device, or when the target has no ship for that slot.
    for (unsigned slot = 0; slot < 4; ++slot)
        if (mDeviceMap[slot] == device)
            return mTarget->ship(slot);
    return nullptr;
}
