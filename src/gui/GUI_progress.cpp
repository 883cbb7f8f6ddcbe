// The GUI's side of the level flow: the saved-game slots, and which levels
// are completed and unlocked.
#include "gui/GUI.h"

#include <algorithm>
#include <iostream>

#include "assets/Asset.h"
#include "core/Globals.h"
#include "gui/Choice.h"

std::string GUI::getSaveFileName(int slot)
{
    // A negative slot means the current one. With mSaveSlot 2, getSaveFileName(-1) gives
    // gConfigDir followed by savegame2.dat.
    if (slot < 0)
        slot = mSaveSlot;
    return gConfigDir + "savegame" + std::to_string(slot) + ".dat";
}

void GUI::selectSlot(int slot)
{
    // A negative slot would make "the current slot" refer to itself.
    if (slot < 0 || slot >= 6)
        return;
    mSaveSlot = slot;
    relabelSlotButtons();
}

std::string GUI::getSlotName(int slot) const
{
    if (slot < 0)
        slot = mSaveSlot;
    // Slots at 6 or above read as an empty name rather than indexing past the six names.
    return slot < 6 ? mSlotName[slot] : std::string();
}

void GUI::setSlotName(int slot, const std::string& name)
{
    if (slot < 0)
        slot = mSaveSlot;
    if (slot >= 6)
        return;
    // Saved games keep the name in braces on one line: braces and line
    // breaks would end it early. The field holds 16 characters.
    std::string clean;
    // Example: "Ace{7}" followed by a line break becomes "Ace7". The cut to 16 comes after
    // filtering, so removed characters do not count toward the limit.
    for (char c : name)
    {
        if (c != '{' && c != '}' && c != '\n' && c != '\r')
            clean += c;
    }
    mSlotName[slot] = clean.substr(0, 16);
}

bool GUI::isLevelCompleted(std::string file)
{
    return std::find(mCompletedLevels.begin(), mCompletedLevels.end(), file) != mCompletedLevels.end();
}

bool GUI::unlockLevel(int index)
{
    // Returns false, and leaves the level choice as it is, when the index is already unlocked,
    // negative, there is no asset list, or the asset list gives an empty file name for it.
    if (mUnlockedLevels.count(index))
        return false;
    const std::string file = gAsset && index >= 0 ? gAsset->getLevelFileName(static_cast<unsigned int>(index)) : "";
    if (file.empty())
        return false;
    mUnlockedLevels[index] = file;
    // The level choice is refilled after each new unlock, so it lists the new level.
    populateLevelChoice();
    return true;
}

void GUI::unlockAllLevels()
{
    if (!gAsset)
        return;
    for (size_t i = 0; i < gAsset->mLevels.size(); ++i)
        unlockLevel(static_cast<int>(i));
}

bool GUI::completeLevel(std::string file, bool& nextUnlocked)
{
    // The file is recorded as completed before its index is looked up. A file outside the asset
    // list therefore still counts as completed, while the call returns false. nextUnlocked is
    // written only on the final path.
    if (isLevelCompleted(file))
        return false;
    mCompletedLevels.push_back(file);
    const int index = gAsset ? gAsset->getLevelFileIndex(file) : -1;
    if (index < 0)
        return false;
    unlockLevel(index);
    // For a file at index 3, this unlocks 3 if needed and then 4. nextUnlocked is true only if 4
    // was not unlocked before and has a file name.
    nextUnlocked = unlockLevel(index + 1);
    return true;
}

bool GUI::setSelectedLevel(std::string file)
{
    // Positions count entries in the iteration order of mUnlockedLevels, and getSelectedLevelIndex
    // maps them back the same way. That order must match the order of the entries in mLevelChoice.
    int position = 0;
    for (const auto& entry : mUnlockedLevels)
    {
        if (entry.second == file)
        {
            mLevelChoice->setValue(position);
            return true;
        }
        ++position;
    }
    std::cout << "GUI::setSelectedLevel() - filename \"" << file
              << "\" does not exist or has not been unlocked yet." << std::endl;
    return false;
}

int GUI::getSelectedLevelIndex()
{
    const int position = mLevelChoice->getValue();
    if (position < 0 || position >= static_cast<int>(mUnlockedLevels.size()))
        return -1;
    auto it = mUnlockedLevels.begin();
    std::advance(it, position);
    return it->first;
}

std::string GUI::getSelectedLevelFilename()
{
    const int index = getSelectedLevelIndex();
    return index < 0 ? std::string() : mUnlockedLevels[index];
}
