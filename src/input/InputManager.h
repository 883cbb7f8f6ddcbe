#pragma once
// Owns every input device (the keyboard and mouse first, then the
// joysticks), numbers them, maps them to the four player slots, turns SDL
// input into ship and weapon actions while playing, drives rumble and
// answers the menus' questions about devices.
#include <memory>
#include <string>
#include <vector>

#include <SDL_events.h>
#include <SDL_stdinc.h>

namespace osg { class Group; }
class Board;
class InputDevice;
class InputTarget;
class ShipControls;
class Stick;

class InputManager
{
public:
    // One entry of the device list: type 0 Board, 1 Stick, and the index
    // into the boards or the sticks.
    struct Device
    {
        int type;
        int index;
    };

    // `target` is what the input drives; null means the running game.
    explicit InputManager(InputTarget* target = nullptr);
    ~InputManager();
    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;

    // Loads a controller mapping database into SDL; the number of mappings
    // added, -1 when the file could not be read.
    static int loadControllerMappings(const std::string& path);

    // An event taken from the queue while playing; true when it was used.
    bool processEvent(SDL_Event& e);
    // A joystick connected or disconnected; handled in every mode.
    void processDeviceEvent(const SDL_Event& e);
    // Once per frame while playing, after the events: held inputs.
    void processState();
    // The keyboard-and-mouse part of processState with the state handed in.
    void processBoardState(const Uint8* keys, int numKeys, Uint32 mouseButtons, int relativeX);

    void rumble(unsigned player, float strength, float seconds);
    // The strength and milliseconds a rumble request plays with; false when
    // it plays nothing.
    static bool rumbleParameters(float strength, float seconds, float& level, Uint32& ms);
    void createDeviceMap();
    // Drops the mouse history of the player's keyboard and mouse (on launch).
    void resetDevice(unsigned player);
    osg::Group* getControlsOverlay(unsigned player);
    // Saves device n's settings file and rebuilds its overlay.
    void writeDevice(unsigned n);

    // Whether the ship of a slot has been launched in the current level.
    void setLaunched(unsigned player, bool launched);
    bool isLaunched(unsigned player) const;

    // --- device list queries (null, -1 or empty for a number out of range)
    unsigned getNumDevices() const { return static_cast<unsigned>(mDevices.size()); }
    int getDeviceType(unsigned n) const;
    std::string getDeviceDisplayName(unsigned n) const;
    Board* getBoardByDeviceNum(unsigned n) const;
    Stick* getStickByDeviceNum(unsigned n) const;
    InputDevice* getDevice(unsigned n) const;
    int getBoardOrStickSDLWhich(unsigned n) const;
    int getDeviceNum(std::string name, int instance) const;
    Stick* getStickBySDLWhich(int instanceId) const;
    int getSticksDeviceNumBySDLWhich(int instanceId) const;
    int getSticksDeviceNum(int k) const { return 1 + k; }
    // The first slot holding the device, else 0.
    int getDevicesOwnshipIndex(int device) const;
    // The ship controls of that slot, null when no slot holds the device.
    ShipControls* getDevicesOwnship(int device) const;

    const std::vector<Stick*>& getSticks() const { return mSticks; }
    int getDeviceMap(unsigned slot) const { return slot < 4 ? mDeviceMap[slot] : -1; }

private:
    void initJoysticks();
    // Opens SDL device index i (as a controller when SDL has its mapping)
    // and logs what it found; null when it could not be opened.
    Stick* openStick(int i);
    void openHaptic(Stick* stick);
    void assignInstanceNumber(Stick* stick);
    void rebuildDeviceList();
    // The ship a device acts for and its slot; null when it has none.
    ShipControls* shipOfDevice(int device, unsigned& slot) const;
    // Inputs 5 to 10 matched by `test`: fire, second fire, weapon changes.
    template <class Test> bool fireAndWeapons(ShipControls* ship, Test test);
    bool processKey(int keycode);
    bool processMouseButton(int button);
    bool processWheel(int x, int y);
    bool processStickAxis(int which, int axis, int value);
    bool processStickHat(int which, int hat, int value);
    bool processStickButton(int which, int button);
    void processStickState();
    void updateMostRecentlyUsedDevice(int device);

    std::unique_ptr<InputTarget> mOwnTarget;
    InputTarget* mTarget;
    std::vector<Board*> mBoards;
    std::vector<Stick*> mSticks;
    std::vector<Device> mDevices;
    int mDeviceMap[4];
    bool mLaunched[4];
    int mMostRecentDevice = -1;
    int mMostRecentClock_ms = 0;
    int mMostRecentPreviousUse_ms = 0;
};

extern InputManager* gInputManager;
