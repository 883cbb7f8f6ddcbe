/*
 * Binds keyboard keys, mouse buttons and wheel directions to the logical inputs. init or
 * initLeftHanded fill every input from a default table, read applies the settings file over those
 * defaults, and write saves the bindings back. testKey, testMouseButton and isHeld answer event
 * and polling queries. getSmoothedMouseXRel filters horizontal mouse motion, and
 * zeroMouseSmoothing resets it. A code of -1 marks an unbound half throughout.
 */
#include "input/Board.h"

#include "core/utility.h"
#include "input/InputLocal.h"

#include <SDL_keyboard.h>
#include <SDL_mouse.h>
#include <osgText/Text>

#include <fstream>
#include <iostream>

std::map<int, std::string> Board::mTypeName;

Board::Board()
{
    // Filled once by the first Board; passed to readInput and writeInput to name the binding
    // types.
    if (mTypeName.empty())
    {
        mTypeName[KEY] = "key";
        mTypeName[MBUTTON] = "mbutton";
        mTypeName[MWHEEL] = "mwheel";
    }
    mName = "Keyboard and Mouse";
    mDisplayName = mName;
    mSDLWhich = 0;
    init();
}

namespace
{
// key is the primary key; type2 and code2 give the secondary binding, with -1 for none.
struct BoardDefault
{
    int key;
    int type2, code2;
};

void applyDefaults(InputDevice::input_t* inputs, const BoardDefault* table)
{
    // The table must hold NUM_INPUTS entries in input order; the extra value of every binding is
    // -1.
    for (int i = 0; i < InputDevice::NUM_INPUTS; ++i)
    {
        inputs[i].primary.set(Board::KEY, table[i].key, -1);
        inputs[i].secondary.set(table[i].type2, table[i].code2, -1);
    }
}
} // namespace

void Board::init()
{
    // The first two entries also answer to the left and right mouse buttons (codes 1 and 3), two
    // others to wheel up and down (codes 0 and 1), and Return shares its input with keypad Enter.
    static const BoardDefault table[NUM_INPUTS] = {
        {SDLK_UP, MBUTTON, 1},   {SDLK_DOWN, MBUTTON, 3}, {SDLK_LEFT, KEY, -1},     {SDLK_RIGHT, KEY, -1},
        {SDLK_SPACE, KEY, -1},   {SDLK_f, KEY, -1},       {SDLK_d, KEY, -1},        {SDLK_g, MWHEEL, 0},
        {SDLK_v, KEY, -1},       {SDLK_s, MWHEEL, 1},     {SDLK_x, KEY, -1},        {SDLK_ESCAPE, KEY, -1},
        {SDLK_RETURN, KEY, SDLK_KP_ENTER},                {SDLK_ESCAPE, KEY, -1},
    };
    applyDefaults(mInputs, table);
    mMouseSensitivity = 30;
}

void Board::initLeftHanded()
{
    static const BoardDefault table[NUM_INPUTS] = {
        {SDLK_w, MBUTTON, 1},    {SDLK_s, MBUTTON, 3},    {SDLK_a, KEY, -1},        {SDLK_d, KEY, -1},
        {SDLK_SPACE, KEY, -1},   {SDLK_j, KEY, -1},       {SDLK_k, KEY, -1},        {SDLK_h, MWHEEL, 0},
        {SDLK_n, KEY, -1},       {SDLK_l, MWHEEL, 1},     {SDLK_COMMA, KEY, -1},    {SDLK_ESCAPE, KEY, -1},
        {SDLK_RETURN, KEY, SDLK_KP_ENTER},                {SDLK_ESCAPE, KEY, -1},
    };
    applyDefaults(mInputs, table);
    mMouseSensitivity = 30;
}

void Board::read()
{
    // Resetting first means anything the file leaves out keeps its default rather than an earlier
    // value.
    init();
    const std::string path = getSettingsPath();
    std::ifstream in(path.c_str());
    if (!in.is_open())
        return; // no file yet: the defaults stand
    read(in, path);
}

void Board::read(std::istream& in, const std::string& source)
{
    // After all lines, wheel bindings of UP through FIRE2 are made unbound, so the file cannot put
    // the wheel on them.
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
            // Only the first word is taken, so a display name cannot contain spaces.
            ok = static_cast<bool>(words >> name);
            if (ok)
                mDisplayName = name;
        }
        else if (key == "mouse_sensitivity")
        {
            int n;
            ok = static_cast<bool>(words >> n);
            // Held to 1–100, e.g. 250 becomes 100 and 0 becomes 1.
            if (ok)
                mMouseSensitivity = n < 1 ? 1 : (n > 100 ? 100 : n);
        }
        else
            ok = readInput(words, mTypeName);
        // A bad line is logged, and reading goes on with the next line.
        if (!ok)
            logBadLine("Board::read", source, number, line);
    }
    // The wheel only clicks: it can select weapons and drive the menus but
    // cannot be held for thrust, rotation, shield or fire.
    for (int i = UP; i <= FIRE2; ++i)
        for (int h = 0; h < 2; ++h)
            if (mInputs[i].half(h).type == MWHEEL)
                mInputs[i].half(h).code = -1;
}

