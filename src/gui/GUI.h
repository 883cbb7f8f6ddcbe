#pragma once
// The application state and the owner of every menu: the GUI mode tells the
// frame loop what to update and draw; the screen stack says which menu shows.
#include <map>
#include <string>
#include <vector>

#include <SDL_events.h>

class GUI
{
public:
    GUI();
    GUI(const GUI&) = delete;
    GUI& operator=(const GUI&) = delete;

    // Switches the application state 0..5 (loading, exiting, menu, playing,
    // paused, level end); a value above 5 is only stored.
    void setMode(int mode);
    int getMode() const { return mMode; }

    void update();
    void draw();
    // Handles an event of the menus; true when it was used.
    bool processEvent(SDL_Event& event);

    void setViewport(int x, int y, int width, int height);
    void showFPS(bool on);
    void setFPS(float fps);
    // Sets the fullscreen choice of the settings screen from gFullscreen.
    void updateFullscreenChoice();
    void unlockAllLevels();
    // Writes the settings data file.
    void writeData();

    // Shows the cursor and releases grab and relative mouse mode (true), or
    // hides it and captures the mouse (false).
    void showCursor(bool show);

    // --- in-game message line
    // Shows the text on the message line for 5000 ms; an empty text clears it.
    void message(std::string text);
    const std::string& getMessage() const { return mMessage; }

    // --- saved-game slots
    // The slot's saved-game file; a negative slot means the current one.
    std::string getSaveFileName(int slot);
    void selectSlot(int slot);
    int getSaveSlot() const { return mSaveSlot; }
    // The pilot name of a slot, written into its saved game.
    std::string getSlotName(int slot) const;
    void setSlotName(int slot, const std::string& name);

    // --- level progress
    bool isLevelCompleted(std::string file);
    // Unlocks a level of the level list; false when it already was or the
    // list has no such index.
    bool unlockLevel(int index);
    // Records a completed level and unlocks it and the next; true when the
    // file was new to the completed list and is a level of the list.
    bool completeLevel(std::string file, bool& nextUnlocked);
    // Selects an unlocked level as the starting level; false (logged) otherwise.
    bool setSelectedLevel(std::string file);
    int getSelectedLevelIndex();
    std::string getSelectedLevelFilename();
    const std::vector<std::string>& getCompletedLevels() const { return mCompletedLevels; }
    const std::map<int, std::string>& getUnlockedLevels() const { return mUnlockedLevels; }

    int mMode = 0;               // first member: the frame loop reads it
    int mEndScreenDelay_ms = 0;  // countdown before the end screen in mode 5

    // The values of the new-game choices: players - 1, multiplayer mode
    // (0 cooperative, 1 deathmatch) and difficulty 0..3. A restored game
    // sets them back to what it was saved with.
    int mPlayersChoice = 0;
    int mMultiplayerChoice = 0;
    int mDifficultyChoice = 1;

private:
    bool mFPSShown = false;
    float mFPS = 0.0f;

    std::string mMessage;
    int mMessageGrow_ms = 0;
    int mMessageTime_ms = 0;

    int mSaveSlot = 0;
    std::string mSlotName[6];

    std::vector<std::string> mCompletedLevels;  // in the order of completion
    std::map<int, std::string> mUnlockedLevels; // level index -> file
    int mLevelChoice = 0;                       // position in mUnlockedLevels
};

extern GUI* gGUI;
