// The soak: the whole game, started as usual, with a frame loop that feeds
// seeded random input into SDL's event queue before every frame, for a set
// time, then leaves through the main menu. Prints what it did and the
// resident memory at a mark and at the end; a long run fails when memory
// grew by more than 5% between the two. The sanitizers, when built in,
// report the rest.
//
//   soak [--seconds N] [--seed S] [--mark SECONDS] [--repeat-level INDEX [--repeat-players N]]
//
// Run by CTest for 60 s and by tools/soak.sh for longer.
#include <atomic>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include <osgDB/Registry>

#include "SoakDriver.h"
#include "core/FrameLoop.h"
#include "core/FrameTimer.h"
#include "core/Globals.h"
#include "core/Startup.h"
#include "gui/GUI.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace
{
struct Options
{
    double seconds = 60.0;
    unsigned seed = 1;
    double mark = -1.0; // default: 5 minutes on long runs, a sixth of short ones
    int repeatLevel = -1;
    int repeatPlayers = 1;
};

struct Figures
{
    double elapsed = 0.0;
    long frames = 0;
    long rssAtMark = -1, rssAtEnd = -1; // kB
    std::string loadAtMark, loadAtEnd;   // the machine's load averages then
    double markSeconds = 0.0;
    bool leftThroughExit = false;
    bool quitEarly = false;
};

Options gOptions;
Figures gFigures;
std::unique_ptr<SoakDriver> gDriver;

// A frame that does not end is a hang: the watchdog says which frame and
// aborts, so that the run fails with a core rather than at CTest's timeout.
constexpr int kHungFrameSeconds = 120;
std::atomic<long> gFramesDone{0};
std::atomic<bool> gLoopOver{false};

void watchdog()
{
    long last = -1;
    int still = 0;
    while (!gLoopOver)
    {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const long now = gFramesDone;
        still = now == last ? still + 1 : 0;
        last = now;
        if (still >= kHungFrameSeconds)
        {
            std::fprintf(stderr, "soak: FAIL: frame %ld has not ended after %d s (GUI mode %d, screen %d)\n", now,
                         kHungFrameSeconds, gGUI ? gGUI->mMode : -1, gGUI ? static_cast<int>(gGUI->getTopScreen()) : -1);
            std::abort();
        }
    }
}

std::string loadAverages()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

long residentKB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmRSS:") == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

void soakLoop(FrameSteps& steps, FrameTimer& timer)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    timer.start();
    const double sampleEvery = gOptions.seconds >= 600.0 ? 60.0 : 10.0;
    double nextSample = 0.0;
    while (!gQuit)
    {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        // Memory is compared in one state, the main menu with no game
        // loaded, so that what a level holds while played does not count.
        const bool mainMenu = gGUI && gGUI->mMode == 2 && gGUI->getTopScreen() == GUI::SCREEN_MAIN_MENU;
        if (mainMenu && elapsed >= nextSample)
        {
            const long rss = residentKB();
            std::fprintf(stderr, "soak: %4.0f s, %ld frames: %ld kB at the main menu\n", elapsed, gFigures.frames,
                         rss);
            nextSample = elapsed + sampleEvery;
            // On long runs the mark also waits for the tour of every level.
            const bool toured = gOptions.seconds < 600.0 || gDriver->pairsLeft() == 0;
            if (gFigures.rssAtMark < 0 && elapsed >= gFigures.markSeconds && toured)
            {
                gFigures.rssAtMark = rss;
                gFigures.markSeconds = elapsed;
                gFigures.loadAtMark = loadAverages();
            }
        }
        gDriver->beforeFrame(elapsed, gOptions.seconds);
        runFrame(steps, timer);
        ++gFigures.frames;
        gFramesDone = gFigures.frames;
    }
    gFigures.elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    gFigures.rssAtEnd = residentKB();
    gFigures.loadAtEnd = loadAverages();
    gFigures.quitEarly = !gDriver->finishing();
    gDriver->afterLoop();
    // "Exit game" shows the goodbye screen (mode 1) on its way out.
    gFigures.leftThroughExit = gGUI && gGUI->mMode == 1;
}

bool parse(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--seconds") && hasValue)
            gOptions.seconds = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--seed") && hasValue)
            gOptions.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (!std::strcmp(argv[i], "--mark") && hasValue)
            gOptions.mark = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--repeat-level") && hasValue)
            gOptions.repeatLevel = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--repeat-players") && hasValue)
            gOptions.repeatPlayers = std::atoi(argv[++i]);
        else
            return false;
    }
    return gOptions.seconds > 0.0;
}

const char* screenName(int s)
{
    static const char* const kNames[] = {"none",     "title",    "goodbye",   "statistics", "main menu", "slots",
                                         "new game", "settings", "widescreen", "controls",   "keyboard",  "controller",
                                         "(12)",     "play",     "pause",     "end of game", "end of tutorial"};
    return s >= 0 && s <= 16 ? kNames[s] : "?";
}

