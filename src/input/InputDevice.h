#pragma once
// One physical source of a player's commands: binds the fourteen logical
// inputs to its own keys, buttons, hats, axes or wheel directions (two
// bindings each), names bindings for the menus, guards against alternating
// two fire bindings, and owns the controls overlay shown in the HUD.
#include <map>
#include <sstream>
#include <string>

#include <osg/Geode>
#include <osg/Group>
#include <osg/Vec3f>
#include <osg/Vec4f>
#include <osg/ref_ptr>

struct SDL_GameControllerButtonBind;
namespace osgText { class Text; }

class InputDevice
{
public:
    enum Input
    {
        UP = 0,
        DOWN,
        LEFT,
        RIGHT,
        SHIELD,
        FIRE,
        FIRE2,
        NEXT,
        PREVIOUS,
        NEXT2,
        PREVIOUS2,
        PAUSE,
        ACCEPT,
        BACK,
        NUM_INPUTS
    };

    // One half of a binding: a device-specific type (-1 unbound), a code
    // (negative: unbound) and an extra value (hat mask or axis direction).
    struct binding_t
    {
        int type = 0;
        int code = -1;
        int extra = -1;

        bool bound() const { return type >= 0 && code >= 0; }
        void set(int t, int c, int e) { type = t; code = c; extra = e; }
        void clear() { set(0, -1, -1); }
    };

    // One logical input's primary and secondary binding.
    struct input_t
    {
        binding_t primary;
        binding_t secondary;

        // Fills both halves from game-controller binds (none, button, hat, axis).
        void set(const SDL_GameControllerButtonBind& first, const SDL_GameControllerButtonBind& second);
        binding_t& half(int which) { return which == 1 ? secondary : primary; }
        const binding_t& half(int which) const { return which == 1 ? secondary : primary; }
    };

    InputDevice();
    virtual ~InputDevice();
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    // Resets bindings and settings to the device's defaults.
    virtual void init() = 0;
    // Loads the device's settings file from the configuration directory.
    virtual void read() = 0;
    // Saves the device's settings file.
    virtual void write() = 0;
    // Text of one binding half; false when the half is unbound.
    virtual bool getHumanReadableString(const int& type, const int& code, const int& extra, std::string& out) = 0;
    // Rebuilds the overlay panel that lists the current bindings.
    virtual void buildControlsOverlay() = 0;

    // Text of input's primary (which != 1) or secondary (which == 1) half.
    bool getHumanReadableString(const int& input, const int& which, std::string& out);
    // Name + " " + instance number: the settings file's name.
    std::string getUniqueName() const;
    // Path of the settings file: the configuration directory and the unique
    // name, with characters that would leave the directory replaced.
    std::string getSettingsPath() const;
    // Key of the first entry whose text equals `text`; -1 when none.
    static int getKeyInMap(std::string& text, std::map<int, std::string>& table);
    // The fire guard alone, as the menus use it: true means refused.
    bool detectFireExploit(const int& code, const int& input);
    // Same guard, deciding by which half matched: a primary match (arms the
    // timer) is always accepted, a secondary one only once the timer ran out.
    bool guardFire(int input, bool primaryMatched);
    // Lowers both fire-guard timers by `seconds`.
    void decayFireGuard(float seconds);

    // Parses one input line; true when at least one binding group was applied
    // and the line held nothing unreadable.
    bool readInput(std::stringstream& line, std::map<int, std::string>& typeNames);
    // Writes the input line of input i in the settings-file form.
    void writeInput(std::ostream& out, int i, std::map<int, std::string>& typeNames) const;

    // A new overlay text in the game's font and overlay style.
    osgText::Text* createText(std::string text, osg::Vec3f position, osg::Vec4f colour);
    // Adds the overlay rows of inputs first..last-1 and moves `position` down.
    void buildControlsOverlayCommon(osg::Vec3f& position, int first, int last);

    osg::Group* getControlsOverlay() { return mControlsOverlay.get(); }
    osg::Geode* getControlsOverlayGeode() { return mControlsOverlayGeode.get(); }

    // Keyword of each input in settings files, and its menu label.
    static std::map<int, std::string> mInputName;
    static std::map<int, std::string> mGUIInputName;

    std::string mName = "generic device";
    std::string mDisplayName = "generic device";
    int mInstance = 1;
    int mSDLWhich = 0;
    input_t mInputs[NUM_INPUTS];
    float mFireTimer[2] = {0.0f, 0.0f};  // inputs FIRE and FIRE2
    bool mFireHeldLatch = false;

protected:
    // Writes `body` to the settings file through a temporary file, so a
    // failed write never leaves a truncated file behind.
    bool writeSettingsFile(const std::string& body) const;
    // Logs a settings line that was refused or only partly understood.
    void logBadLine(const char* reader, const std::string& source, int lineNumber, const std::string& line) const;

    osg::ref_ptr<osg::Group> mControlsOverlay;
    osg::ref_ptr<osg::Geode> mControlsOverlayGeode;
};

// A device name made safe for use as a file name: '/', '\' and control
// characters become '_', and "." or ".." (or an empty name) become "_".
std::string sanitizeDeviceFileName(const std::string& name);
