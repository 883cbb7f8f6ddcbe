#pragma once
// Event dispatch of the frame loop: cheat codes, window events, hot keys,
// then input (while playing) or the menus. Also the window operations.
#include <map>
#include <string>
#include <vector>

#include <SDL_events.h>

enum cheat_t
{
    CHEAT_UNLOCK_ALL_LEVELS = 0,
    CHEAT_HEALTH = 1,
    CHEAT_FULL_AMMO = 2,
    CHEAT_COLLIDE = 3,
};

// What the dispatch acts on: the menus, the input manager, the window and
// the game's cheat effects. The running game's are the default; tests put
// their own in place with setEventTargets.
class EventTargets
{
public:
    virtual ~EventTargets() = default;
    // The GUI mode, -1 while there is no GUI yet.
    virtual int guiMode() = 0;
    virtual void setGUIMode(int mode) = 0;
    virtual void guiProcessEvent(SDL_Event& e) = 0;
    virtual void inputProcessEvent(SDL_Event& e) = 0;
    // Joystick connection changes, in every mode.
    virtual void inputProcessDeviceEvent(SDL_Event& e) = 0;
    virtual void inputProcessState() = 0;
    virtual void resize(int w, int h) = 0;
    virtual void toggleFPS() = 0;
    // Flips fullscreen and updates the settings screen's choice.
    virtual void toggleFullscreen() = 0;
    virtual void unlockAllLevels() = 0;
    // Health, ammunition or collisions; only called while playing.
    virtual void cheat(cheat_t id) = 0;
};

// Replaces the targets of the dispatch; null restores the game's.
void setEventTargets(EventTargets* targets);

extern std::map<cheat_t, std::string> mCheatCode;
extern std::vector<int> mCheatCount;

// Registers the three typed cheat codes and resets their progress.
void registerCheatCodes();

// Drains the SDL event queue.
void processEvents();
// Handles one event as processEvents does (cheats, window, hot keys, routing).
void dispatchEvent(SDL_Event& event);
// Advances the cheat matchers with one event.
void processCheat(SDL_Event& event);

void resize(int w, int h);
void toggleFullscreen();
void toggleFPS();
// Passes the window's size to the game (once loaded) and to the menus.
void setViewports();
// The window's size as drawn on screen, which may differ from what was asked
// for; false when it cannot be told.
bool getDrawnWindowSize(SDL_Window* window, int& w, int& h);

// Menu callbacks that start, resume and leave games.
class Widget;
void startCb(Widget*, void*);
void restoreSavedGameCb(Widget*, void*);
void startTutorialCb(Widget*, void*);
void restartTutorialCb(Widget*, void*);
void resumeCb(Widget*, void*);
void abortCb(Widget*, void*);
void mainMenuCb(Widget*, void*);
void exitCb(Widget*, void*);
// The settings screen's fullscreen choice: applies its value to the window.
void fullscreenCb(Widget*, void*);
