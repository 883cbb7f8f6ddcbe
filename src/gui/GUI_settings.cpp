// The settings data file: everything the player sets or earns outside a
// saved game (slot, sound, window, HUD, difficulty, devices, high scores,
// level progress), and the widgets that hold those settings.
#include "gui/GUI.h"

#include <cmath>
#include <initializer_list>
#include <fstream>
#include <iostream>
#include <sstream>

#include "audio/SoundManager.h"
#include "core/Events.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "core/utility.h"
#include "gui/Choice.h"
#include "gui/Slider.h"
#include "input/InputDevice.h"
#include "input/InputManager.h"

namespace
{
// Which block of the settings file the reader is in. A header line (device_mapping, a high-score
// table name, completed_levels or current_level) switches it, and it stays in force until the next
// header, so the lines after a header are read as that block's entries.
enum Section
{
    SECTION_NONE,
    SECTION_DEVICES,
    SECTION_HIGH_SCORES,
    SECTION_COMPLETED,
    SECTION_CURRENT_LEVEL,
};

// Ownership of the new slider passes to the caller. setRange re-clamps the slider's current value
// into the new range. The callback runs only when the player changes the value by a step, a drag,
// home or end, because setValue never runs it.
Slider* makeSlider(int min, int max, int displayMode, Widget::Callback callback)
{
    Slider* s = new Slider;
    s->setRange(min, max);
    s->mDisplayMode = displayMode;
    s->mCallback = callback;
    return s;
}

// Options are added in the order given, so a later setValue index is a position in the list: with
// {"off", "2X", "4X"}, 2 means 4X. The choice starts on the first option.
Choice* makeChoice(std::initializer_list<const char*> options, Widget::Callback callback)
{
    Choice* c = new Choice;
    for (const char* option : options)
        c->addString(option);
    c->setValue(0);
    c->mCallback = callback;
    return c;
}

// A volume as the file keeps it: a fraction 0..1. Anything else (a number
// out of range, or a hand-edited "inf") is clamped rather than trusted.
float clampVolume(float v)
{
    if (!(v >= 0.0f))
        return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

// The line number counts from 1 over every line read. The caller leaves the setting as it was.
void logBadLine(int lineNumber, const std::string& line)
{
    std::cout << "GUI::readData() - line " << lineNumber << " not understood, keeping the old value: \"" << line
              << "\"" << std::endl;
}
} // namespace

// The sliders hold whole percents from 0 to 100 and the sound manager takes a fraction, so 80
// becomes 0.8. Nothing happens before the sound manager exists.
void sfxVolumeCb(Widget* widget, void*)
{
    if (gSoundManager)
        gSoundManager->setSFXVolume(static_cast<Slider*>(widget)->getValue() / 100.0f);
}

void sfxPanCb(Widget* widget, void*)
{
    if (gSoundManager)
        gSoundManager->setSFXPan(static_cast<Slider*>(widget)->getValue() / 100.0f);
}

void musicVolumeCb(Widget* widget, void*)
{
    if (gSoundManager)
        gSoundManager->setMusicVolume(static_cast<Slider*>(widget)->getValue() / 100.0f);
}

// The widget's value is not read here. Only the loading flag and the game are checked before the
// HUD is placed again.
void hudPositionCb(Widget*, void*)
{
    if (gLoadingFinished && gGame)
        gGame->setupHUDPositions();
}

// Must run before setAVDefaults, getSettingsText or readData, which all dereference these
// pointers. The HUD slider spans 0 to 300 and shows a plain integer. The antialiasing choice has
// no callback, so readData applies antialiasing itself.
void GUI::buildSettingsWidgets()
{
    mSFXVolumeSlider = makeSlider(0, 100, Slider::DISPLAY_PERCENT, sfxVolumeCb);
    mSFXPanSlider = makeSlider(0, 100, Slider::DISPLAY_PERCENT, sfxPanCb);
    mMusicVolumeSlider = makeSlider(0, 100, Slider::DISPLAY_PERCENT, musicVolumeCb);
    mHUDSlider = makeSlider(0, 300, Slider::DISPLAY_INTEGER, hudPositionCb);
    mFullscreenChoice = makeChoice({"off", "on"}, fullscreenCb);
    mAntialiasingChoice = makeChoice({"off", "2X", "4X"}, nullptr);
    mStatisticsChoice = makeChoice({"off", "on"}, nullptr);
}

// Full effects volume and pan and 80% music. The sound manager is given the same fractions
// directly because setValue does not run the slider callbacks. The fullscreen choice follows the
// current global rather than a fixed value.
void GUI::setAVDefaults()
{
    mSFXVolumeSlider->setValue(100);
    mSFXPanSlider->setValue(100);
    mMusicVolumeSlider->setValue(80);
    if (gSoundManager)
    {
        gSoundManager->setSFXVolume(1.0f);
        gSoundManager->setSFXPan(1.0f);
        gSoundManager->setMusicVolume(0.8f);
    }
    mFullscreenChoice->setValue(gFullscreen ? 1 : 0);
    mAntialiasingChoice->setValue(0);
}

void GUI::updateFullscreenChoice()
{
    mFullscreenChoice->setValue(gFullscreen ? 1 : 0);
}

// Writes one "key value" line per setting, then the header-started blocks that readData
// understands. Volumes go out as fractions: a slider at 53 is written as 0.53, and readData rounds
// it back to 53. Fullscreen is written from the global, not from the choice.
std::string GUI::getSettingsText()
{
    std::ostringstream out;
    out << "save_slot " << mSaveSlot << "\n";
    out << "sfx_vol " << mSFXVolumeSlider->getValue() * 0.01f << "\n";
    out << "sfx_pan " << mSFXPanSlider->getValue() * 0.01f << "\n";
    out << "music_vol " << mMusicVolumeSlider->getValue() * 0.01f << "\n";
    out << "fullscreen " << (gFullscreen ? 1 : 0) << "\n";
    out << "antialiasing " << mAntialiasingChoice->getValue() << "\n";
    out << "hud_horizontal " << mHUDSlider->getValue() << "\n";
    out << "window_width " << gWinW << "\n";
    out << "window_height " << gWinH << "\n";
    out << "difficulty " << mDifficultyChoice->getValue() << "\n";

    out << "device_mapping\n";
    // A player whose map entry is negative, or whose device the input manager does not return,
    // gets no line. The file therefore lists only mapped devices in player order, and readData
    // refills players from 0.
    for (int p = 0; p < 4; ++p)
    {
        InputDevice* device =
            mDeviceMap[p] >= 0 && gInputManager ? gInputManager->getDevice(static_cast<unsigned>(mDeviceMap[p])) : nullptr;
        if (device)
            out << device->mInstance << " {" << device->mName << "}\n";
    }

    // Table t is mHighScores[t / 4][t % 4], so table 6 is [1][2]. Each table goes under its
    // identifier with at most its first ten rows.
    for (int t = 0; t < 8; ++t)
    {
        out << high_score_id[t] << "\n";
        const std::vector<score_t>& table = mHighScores[t / 4][t % 4];
        for (size_t i = 0; i < table.size() && i < 10; ++i)
            out << table[i].score << " {" << table[i].name << "}\n";
    }

    out << "completed_levels\n";
    for (const std::string& file : mCompletedLevels)
        out << file << "\n";
    out << "current_level\n";
    out << getSelectedLevelFilename() << "\n";
    return out.str();
}

void GUI::writeData()
{
    // No configuration directory yet (or a test without one): nothing to keep.
    if (gDataFileName.empty())
        return;
    writeFileAtomically(gDataFileName, getSettingsText(), "GUI::writeData()");
}

void GUI::readData()
{
    // An empty name or a file that cannot be opened leaves every setting, level progress included,
    // as it was, because the overload that clears progress is never reached.
    std::ifstream in(gDataFileName.c_str());
    if (gDataFileName.empty() || !in.is_open())
        return;
    readData(in);
}

// Only the first level stays unlocked after the reset, so the completed_levels block rebuilds
// progress. Every other setting keeps its value unless a line replaces it.
void GUI::readData(std::istream& in)
{
    mCompletedLevels.clear();
    mUnlockedLevels.clear();
    populateLevelChoice();
    unlockLevel(0);

    Section section = SECTION_NONE;
    int table = 0;
    int k = 0;  // the next player a device line goes to
    std::string line;
    int lineNumber = 0;
    // A last line without a line break is left alone: it may be the torn
    // end of a file another program was writing.
    while (std::getline(in, line) && !in.eof())
    {
        ++lineNumber;
        // Drops a Windows line ending so that values and level filenames compare equal.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream words(line);
        std::string key;
        words >> key;

        // Every number is applied only when it could be read, so a damaged
        // line keeps the value the GUI already had instead of setting 0.
        bool keyLine = true;
        // Read as a float and truncated: 5.7 selects slot 5 and -0.5 selects slot 0. Values of 6
        // or more, or -1 or less, are rejected.
        if (key == "save_slot")
        {
            float v;
            if (words >> v && v > -1.0f && v < 6.0f)
                selectSlot(static_cast<int>(v));
            else
                logBadLine(lineNumber, line);
        }
        else if (key == "sfx_vol" || key == "sfx_pan" || key == "music_vol")
        {
            float v;
            if (words >> v)
            {
                v = clampVolume(v);
                // Rounded, not truncated: 0.53 times 100 is 52.99998 in floats,
                // and the slider must come back as it was written.
                const int percent = static_cast<int>(std::lround(v * 100.0f));
                if (key == "sfx_vol")
                {
                    mSFXVolumeSlider->setValue(percent);
                    if (gSoundManager)
                        gSoundManager->setSFXVolume(v);
                }
                else if (key == "sfx_pan")
                {
                    mSFXPanSlider->setValue(percent);
                    if (gSoundManager)
                        gSoundManager->setSFXPan(v);
                }
                else
                {
                    mMusicVolumeSlider->setValue(percent);
                    if (gSoundManager)
                        gSoundManager->setMusicVolume(v);
                }
            }
            else
            {
                logBadLine(lineNumber, line);
            }
        }
        else if (key == "fullscreen" || key == "antialiasing" || key == "datacollection" ||
                 key == "collectdatamenushown")
        {
            // Fullscreen and datacollection go to their choices as read. collectdatamenushown is
            // true for any nonzero value.
            int v;
            if (!(words >> v))
                logBadLine(lineNumber, line);
            else if (key == "fullscreen")
                mFullscreenChoice->setValue(v);
            else if (key == "antialiasing")
            {
                // The player views read the applied value when they are built.
                mAntialiasingChoice->setValue(v);
                setAntiAliasing(mAntialiasingChoice->getValue());
            }
            else if (key == "datacollection")
                mStatisticsChoice->setValue(v);
            else
                mStatisticsScreenShown = v != 0;
        }
        else if (key == "hud_horizontal")
        {
            float v;
            // Non-finite values are rejected and finite ones are held to plus or minus 1e6 before
            // the int conversion. The slider then clamps to 0 to 300, so 450.9 gives 300.
            if (words >> v && std::isfinite(v))
                mHUDSlider->setValue(static_cast<int>(v < -1e6f ? -1e6f : (v > 1e6f ? 1e6f : v)));
            else
                logBadLine(lineNumber, line);
        }
        else if (key == "difficulty")
        {
            int v;
            // Only 0 to 3 is accepted, the same range the slot descriptions use to index
            // difficulty_name.
            if (words >> v && v >= 0 && v <= 3)
                mDifficultyChoice->setValue(v);
            else
                logBadLine(lineNumber, line);
        }
        else
        {
            // Headers, table names and section entries all land here. The flag later decides
            // whether a high-score entry that fails to parse is logged.
            keyLine = false;
        }

        if (key == "device_mapping")
        {
            section = SECTION_DEVICES;
            continue;
        }
        if (key == "completed_levels")
        {
            section = SECTION_COMPLETED;
            continue;
        }
        if (key == "current_level")
        {
            section = SECTION_CURRENT_LEVEL;
            continue;
        }
        // A match selects that table for the score lines that follow.
        bool tableKey = false;
        for (int t = 0; t < 8 && !tableKey; ++t)
        {
            if (key == high_score_id[t])
            {
                tableKey = true;
                section = SECTION_HIGH_SCORES;
                table = t;
            }
        }
        if (tableKey)
            continue;
        // The keys above also reach the section (an old habit of the file
        // format, harmless for files the game wrote: none of them stands in
        // a section there). Empty lines name nothing.
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;

        // Entries are parsed from the whole line, since their first word is a value rather than a
        // key.
        std::istringstream values(line);
        switch (section)
        {
        case SECTION_DEVICES:
        {
            int instance;
            std::string name;
            // At most four devices are taken. An entry without an instance number and a {name} is
            // skipped without logging.
            if (k >= 4 || !(values >> instance) || !readBetween(values, name, '{', '}'))
                break;
            // A device that is absent now, or already given to an earlier player, is skipped, and
            // the next entry gets the same player slot. If the first entry's device is missing,
            // the second entry's device becomes player 0.
            const int device = gInputManager ? gInputManager->getDeviceNum(name, instance) : -1;
            bool taken = false;
            for (int p = 0; p < k; ++p)
                taken = taken || mDeviceMap[p] == device;
            if (device >= 0 && !taken)
                mDeviceMap[k++] = device;
            break;
        }
        case SECTION_HIGH_SCORES:
        {
            int score;
            std::string name;
            // Uses the same table / 4 and table % 4 split as getSettingsText.
            if (values >> score && readBetween(values, name, '{', '}'))
                insertHighScore(score, name, table / 4, table % 4);
            else if (!keyLine)
                logBadLine(lineNumber, line);
            break;
        }
        case SECTION_COMPLETED:
        {
            // Each nonblank line in this block is a completed level. Whether it unlocked anything
            // new is not used while loading.
            bool newlyUnlocked = false;
            completeLevel(line, newlyUnlocked);
            break;
        }
        case SECTION_CURRENT_LEVEL:
            // Each nonblank line after the header selects its level, so the last one wins.
            setSelectedLevel(line);
            break;
        case SECTION_NONE:
            break;
        }
    }
}
