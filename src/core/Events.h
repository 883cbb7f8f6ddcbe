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