void Board::write()
{
    std::ostringstream out;
    // Pause, accept and back are fixed for the keyboard: never written.
    for (int i = UP; i <= PREVIOUS2; ++i)
        writeInput(out, i, mTypeName);
    // display_name is not written here, so only the bindings and the sensitivity are saved.
    out << "mouse_sensitivity " << mMouseSensitivity << "\n";
    writeSettingsFile(out.str());
}

bool Board::getHumanReadableString(const int& type, const int& code, const int& extra, std::string& out)
{
    (void)extra;
    // An unbound half has no name: the caller gets false and out stays unchanged.
    if (code < 0)
        return false;
    switch (type)
    {
    case KEY:
        out = SDL_GetKeyName(code);
        return true;
    case MBUTTON:
        switch (code)
        {
        case 1: out = "left mbutton"; break;
        case 2: out = "middle mbutton"; break;
        case 3: out = "right mbutton"; break;
        case 4: out = "mbutton X1"; break;
        case 5: out = "mbutton X2"; break;
        // Buttons past 5 are named by code + 1, so code 6 reads "mbutton 7".
        default: out = "mbutton " + std::to_string(code + 1); break;
        }
        return true;
    case MWHEEL:
        switch (code)
        {
        case 0: out = "wheel up"; break;
        case 1: out = "wheel down"; break;
        case 2: out = "wheel left"; break;
        case 3: out = "wheel right"; break;
        // Unknown wheel codes, like unknown types, return true with out unchanged.
        default: break;
        }
        return true;
    default:
        return true;
    }
}

void Board::buildControlsOverlay()
{
    osg::Geode* geode = mControlsOverlayGeode.get();
    // Cleared first, so the overlay can be rebuilt after the bindings change.
    geode->removeDrawables(0, geode->getNumDrawables());
    osg::Vec3f position(0.0f, 0.0f, 0.0f);
    geode->addDrawable(createText("Move mouse left and right to rotate", position, kDullControlsOverlayColor));
    position.z() -= 0.064f;
    buildControlsOverlayCommon(position, UP, PAUSE);
    // Take back the group gap after the weapon rows for the digit row.
    position.z() += 0.024f;
    osgText::Text* label = createText("Specific weapon", position, kDullControlsOverlayColor);
    // The label ends at x 0, and the digits start 0.28 to its right on the same baseline.
    label->setAlignment(osgText::Text::RIGHT_BASE_LINE);
    geode->addDrawable(label);
    geode->addDrawable(
        createText("1 2 3 4 5 6 7 8 9 0", position + osg::Vec3f(0.28f, 0.0f, 0.0f), kControlsOverlayColor));
    position.z() -= 0.064f;
    buildControlsOverlayCommon(position, PAUSE, NUM_INPUTS);
}

void Board::zeroMouseSmoothing()
{
    mMouseX[0] = mMouseX[1] = mMouseX[2] = 0;
    mDropNextMouseSample = true;
}

float Board::getSmoothedMouseXRel(int dx)
{
    mMouseX[2] = mMouseX[1];
    mMouseX[1] = mMouseX[0];
    mMouseX[0] = dx;
    if (mDropNextMouseSample)
    {
        // The first relative reading after a reset carries the jump of the
        // pointer's warp.
        mDropNextMouseSample = false;
        mMouseX[0] = 0;
    }
    // Weights 1, 0.5 and 0.25 over their sum 1.75: a steady dx of 10 gives 17.5 / 1.75 = 10
    // unchanged, while a single jump of 7 gives 4, then 2, then 1.
    return (mMouseX[0] + 0.5f * mMouseX[1] + 0.25f * mMouseX[2]) / 1.75f;
}

bool Board::testBinding(int type, int code, int input)
{
    if (input < 0 || input >= NUM_INPUTS || code < 0)
        return false;
    const input_t& in = mInputs[input];
    // The primary half is checked first; guardFire gets the input and which half matched, and
    // gives the answer.
    if (in.primary.type == type && in.primary.code == code)
        return guardFire(input, true);
    if (in.secondary.type == type && in.secondary.code == code)
        return guardFire(input, false);
    return false;
}

bool Board::testKey(int keycode, int input)
{
    return testBinding(KEY, keycode, input);
}

bool Board::testMouseButton(int button, int input)
{
    return testBinding(MBUTTON, button, input);
}

bool Board::isHalfHeld(const binding_t& b, const Uint8* keys, int numKeys, Uint32 mouseButtons) const
{
    // Unbound halves are never held. For mouse button n the mask is tested at bit n-1, e.g. button
    // 3 tests 0x4.
    if (b.code < 0)
        return false;
    if (b.type == KEY)
    {
        const int scancode = SDL_GetScancodeFromKey(b.code);
        // Scancode 0 is SDL's unknown key and is never held; the bound against numKeys guards keys
        // with no entry in the array.
        return keys && scancode >= 1 && scancode < numKeys && keys[scancode];
    }
    // Only real buttons can be held: wheel codes would alias buttons, and
    // the mask has 32 bits.
    if (b.type == MBUTTON && b.code >= 1 && b.code <= 32)
        return (mouseButtons & (1u << (b.code - 1))) != 0;
    return false;
}

bool Board::isHeld(int input, const Uint8* keys, int numKeys, Uint32 mouseButtons) const
{
    if (input < 0 || input >= NUM_INPUTS)
        return false;
    return isHalfHeld(mInputs[input].primary, keys, numKeys, mouseButtons) ||
           isHalfHeld(mInputs[input].secondary, keys, numKeys, mouseButtons);
}
