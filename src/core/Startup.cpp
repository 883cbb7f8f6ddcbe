#include "core/Startup.h"

#include "assets/Asset.h"
#include "audio/SoundManager.h"
#include "core/Events.h"
#include "core/FrameLoop.h"
#include "core/FrameTimer.h"
#include "core/GameFrameSteps.h"
#include "core/Globals.h"
#include "core/LoadingThread.h"
#include "core/utility.h"
#include "gui/GUI.h"
#include "input/InputManager.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <link.h>
#include <malloc.h>
#include <sstream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace
{
const char* kTitle = "Quellvane";

bool isSet(const char* value)
{
    return value && value[0] != 0;
}

// Logs an SDL failure to the log and the terminal, shuts SDL down and gives
// the failure exit status.
int failWithSDLError(const char* what)
{
    const std::string error = SDL_GetError();
    std::cout << what << error << std::endl;
    std::cerr << what << error << std::endl;
    if (gGLContext)
        SDL_GL_DeleteContext(gGLContext);
    if (gWindow)
        SDL_DestroyWindow(gWindow);
    SDL_Quit();
    return 1;
}

bool createWindow()
{
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
    if (gFullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    gWindow = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, gWinW, gWinH, flags);
    if (!gWindow)
        return false;
    gGLContext = SDL_GL_CreateContext(gWindow);
    return gGLContext != nullptr;
}

void readDisplayMode()
{
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(gWindow);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0)
    {
        gFullW = mode.w;
        gFullH = mode.h;
    }
    std::cout << "Best fullscreen resolution = " << gFullW << "x" << gFullH << std::endl;
    clampWindowToDisplay(gFullW, gFullH, gWinW, gWinH);
}

void seedRandom()
{
    timeval tv;
    gettimeofday(&tv, nullptr);
    srand(static_cast<unsigned>(tv.tv_usec));
}

// Under the leak checker only: the OpenGL driver stays loaded to the end of
// the process. Closing the display unloads it, and its own small allocations
// would then belong to no module and count as leaks of the game.
void keepGLDriverLoaded()
{
#if defined(__SANITIZE_ADDRESS__)
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &drivers);
    for (const std::string& name : drivers)
        dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

void shutdown()
{
    keepGLDriverLoaded();
    SDL_EnableScreenSaver();
    std::cout << "Closing SoundManager... " << std::flush;
    gSoundManager->close();
    std::cout << "closed. " << std::endl;
    std::cout << "Deleting OpenGL context... " << std::flush;
    SDL_GL_DeleteContext(gGLContext);
    std::cout << "deleted. " << std::endl;
    std::cout << "Destroying SDL_Window... " << std::flush;
    SDL_DestroyWindow(gWindow);
    std::cout << "destroyed. " << std::endl;
    std::cout << "Quitting SDL... " << std::flush;
    SDL_Quit();
    std::cout << "quit. " << std::endl;
}
} // namespace

std::string configBase(const char* xdgConfigHome, const char* home, std::ostream& log)
{
    if (isSet(xdgConfigHome))
        return xdgConfigHome;
    log << "Couldn't find envvar XDG_CONFIG_HOME." << std::endl;
    if (isSet(home))
        return std::string(home) + "/.config";
    log << "Couldn't find evnvar HOME.  Falling back to ." << std::endl;
    return std::string(".") + "/.config";
}

std::string makeConfigDir(const std::string& base)
{
    const std::string vendor = base + "/marrowgate";
    const std::string game = vendor + "/quellvane";
    mkdir(base.c_str(), 0755);
    mkdir(vendor.c_str(), 0755);
    mkdir(game.c_str(), 0755);
    return game + "/";
}

void readWindowSettings(std::istream& in, bool& fullscreen, int& width, int& height)
{
    std::string line;
    while (readDataLine(in, line))
    {
        std::istringstream words(line);
        std::string key;
        int value;
        if (!(words >> key))
            continue;
        if (key == "fullscreen")
        {
            if (words >> value)
                fullscreen = value != 0;
        }
        else if (key == "window_width")
        {
            if ((words >> value) && value >= 1)
                width = value;
        }
        else if (key == "window_height")
        {
            if ((words >> value) && value >= 1)
                height = value;
        }
    }
}

