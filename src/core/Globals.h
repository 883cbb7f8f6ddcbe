#pragma once
// Process-wide state shared by every subsystem: the frame clock, the window
// and the configuration paths. Written by start-up, the frame loop and the
// event dispatch on the main thread.
#include <string>

struct SDL_Window;
typedef void* SDL_GLContext;

// Frame clock (set once per frame by the frame loop).
extern float gFrameTime;    // seconds of the current frame, capped and smoothed
extern int gFrameTime_ms;   // whole milliseconds of the current frame, remainder carried

// Window.
extern SDL_Window* gWindow;
extern SDL_GLContext gGLContext;
extern int gWinW, gWinH;    // windowed size in pixels
extern int gFullW, gFullH;  // size of the current display mode (0 when unknown)
extern bool gFullscreen;    // desktop-fullscreen window
extern bool gVisible;       // false while the window is hidden
extern bool gQuit;          // ends the frame loop
extern bool gShowFPS;       // whether the GUI shows the frame rate

// Set on the main thread once the loading thread has ended; every main-thread
// use of the game and of the tables the loading thread fills waits for it.
extern bool gLoadingFinished;

// Configuration directory (with a trailing "/") and the settings data file.
extern std::string gConfigDir;
extern std::string gDataFileName;