void report(int status)
{
    const SoakDriver::Stats& st = gDriver->stats();
    std::fprintf(stderr, "soak: seed %u, %.0f s, %ld frames (%.1f per second)\n", gOptions.seed, gFigures.elapsed,
                 gFigures.frames, gFigures.elapsed > 0 ? gFigures.frames / gFigures.elapsed : 0.0);
    std::fprintf(stderr, "soak: %ld events pushed, %ld controller inputs, %ld controllers plugged, %ld unplugged\n",
                 gDriver->input().eventsPushed(), gDriver->joysticks().inputs(), gDriver->joysticks().plugs(),
                 gDriver->joysticks().unplugs());
    std::fprintf(stderr, "soak: %ld plans, %ld given up, %ld \"Exit game\" presses refused, %ld fullscreen toggles\n",
                 st.menuPlans, st.navigationGiveUps, st.exitsRefused, st.fullscreenToggles);
    int total = 0;
    for (const auto& g : st.games)
    {
        std::fprintf(stderr, "soak: games started: %-14s %d player%s: %d\n", g.first.first.c_str(), g.first.second,
                     g.first.second == 1 ? " " : "s", g.second);
        total += g.second;
    }
    std::fprintf(stderr, "soak: %d games started; level and player pairs never started: %d\n", total,
                 gDriver->pairsLeft());
    std::string screens;
    for (int s : st.screens)
        screens += std::string(screens.empty() ? "" : ", ") + screenName(s);
    std::fprintf(stderr, "soak: screens visited (%zu): %s\n", st.screens.size(), screens.c_str());
    std::fprintf(stderr, "soak: resident memory at the main menu after %.0f s: %ld kB, at the end: %ld kB (%+.1f%%)\n",
                 gFigures.markSeconds, gFigures.rssAtMark, gFigures.rssAtEnd,
                 gFigures.rssAtMark > 0 ? 100.0 * (gFigures.rssAtEnd - gFigures.rssAtMark) / gFigures.rssAtMark
                                        : 0.0);
    std::fprintf(stderr, "soak: machine load (1, 5, 15 min) at the mark: %s, at the end: %s\n",
                 gFigures.loadAtMark.c_str(), gFigures.loadAtEnd.c_str());
    std::fprintf(stderr, "soak: left through \"Exit game\": %s; game exit status %d\n",
                 gFigures.leftThroughExit ? "yes" : "no", status);
}
} // namespace

int main(int argc, char** argv)
{
    if (!parse(argc, argv))
    {
        std::fprintf(stderr, "usage: soak [--seconds N] [--seed S] [--mark SECONDS] [--repeat-level INDEX [--repeat-players N]]\n");
        return 2;
    }
    gFigures.markSeconds = gOptions.mark >= 0.0 ? gOptions.mark
                           : gOptions.seconds >= 600.0 ? 300.0
                                                       : gOptions.seconds / 6.0;

    // The built data, and a configuration of its own unless one is named
    // (tools/soak.sh keeps it, log included, for a look afterwards).
    TempDir config;
    const char* keep = std::getenv("QV_SOAK_CONFIG");
    setenv("XDG_CONFIG_HOME", keep && keep[0] ? keep : config.path().c_str(), 1);
    setenv("OSG_FILE_PATH", buildDataDir().c_str(), 1);
    // The registry read the variable while static objects were built.
    osgDB::Registry::instance()->initDataFilePathList();
    // A small window: software drawing under the sanitizers costs by the
    // pixel, and more frames mean more events and more games.
    const std::string dir = std::string(std::getenv("XDG_CONFIG_HOME")) + "/marrowgate/quellvane";
    if (system(("mkdir -p '" + dir + "'").c_str()) == 0 && !std::ifstream(dir + "/quellvane.dat"))
        std::ofstream(dir + "/quellvane.dat") << "fullscreen 0\nwindow_width 640\nwindow_height 480\n";
    std::fprintf(stderr, "soak: %.0f s, seed %u, configuration in %s\n", gOptions.seconds, gOptions.seed,
                 std::getenv("XDG_CONFIG_HOME"));

    gDriver.reset(new SoakDriver(gOptions.seed));
    if (gOptions.repeatLevel >= 0)
        gDriver->repeatLevel(gOptions.repeatLevel, gOptions.repeatPlayers);
    else if (gOptions.seconds >= 600.0)
        gDriver->tourFirst();
    std::thread dog(watchdog);
    const int status = quellvaneMain(soakLoop);
    gLoopOver = true;
    dog.join();
    report(status);

    bool ok = status == 0;
    if (gFigures.quitEarly)
    {
        std::fprintf(stderr, "soak: FAIL: the game quit before the time was up\n");
        ok = false;
    }
    if (gDriver->stats().games.empty())
    {
        std::fprintf(stderr, "soak: FAIL: no game was started in %d frames at the menus\n",
                     SoakDriver::kFirstGameFrames);
        ok = false;
    }
    // Allocator caches and sanitizer quarantine settle in the first minutes;
    // after that a long run must hold steady.
    if (gOptions.seconds >= 600.0 && gFigures.rssAtMark > 0 && gFigures.rssAtEnd > gFigures.rssAtMark * 105 / 100)
    {
        std::fprintf(stderr, "soak: FAIL: resident memory grew by more than 5%%\n");
        ok = false;
    }
    gDriver.reset();
    return ok ? 0 : 1;
}
