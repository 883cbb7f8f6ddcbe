#pragma once
// The keyboard-and-mouse device: keys, mouse buttons and wheel directions
// bound to the logical inputs, the mouse sensitivity and the smoothing of
// the relative mouse motion that rotates the ship.
#include "input/InputDevice.h"

#include <SDL_stdinc.h>

#include <istream>

class Board : public InputDevice
{
public:
    // Binding types of this device.
    enum Type { KEY = 0, MBUTTON = 1, MWHEEL = 2 };

    Board();

    // Right-handed defaults (arrows, f, d, Space) and sensitivity 30.
    void init() override;
    // Left-handed defaults (w a s d, j, k).
    void initLeftHanded();
    void read() override;
    // Applies settings lines over the current values; `source` names the
    // stream in log lines.
    void read(std::istream& in, const std::string& source);
    void write() override;
    using InputDevice::getHumanReadableString;
    bool getHumanReadableString(const int& type, const int& code, const int& extra, std::string& out) override;
    void buildControlsOverlay() override;

    // Forgets the motion history and drops the next sample (after a launch).
    void zeroMouseSmoothing();
    float getSmoothedMouseXRel(int dx);

    // Whether a key press or mouse-button press means `input` (with the fire
    // guard applied).
    bool testKey(int keycode, int input);
    bool testMouseButton(int button, int input);
    // Whether `input` is held, given the keyboard state array and the mouse
    // button mask.
    bool isHeld(int input, const Uint8* keys, int numKeys, Uint32 mouseButtons) const;

    static std::map<int, std::string> mTypeName;

    int mMouseSensitivity = 30;
    int mMouseX[3] = {0, 0, 0};  // newest first
    bool mDropNextMouseSample = false;

private:
    bool testBinding(int type, int code, int input);
    bool isHalfHeld(const binding_t& b, const Uint8* keys, int numKeys, Uint32 mouseButtons) const;
};
