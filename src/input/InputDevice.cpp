/*
 * Implements the parts of an input device common to every kind: the shared keyword and label
 * tables, conversion of SDL game-controller binds into binding halves, the settings-file line
 * format, the file path, the fire guard and the overlay rows. Subclasses supply the type-name
 * table that readInput and writeInput translate through, and the per-half getHumanReadableString
 * that the input-level overload and the overlay builder call. The fire-guard timers wear off only
 * through decayFireGuard, which the input manager calls once per frame while a ship is launched.
 */
#include "input/InputDevice.h"

#include "assets/Asset.h"
#include "core/Globals.h"
#include "core/utility.h"
#include "input/InputLocal.h"

#include <SDL_gamecontroller.h>
#include <osgText/Text>

#include <cstdio>
#include <fstream>
#include <iostream>

std::map<int, std::string> InputDevice::mInputName;
std::map<int, std::string> InputDevice::mGUIInputName;

InputDevice::InputDevice()
{
    // The tables are static and are filled by the first device constructed. Both arrays must list
    // NUM_INPUTS entries in the order of the Input enum, since index i becomes key i.
    if (mInputName.empty())
    {
        const char* keywords[NUM_INPUTS] = {"up", "down", "left", "right", "shield", "fire", "fire2",
                                            "next", "previous", "next2", "previous2", "pause", "accept", "back"};
        for (int i = 0; i < NUM_INPUTS; ++i)
            mInputName[i] = keywords[i];
    }
    if (mGUIInputName.empty())
    {
        const char* labels[NUM_INPUTS] = {"Thrust forward", "Thrust backward", "Rotate left", "Rotate right",
                                          "Shield", "Fire main weapon", "Fire 2nd weapon", "Next main weapon",
                                          "Previous main weapon", "Next 2nd weapon", "Previous 2nd weapon",
                                          "Pause / show menu", "Menu accept", "Menu back"};
        for (int i = 0; i < NUM_INPUTS; ++i)
            mGUIInputName[i] = labels[i];
    }
    // The group holds the geode that buildControlsOverlayCommon fills with text rows.
    mControlsOverlay = new osg::Group;
    mControlsOverlayGeode = new osg::Geode;
    mControlsOverlay->addChild(mControlsOverlayGeode.get());
}

InputDevice::~InputDevice()
{
}

void InputDevice::input_t::set(const SDL_GameControllerButtonBind& first, const SDL_GameControllerButtonBind& second)
{
    const SDL_GameControllerButtonBind* binds[2] = {&first, &second};
    for (int h = 0; h < 2; ++h)
    {
        const SDL_GameControllerButtonBind& b = *binds[h];
        binding_t& out = half(h);
        // Code and extra are reset first, so a bind of any other type leaves code -1 and the half
        // reads as unbound. The types 0, 1 and 2 here stand for button, hat and axis, and an axis
        // always gets direction 1.
        out.code = -1;
        out.extra = -1;
        switch (b.bindType)
        {
        case SDL_CONTROLLER_BINDTYPE_BUTTON:
            out.type = 0;
            out.code = b.value.button;
            break;
        case SDL_CONTROLLER_BINDTYPE_HAT:
            out.type = 1;
            out.code = b.value.hat.hat;
            out.extra = b.value.hat.hat_mask;
            break;
        case SDL_CONTROLLER_BINDTYPE_AXIS:
            out.type = 2;
            out.code = b.value.axis;
            out.extra = 1;
            break;
        default:
            out.type = -1;
            break;
        }
    }
}

bool InputDevice::getHumanReadableString(const int& input, const int& which, std::string& out)
{
    if (input < 0 || input >= NUM_INPUTS)
        return false;
    const binding_t& b = mInputs[input].half(which);
    return getHumanReadableString(b.type, b.code, b.extra, out);
}

std::string InputDevice::getUniqueName() const
{
    return mName + " " + std::to_string(mInstance);
}

std::string sanitizeDeviceFileName(const std::string& name)
{
    // Device names come from USB descriptors: nothing in them may lead the
    // file out of the configuration directory or hide it.
    std::string out = name;
    // Example: "Pad/1" becomes "Pad_1"; tab, newline and DEL become '_' as well.
    for (char& c : out)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f)
            c = '_';
    }
    // A leading dot is replaced, so "." becomes "_" and ".." becomes "_.", which no longer names
    // the current or parent directory.
    if (out.empty())
        return "_";
    if (out[0] == '.')
        out[0] = '_';
    return out;
}

std::string InputDevice::getSettingsPath() const
{
    return gConfigDir + sanitizeDeviceFileName(getUniqueName());
}

int InputDevice::getKeyInMap(std::string& text, std::map<int, std::string>& table)
{
    for (const auto& entry : table)
        if (entry.second == text)
            return entry.first;
    return -1;
}

bool InputDevice::guardFire(int input, bool primaryMatched)
{
    // Only FIRE and FIRE2 are guarded; their timers are mFireTimer[0] and mFireTimer[1].
    if (input != FIRE && input != FIRE2)
        return true;
    float& timer = mFireTimer[input - FIRE];
    if (primaryMatched)
    {
        // Example: a primary match arms 0.2 s. A secondary match 0.1 s later sees 0.1 and is
        // refused. It is accepted again once decay brings the timer to zero or below.
        timer = 0.2f;
        return true;
    }
    return timer <= 0.0f;
}

