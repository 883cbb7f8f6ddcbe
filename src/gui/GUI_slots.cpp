// The six saved-game slots as the menus see them: pilot names read from
// and written into the saved games, and the descriptions shown beside them.
// Game core writes and reads the body of a saved game.
#include "gui/GUI.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "assets/Asset.h"
#include "core/Globals.h"
#include "core/utility.h"

namespace
{
const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "June",
                                     "July", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool canOpen(const std::string& file)
{
    std::ifstream in(file.c_str());
    return in.is_open();
}

std::string firstWord(const std::string& line)
{
    std::istringstream words(line);
    std::string word;
    words >> word;
    return word;
}

// What a description shows of a saved game; the defaults stand for keys the
// file lacks or cannot give.
struct SavedGameSummary
{
    std::string name;
    int date[5] = {2014, 1, 1, 0, 0};  // year, month, day, hour, minute
    std::string levelName;
    int numPlayers = 1;
    int difficulty = 0;
};

// A line's values are taken only when all of them could be read, so a
// damaged line keeps the defaults rather than half a date.
void readSummaryLine(const std::string& line, SavedGameSummary& s)
{
    std::istringstream values(line);
    std::string key;
    values >> key;
    if (key == "name")
    {
        std::string name;
        if (readBetween(values, name, '{', '}'))
            s.name = name;
    }
    else if (key == "date")
    {
        int d[5];
        if (values >> d[0] >> d[1] >> d[2] >> d[3] >> d[4])
            std::copy(d, d + 5, s.date);
    }
    else if (key == "level")
    {
        int index;
        std::string file;
        if (values >> index && readBetween(values, file, '{', '}'))
            s.levelName = gAsset ? gAsset->getLevelName(file) : std::string();
    }
    else if (key == "numplayers")
    {
        int n;
        if (values >> n)
            s.numPlayers = n;
    }
    else if (key == "difficulty")
    {
        int d;
        if (values >> d)
            s.difficulty = d;
    }
}
} // namespace

void GUI::initSlots()
{
    for (int slot = 0; slot < 6; ++slot)
        mSlotName[slot] = "Pilot " + std::to_string(slot + 1);
    moveOldSavedGame();
    selectSlot(0);
    readSlotNames();
}

void GUI::moveOldSavedGame()
{
    // Older versions kept one saved game; it becomes slot 0's unless that
    // slot already holds one, which must never be overwritten.
    const std::string old = gConfigDir + "savegame.dat";
    const std::string slot0 = getSaveFileName(0);
    if (gConfigDir.empty() || !canOpen(old) || canOpen(slot0))
        return;
    if (std::rename(old.c_str(), slot0.c_str()) == 0)
        std::cout << "GUI - moved the old saved game \"" << old << "\" to \"" << slot0 << "\"" << std::endl;
    else
        std::cout << "GUI - could not move the old saved game \"" << old << "\" to \"" << slot0 << "\"" << std::endl;
}

void GUI::readSlotNames()
{
    for (int slot = 0; slot < 6; ++slot)
    {
        std::ifstream in(getSaveFileName(slot).c_str());
        if (!in.is_open())
            continue;
        std::string line;
        while (readDataLine(in, line))
        {
            if (firstWord(line) != "name")
                continue;
            std::istringstream values(line);
            std::string key, name;
            values >> key;
            if (readBetween(values, name, '{', '}'))
                setSlotName(slot, name);
            break;
        }
    }
}

void GUI::renameSlotName(int slot)
{
    if (slot < 0 || slot >= 6)
        return;
    const std::string file = getSaveFileName(slot);
    std::ifstream in(file.c_str());
    if (!in.is_open())
        return;

    std::string text;
    std::string line;
    while (std::getline(in, line))
    {
        if (firstWord(line) == "name")
            text += "name {" + mSlotName[slot] + "}\n";
        else if (!line.empty())
            text += line + "\n";
    }
    // Only a file read to its end may replace the saved game: a read error
    // part-way would otherwise cut the player blocks off.
    if (in.bad() || !in.eof())
    {
        std::cout << "GUI::renameSlotName() - could not read \"" << file << "\", the saved game is left as it was"
                  << std::endl;
        return;
    }
    in.close();
    writeFileAtomically(file, text, "GUI::renameSlotName()", gConfigDir + "tempsavegame.dat");
}

std::string GUI::getSavedGameDescription(int oneLine, int slot)
{
    if (slot < 0)
        slot = mSaveSlot;
    if (slot > 5)
        return std::string();
    std::ifstream in(getSaveFileName(slot).c_str());
    if (!in.is_open())
        return std::string();

    SavedGameSummary s;
    std::string line;
    while (readDataLine(in, line))
        readSummaryLine(line, s);

    const int month = s.date[1];
    const int hour24 = s.date[3];
    const char* suffix = hour24 >= 12 ? "pm" : "am";
    int hour = hour24;
    if (hour == 0)
        hour = 12;
    else if (hour >= 13 && hour <= 23)
        hour -= 12;

    const std::string separator = oneLine ? "   " : "\n";
    std::ostringstream out;
    if (!oneLine && !s.name.empty())
        out << s.name << "   ";
    out << s.date[2] << " " << (month >= 1 && month <= 12 ? kMonthNames[month - 1] : "") << " " << s.date[0] << " "
        << hour << ":" << std::setw(2) << std::setfill('0') << s.date[4] << std::setfill(' ') << suffix;
    out << separator;
    if (!s.levelName.empty())
        out << s.levelName << separator;
    out << s.numPlayers << "-player";
    if (s.difficulty >= 0 && s.difficulty <= 3)
        out << "   " << difficulty_name[s.difficulty];
    return out.str();
}