void clampWindowToDisplay(int displayW, int displayH, int& width, int& height)
{
    // A failed or empty display query must not shrink the window to nothing.
    if (displayW < 1 || displayH < 1)
        return;
    if (width > displayW)
        width = displayW;
    if (height > displayH)
        height = displayH;
}

bool isConfigDirWritable(const std::string& dir)
{
    struct stat st;
    if (dir.empty() || stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool redirectOutputToFile(const std::string& path)
{
    std::cout << "Redirecting output to " << path << std::endl;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
    {
        std::cerr << "Can't open log file " << path << ", logging to the terminal" << std::endl;
        return false;
    }
    std::cout.flush();
    std::fflush(stdout);
    dup2(fd, STDOUT_FILENO);
    close(fd);
    // Line buffering keeps the log readable while the game runs and complete
    // when the process ends abruptly.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    return true;
}

namespace
{
const int kHeapTrimThreshold = 64 * 1024 * 1024;
} // namespace

void getWindowInfoFromDataFile()
{
    std::ifstream in(gDataFileName.c_str());
    if (in.is_open())
        readWindowSettings(in, gFullscreen, gWinW, gWinH);
}

int quellvaneMain(const FrameLoopRunner& runLoop)
{
    // Drawing texts makes the software renderer take and give back a large
    // block at the top of the heap many times a frame: with the default
    // threshold each return shrinks the heap, and the next take faults every
    // page in again (some 40% of a four-player frame's main thread). The
    // game's memory stays mapped instead.
    mallopt(M_TRIM_THRESHOLD, kHeapTrimThreshold);
    if (!isSet(std::getenv("OSG_FILE_PATH")))
    {
        const char* message = "OSG_FILE_PATH has not been set. Quellvane will not work correctly this way.\n"
                              "Try using the run script.";
        std::cerr << message << std::endl;
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kTitle, message, nullptr);
        return 1;
    }

    const std::string base = configBase(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), std::cout);
    gConfigDir = makeConfigDir(base);
    std::cout << "Config directory = " << gConfigDir << std::endl;
    gDataFileName = gConfigDir + "quellvane.dat";
    std::cout << "Data file = " << gDataFileName << std::endl;
    redirectOutputToFile(gConfigDir + "logfile.txt");
    // Said once, here: the game plays on, and the writers stay quiet instead
    // of failing with a line of their own at every save.
    if (!isConfigDirWritable(gConfigDir))
    {
        std::cout << "Config directory " << gConfigDir
                  << " is not writable: settings, saved games and controls will not be saved" << std::endl;
        setSavingEnabled(false);
    }

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER) < 0)
    {
        const std::string error = SDL_GetError();
        std::cout << "Unable to init SDL:  " << error << std::endl;
        std::cerr << "Unable to init SDL:  " << error << std::endl;
        return 1;
    }

    getWindowInfoFromDataFile();
    if (!createWindow())
        return failWithSDLError("Unable to create the window:  ");
    readDisplayMode();
    SDL_DisableScreenSaver();
    SDL_SetWindowTitle(gWindow, kTitle);
    seedRandom();

    // Creation order: sound, assets (compiles the shaders, so the context
    // must be current), input, menus (shows the title card).
    gSoundManager = new SoundManager;
    gAsset = new Asset;
    gInputManager = new InputManager;
    gGUI = new GUI;

    LoadingThread loadingThread;
    loadingThread.startThread();
    setViewports();
    registerCheatCodes();

    FrameTimer timer(FrameTimer::monotonicClock(), FrameTimer::realSleep());
    timer.configureFromEnvironment();
    gGUI->showFPS(gShowFPS);
    GameFrameSteps steps(loadingThread);
    if (runLoop)
        runLoop(steps, timer);
    else
        runFrameLoop(steps, timer);

    // A quit during loading waits for the loading thread before the audio
    // device and the window go away under it.
    loadingThread.join();
    shutdown();
    return 0;
}
