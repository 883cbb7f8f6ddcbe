// The game itself, started as usual, but with a frame loop that does not
// pace: once loading has finished it starts a game in the largest level of
// the level list (or QV_BENCH_LEVEL), launches every ship, lets a warm-up
// run and then times a fixed number of frames. Run by tools/bench-render.sh.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <osgDB/FileUtils>

#include "assets/Asset.h"
#include "core/FrameLoop.h"
#include "core/FrameTimer.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "core/Startup.h"
#include "gui/GUI.h"

namespace
{
int envInt(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && v[0] ? std::atoi(v) : fallback;
}

// The level list's entry with the biggest file.
int largestLevel()
{
    int best = -1;
    long bestSize = -1;
    for (unsigned i = 0; i < gAsset->mLevels.size(); ++i)
    {
        struct stat st;
        const std::string path = osgDB::findDataFile(gAsset->mLevels[i]);
        if (!path.empty() && stat(path.c_str(), &st) == 0 && st.st_size > bestSize)
        {
            bestSize = st.st_size;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void benchLoop(FrameSteps& steps, FrameTimer&)
{
    // No sleep between frames: the frame rate is what the passes allow.
    FrameTimer timer(FrameTimer::monotonicClock(), [](long) {});
    timer.configureFromEnvironment();
    timer.start();
    while (!gQuit && steps.guiMode() == 0)
        runFrame(steps, timer);

    const int players = std::max(1, std::min(4, envInt("QV_BENCH_PLAYERS", 1)));
    int level = largestLevel();
    if (const char* name = std::getenv("QV_BENCH_LEVEL"))
        level = gAsset->getLevelFileIndex(name);
    if (level < 0)
    {
        std::fprintf(stderr, "render_bench: no level to play\n");
        gQuit = true;
        return;
    }
    gGame->mNumPlayers = players;
    gGame->mDeathmatch = false;
    gGame->setLevelIndex(static_cast<unsigned>(level));
    if (!gGame->startGame(false, false))
    {
        std::fprintf(stderr, "render_bench: %s did not start\n", gAsset->mLevels[level].c_str());
        gQuit = true;
        return;
    }
    gGUI->setMode(3);

    const int warmUp = envInt("QV_BENCH_WARMUP", 100);
    const int frames = envInt("QV_BENCH_FRAMES", 300);
    // Every ship is launched as soon as its player may press fire.
    for (int i = 0; i < warmUp && !gQuit; ++i)
    {
        for (unsigned p = 0; p < gGame->mNumPlayers; ++p)
            gGame->pressFire(p);
        runFrame(steps, timer);
    }
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames && !gQuit; ++i)
        runFrame(steps, timer);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "%s, %d player%s, %dx%d: %d frames in %.2f s = %.1f fps\n",
                 gAsset->mLevels[level].c_str(), players, players == 1 ? "" : "s", gWinW, gWinH, frames, seconds,
                 frames / seconds);
    gQuit = true;
}
} // namespace

int main()
{
    return quellvaneMain(benchLoop);
}
