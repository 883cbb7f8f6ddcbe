#pragma once
// One joystick, opened as a game controller when SDL knows its mapping:
// buttons, hats and axis directions bound to the logical inputs, the shaping
// of the thrust and rotation axes, and rumble.
#include "input/InputDevice.h"

#include <SDL_stdinc.h>

#include <istream>
#include <vector>

struct _SDL_Joystick;
typedef struct _SDL_Joystick SDL_Joystick;
struct _SDL_GameController;
typedef struct _SDL_GameController SDL_GameController;
struct _SDL_Haptic;
typedef struct _SDL_Haptic SDL_Haptic;

class Stick : public InputDevice
{
public:
    // Binding types of this device.
    enum Type { BUTTON = 0, HAT = 1, AXIS = 2 };
    // The two analogue axis settings.
    enum { THRUST = 0, ROTATION = 1 };

    // Shaping of one analogue axis.
    struct axis_t
    {
        int axis = -1;           // joystick axis, -1 when not used
        float ramp = 1.0f;       // exponent, 1..3
        float deadZone = 0.1f;   // 0..1
        float saturation = 1.0f; // 0..1
        bool flag = false;       // stored and written, used by nothing
    };

    // Axis value that stands for "never reported".
    static constexpr int kNoAxisValue = 0x7fffffff;

    Stick(std::string name, SDL_Joystick* joystick, SDL_GameController* controller, int numAxes, int numBalls,
          int numHats, int numButtons);
    ~Stick() override;

    void init() override;
    void read() override;
    // Applies settings lines (settings file or ".gcd" text) over the
    // current values; `source` names the stream in log lines.
    void read(std::istream& in, const std::string& source = "settings");
    void write() override;
    using InputDevice::getHumanReadableString;
    bool getHumanReadableString(const int& type, const int& code, const int& extra, std::string& out) override;
    void buildControlsOverlay() override;

    // Whether a button press, hat motion or axis edge means `input` (with
    // the fire guard applied).
    bool testButton(const int& button, const int& input);
    bool testHat(const int& hat, const int& mask, const int& input);
    bool testAxis(const int& axis, const int& direction, const int& input);
    // Whether `input` is held in the joystick's current state.
    bool isHeld(int input) const;

    // Shaped value of the thrust (0) or rotation (1) axis, -1..1.
    float getNormalizedAxisValue(int which) const;
    // -1 or +1 when `value` newly crosses the press threshold against the
    // axis's stored value, else 0.
    int pressAxis(int axis, int value) const;
    void storeAxisValue(int axis, int value);

    // Plays a rumble of strength 0..1 for `ms` milliseconds through the
    // haptic device, else the controller's own rumble; false when neither
    // played.
    bool playRumble(float strength, Uint32 ms);
    // Whether the device can rumble at all (haptic or controller rumble).
    bool canRumble() const;
    // Releases the SDL handles after the device was unplugged; the stick
    // keeps its settings so a reconnected controller finds them again.
    void detach();
    // Takes new SDL handles for a reconnected controller of the same name.
    void attach(SDL_Joystick* joystick, SDL_GameController* controller);
    bool isAttached() const { return mJoystick != nullptr; }

    static std::map<int, std::string> mTypeName;

    SDL_Joystick* mJoystick = nullptr;
    SDL_GameController* mGameController = nullptr;
    int mNumAxes = 0, mNumBalls = 0, mNumHats = 0, mNumButtons = 0;
    SDL_Haptic* mHaptic = nullptr;
    std::vector<int> mLastAxisValue;
    axis_t mAxis[2];
    bool mRumble = true;

private:
    void initFromController();
    void readDefaultsFile();
    bool testBinding(int type, int code, int extra, bool compareExtra, int input);
    bool isHalfHeld(const binding_t& b) const;
};
