#pragma once
// The application state and the owner of every menu: the GUI mode tells the
// frame loop what to update and draw; the screen stack says which menu shows.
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

    int mMode = 0;               // first member: the frame loop reads it
    int mEndScreenDelay_ms = 0;  // countdown before the end screen in mode 5

private:
    bool mFPSShown = false;
    float mFPS = 0.0f;
};

extern GUI* gGUI;