bool InputDevice::detectFireExploit(const int& code, const int& input)
{
    if (input != FIRE && input != FIRE2)
        return false;
    // The primary half wins when both halves share a code, so the same key
    // on both bindings can never lock fire out.
    const input_t& in = mInputs[input];
    if (code == in.primary.code)
        return !guardFire(input, true);
    if (code == in.secondary.code)
        return !guardFire(input, false);
    return false;
}

void InputDevice::decayFireGuard(float seconds)
{
    for (float& timer : mFireTimer)
        if (timer > 0.0f)
            timer -= seconds;
}

bool InputDevice::readInput(std::stringstream& line, std::map<int, std::string>& typeNames)
{
    // The stream is rewound and its error flags cleared, so the same stringstream can be parsed
    // again from its start.
    line.clear();
    line.seekg(0);
    std::string keyword;
    if (!(line >> keyword))
        return false;
    const int input = getKeyInMap(keyword, mInputName);
    if (input < 0)
        return false;

    int applied = 0;
    bool clean = true;
    // Line form: the keyword, then up to two groups of type word, code and extra. A line with one
    // group sets only the primary half.
    for (int h = 0; h < 2; ++h)
    {
        std::string word;
        int code, extra;
        if (!(line >> word))
            break; // the line simply ends here
        const int type = getKeyInMap(word, typeNames);
        // An unknown type word or missing numbers end the parse as unclean. A group applied before
        // the bad one stays applied even though the result is false.
        if (!(line >> code >> extra) || type < 0)
        {
            clean = false;
            break;
        }
        mInputs[input].half(h).set(type, code, extra);
        ++applied;
    }
    std::string rest;
    // Any word after two full groups also makes the line unclean.
    if (clean && applied == 2 && (line >> rest))
        clean = false;
    return applied > 0 && clean;
}

void InputDevice::writeInput(std::ostream& out, int i, std::map<int, std::string>& typeNames) const
{
    out << mInputName[i];
    for (int h = 0; h < 2; ++h)
    {
        const binding_t& b = mInputs[i].half(h);
        const auto word = typeNames.find(b.type);
        // An unbound half is written in the type-0 form with code -1, which
        // reads back as unbound; an empty type word would lose the line.
        if (word == typeNames.end() || !b.bound())
            out << " " << typeNames[0] << " " << -1 << " " << -1;
        else
            out << " " << word->second << " " << b.code << " " << b.extra;
    }
    out << "\n";
}

bool InputDevice::writeSettingsFile(const std::string& body) const
{
    return writeFileAtomically(getSettingsPath(), body, "InputDevice::write");
}

void InputDevice::logBadLine(const char* reader, const std::string& source, int lineNumber,
                             const std::string& line) const
{
    std::cout << reader << " - " << source << ", line " << lineNumber << " not understood: \"" << line << "\""
              << std::endl;
}

// The text is returned without a reference held; the geode it is added to takes ownership.
osgText::Text* InputDevice::createText(std::string text, osg::Vec3f position, osg::Vec4f colour)
{
    osgText::Text* t = new osgText::Text;
    if (gAsset && gAsset->mFont.valid())
        t->setFont(gAsset->mFont.get());
    // The game draws texts with its own programs; osgText's built-in shader
    // would override them.
    t->setShaderTechnique(osgText::NO_TEXT_SHADER);
    t->setFontResolution(40, 40);
    t->setCharacterSize(0.032f);
    t->setAlignment(osgText::Text::CENTER_BASE_LINE);
    t->setAxisAlignment(osgText::Text::XZ_PLANE);
    t->setPosition(position);
    t->setColor(colour);
    t->setText(text);
    return t;
}

void InputDevice::buildControlsOverlayCommon(osg::Vec3f& position, int first, int last)
{
    osg::Geode* geode = mControlsOverlayGeode.get();
    // Each bound input gets one row. Its right-aligned label ends at position, and the primary
    // text sits 0.14 to the right. For a bound secondary, "or" goes at 0.28 and the secondary text
    // at 0.42.
    for (int i = first; i < last && i < NUM_INPUTS; ++i)
    {
        std::string primary, secondary;
        const bool hasPrimary = getHumanReadableString(i, 0, primary);
        const bool hasSecondary = getHumanReadableString(i, 1, secondary);
        if (hasPrimary)
        {
            osgText::Text* label = createText(mGUIInputName[i], position, kDullControlsOverlayColor);
            label->setAlignment(osgText::Text::RIGHT_BASE_LINE);
            geode->addDrawable(label);
            geode->addDrawable(createText(primary, position + osg::Vec3f(0.14f, 0.0f, 0.0f), kControlsOverlayColor));
            if (hasSecondary)
            {
                geode->addDrawable(createText("or", position + osg::Vec3f(0.28f, 0.0f, 0.0f), kDullControlsOverlayColor));
                geode->addDrawable(
                    createText(secondary, position + osg::Vec3f(0.42f, 0.0f, 0.0f), kControlsOverlayColor));
            }
            // Rows are 0.04 apart; unbound inputs take no row.
            position.z() -= 0.04f;
        }
        // An extra 0.024 gap follows the movement, shield and second-weapon groups, even when the
        // input closing the group is unbound.
        if (i == RIGHT || i == SHIELD || i == PREVIOUS2)
            position.z() -= 0.024f;
    }
    if (last == NUM_INPUTS)
    {
        position.z() -= 0.024f;
        geode->addDrawable(createText("Customize controls in the Controls Menu", position, kDullControlsOverlayColor));
    }
}
