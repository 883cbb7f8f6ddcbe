/*
 * Defines the shared frame clock, window state, loop flags and configuration paths, each with its
 * start-up value.
 */
#include "core/Globals.h"

float gFrameTime = 0.0f;
int gFrameTime_ms = 0;

SDL_Window* gWindow = nullptr;
SDL_GLContext gGLContext = nullptr;
int gWinW = 1024, gWinH = 768;
int gFullW = 0, gFullH = 0;
bool gFullscreen = true;
bool gVisible = true;
bool gQuit = false;
bool gShowFPS = false;
bool gLoadingFinished = false;

std::string gConfigDir;
std::string gDataFileName;
