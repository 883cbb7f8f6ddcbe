#pragma once
// Start-up and shutdown of the program: configuration directory, log,
// window, managers and the loading thread.
#include <functional>
#include <istream>
#include <ostream>
#include <string>

// The configuration base: XDG_CONFIG_HOME, else HOME + "/.config", else
// "./.config". Empty values count as unset. Logs the fallbacks to `log`.
std::string configBase(const char* xdgConfigHome, const char* home, std::ostream& log);
// Creates base/marrowgate/quellvane (mode 0755) and returns it with a trailing "/".
std::string makeConfigDir(const std::string& base);

// Reads "fullscreen", "window_width" and "window_height" from the settings
// data file; sizes below 1 are ignored.
void readWindowSettings(std::istream& in, bool& fullscreen, int& width, int& height);
// Clamps the stored window size to the display's, only when that is known.
void clampWindowToDisplay(int displayW, int displayH, int& width, int& height);

// Whether files can be made in `dir`: it is a directory and this process
// may write and enter it.
bool isConfigDirWritable(const std::string& dir);

// Points standard output (file descriptor 1) at the log file; false, with
// standard output left on the terminal, when it cannot be opened.
bool redirectOutputToFile(const std::string& path);

// Reads the window keys of gDataFileName into gFullscreen, gWinW, gWinH.
void getWindowInfoFromDataFile();

class FrameSteps;
class FrameTimer;

// Runs the frame loop until gQuit; the game's is runFrameLoop (paced).
using FrameLoopRunner = std::function<void(FrameSteps& steps, FrameTimer& timer)>;

// The whole program: start-up, frame loop, shutdown. Returns the exit status.
// A benchmark build passes a loop of its own; the game passes none.
int quellvaneMain(const FrameLoopRunner& runLoop = FrameLoopRunner());
