// pilot_flight LEVEL ROUTE_DIR DATA_DIR OUT_DIR: flies one level (or
// "tutorial.qvl") along ROUTE_DIR/<level>.route in the real game and exits
// with 0 when it reached "Level Complete". CTest runs one flight per level.
//
// QV_PILOT_DRAW=1 also draws and writes a screenshot every 2 s of game time
// (QV_PILOT_SHOTS=seconds) to OUT_DIR/<level>-shots/; QV_PILOT_DRAW=live
// paces the flight to the wall clock as well, to watch it on a display.
// QV_PILOT_SEED picks another random seed. The trace of every flight is
// OUT_DIR/<level>.trace: ten times a second the time, position, velocity,
// yaw, life, shield, step, the keys pressed, the velocity and yaw wanted and
// the entity the step is about (position and health).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

#include <osgDB/FileNameUtils>
#include <osgDB/FileUtils>
#include <osgDB/Registry>

#include "core/Startup.h"
#include "pilot/Flight.h"
#include "pilot/Route.h"
#include "support/TempDir.h"

namespace
{
// The last lines of the game's log, for a failed flight.
std::string logTail(const std::string& path, size_t lines)
{
    std::ifstream in(path);
    std::string line;
    std::vector<std::string> kept;
    while (std::getline(in, line))
    {
        kept.push_back(line);
        if (kept.size() > lines)
            kept.erase(kept.begin());
    }
    std::string out;
    for (const std::string& l : kept)
        out += "  | " + l + "\n";
    return out;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::cerr << "usage: " << argv[0] << " LEVEL ROUTE_DIR DATA_DIR OUT_DIR" << std::endl;
        return 2;
    }
    Flight::Options options;
    options.level = argv[1];
    const std::string routePath = std::string(argv[2]) + "/" + osgDB::getNameLessExtension(options.level) + ".route";
    options.outDir = argv[4];
    osgDB::makeDirectory(options.outDir);
    if (const char* draw = std::getenv("QV_PILOT_DRAW"))
    {
        options.draw = draw[0] != 0 && std::strcmp(draw, "0") != 0;
        options.realTime = std::strcmp(draw, "live") == 0;
    }
    if (const char* shots = std::getenv("QV_PILOT_SHOTS"))
        options.shotEvery = std::max(0.1f, static_cast<float>(std::atof(shots)));
    if (const char* seed = std::getenv("QV_PILOT_SEED"))
        options.seed = static_cast<unsigned>(std::strtoul(seed, nullptr, 10));

    Route route;
    std::string error;
    if (!route.readFile(routePath, error))
    {
        std::cerr << options.level << ": FAILED: no usable route: " << error << std::endl;
        return 1;
    }

    // A configuration of its own: flights run side by side, and each starts
    // from a fresh settings file with a fixed window.
    TempDir config;
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    // The game looks its data up by absolute paths.
    char* data = realpath(argv[3], nullptr);
    setenv("OSG_FILE_PATH", data ? data : argv[3], 1);
    std::free(data);
    // The registry read the variable when it was created, before main.
    osgDB::Registry::instance()->initDataFilePathList();
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string configDir = makeConfigDir(config.path());
    std::ofstream(configDir + "quellvane.dat") << "fullscreen 0\nwindow_width 1024\nwindow_height 768\n";

    // Start-up points standard output at the game's log; the verdict goes
    // to the terminal.
    std::fflush(stdout);
    const int terminal = dup(STDOUT_FILENO);
    Flight flight(options, route);
    const auto start = std::chrono::steady_clock::now();
    const int status = quellvaneMain([&flight](FrameSteps& steps, FrameTimer&) { flight.run(steps); });
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fflush(stdout);
    dup2(terminal, STDOUT_FILENO);
    close(terminal);

    const bool passed = flight.passed() && status == 0;
    std::cout << options.level << ": " << (passed ? "passed" : "FAILED") << ": " << flight.verdict() << std::endl
              << "  level time " << flight.levelTime() << " s (limit " << route.mLimit << " s), wall time " << wall
              << " s, trace " << flight.tracePath() << std::endl;
    if (!passed)
        std::cout << "  end of the game's log:" << std::endl << logTail(configDir + "logfile.txt", 25);
    return passed ? 0 : 1;
}
