// The game itself, started as usual, but with a frame loop that does not
// pace: once loading has finished it starts a game in one level (the
// largest of the level list, or QV_BENCH_LEVEL; "tutorial.qvl" starts the
// tutorial), launches every ship, lets a warm-up run and then times a fixed
// number of frames. A second run of frames then times each render pass on
// its own, each one closed by glFinish so the software rasterizer's threads
// have finished its pixels, and counts the triangles each pass submits and
// the fragments it shades. Run by tools/bench-render.sh.
//
// Game time advances by exactly 1/60 s per frame whatever the frame costs,
// and the random sequence restarts when the level starts, so every run
// draws the same frames: a change to the renderer is measured on the same
// pictures it was measured on before.
//
// Environment: QV_BENCH_PLAYERS (1 to 4), QV_BENCH_WARMUP (100),
// QV_BENCH_FRAMES (300), QV_BENCH_PASS_FRAMES (100, 0 skips the pass
// timing), QV_BENCH_CLOCK (see gPassClock), QV_BENCH_SHOT (a PNG written of
// the last timed frame).
#include <sys/stat.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <time.h>

#include <osg/GL>
#include <osg/Image>
#include <osgDB/FileUtils>
#include <osgDB/WriteFile>

#include "assets/Asset.h"
#include "core/FrameLoop.h"
#include "core/FrameTimer.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "core/Startup.h"
#include "gui/GUI.h"
#include "render/GeneralView.h"
#include "render/GlowView.h"
#include "render/LightManager.h"
#include "render/UberView.h"

namespace
{
// Pass timers read the wall clock, or with QV_BENCH_CLOCK=thread the main
// thread's processor time: with LP_NUM_THREADS=0 the rasterizer runs on the
// main thread, and that time is each pass's work whatever else the machine
// is doing.
clockid_t gPassClock = CLOCK_MONOTONIC;

double clockMs(clockid_t clock)
{
    timespec ts;
    clock_gettime(clock, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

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

// The parts of a frame that are timed apart.
enum Part
{
    UPDATE,    // the world's update, HUD updates included
    CULL,      // lights kept per view, scene cull (per-node light choice)
    SCENE,     // scene pass into the two targets
    GLOW,      // downsample and both blurs
    COMPOSITE, // scene plus glow into the window
    HUD,       // the players' HUDs
    MENUS,     // the menus' layer over the game (level messages, times)
    REST,      // events, sound, swap
    PARTS
};
const char* const kPartNames[PARTS] = {"update", "cull", "scene", "glow", "composite", "HUD", "menus", "rest"};

// Pipeline statistics (GL_ARB_pipeline_statistics_query), which llvmpipe
// keeps: triangles handed to the pipeline and fragment shader runs.
const GLenum kPrimitivesSubmitted = 0x82EF;
const GLenum kFragmentInvocations = 0x82F4;
using GenQueries = void (*)(GLsizei, GLuint*);
using QueryOp = void (*)(GLenum, GLuint);
using EndQuery = void (*)(GLenum);
using QueryResult = void (*)(GLuint, GLenum, GLuint64*);

class Counters
{
public:
    bool init()
    {
        mGen = reinterpret_cast<GenQueries>(SDL_GL_GetProcAddress("glGenQueries"));
        mBegin = reinterpret_cast<QueryOp>(SDL_GL_GetProcAddress("glBeginQuery"));
        mEnd = reinterpret_cast<EndQuery>(SDL_GL_GetProcAddress("glEndQuery"));
        mResult = reinterpret_cast<QueryResult>(SDL_GL_GetProcAddress("glGetQueryObjectui64v"));
        mOn = SDL_GL_ExtensionSupported("GL_ARB_pipeline_statistics_query") && mGen && mBegin && mEnd && mResult;
        if (mOn)
            mGen(2, mQueries);
        return mOn;
    }
    void begin()
    {
        if (!mOn)
            return;
        mBegin(kPrimitivesSubmitted, mQueries[0]);
        mBegin(kFragmentInvocations, mQueries[1]);
    }
    // Ends the counts and adds them to `primitives` and `fragments`.
    void end(double& primitives, double& fragments)
    {
        if (!mOn)
            return;
        mEnd(kPrimitivesSubmitted);
        mEnd(kFragmentInvocations);
        GLuint64 p = 0, f = 0;
        mResult(mQueries[0], 0x8866 /* GL_QUERY_RESULT */, &p);
        mResult(mQueries[1], 0x8866, &f);
        primitives += static_cast<double>(p);
        fragments += static_cast<double>(f);
    }

private:
    bool mOn = false;
    GLuint mQueries[2] = {0, 0};
    GenQueries mGen = nullptr;
    QueryOp mBegin = nullptr;
    EndQuery mEnd = nullptr;
    QueryResult mResult = nullptr;
};

// Per frame, summed over the frames timed and the player views.
struct PartTimes
{
    double ms[PARTS] = {};
    double primitives[PARTS] = {};
    double fragments[PARTS] = {};
};

// The game's own frame steps, with the drawing of the player views taken
// apart pass by pass when timing passes. The pass sequence is the one a
// player view runs (lights, scene, glow, composite, HUD) and must follow it.
class BenchSteps : public FrameSteps
{
public:
    explicit BenchSteps(FrameSteps& game) : mGame(game) {}

    bool mTimePasses = false;
    PartTimes mTimes;
    std::string mShotFile;
    Counters mCounters;

    void processEvents() override { mGame.processEvents(); }
    void updateAssets() override { mGame.updateAssets(); }
    void updateGUI() override { mGame.updateGUI(); }
    int guiMode() override { return mGame.guiMode(); }
    bool loadingRunning() override { return mGame.loadingRunning(); }
    void finishLoading() override { mGame.finishLoading(); }
    void updateSound() override { mGame.updateSound(); }
    void reportFPS(float fps) override { mGame.reportFPS(fps); }

    void drawGUI() override
    {
        if (!mTimePasses)
            return mGame.drawGUI();
        drawPass(MENUS, [this] { mGame.drawGUI(); });
    }

    void updateGame() override
    {
        if (!mTimePasses)
            return mGame.updateGame();
        // What the frame did before (events, last swap) is not the update's.
        glFinish();
        mark(REST);
        mGame.updateGame();
        mark(UPDATE);
    }

    void drawGame() override
    {
        if (!mTimePasses)
            return mGame.drawGame();
        for (unsigned i = 0; i < gGame->mNumPlayers && i < 4; ++i)
            drawViewByPasses(gGame->mUberView[i]);
    }

    void swapBuffers() override
    {
        if (!mShotFile.empty())
        {
            writeShot();
            mShotFile.clear();
        }
        mGame.swapBuffers();
    }

    void startPassTiming()
    {
        mTimePasses = true;
        mTimes = PartTimes();
        glFinish();
        mMark = clockMs(gPassClock);
    }

    void stopPassTiming()
    {
        glFinish();
        mark(REST);
        mTimePasses = false;
    }

private:
    // Adds the time since the last mark to `part`.
    void mark(Part part)
    {
        const double now = clockMs(gPassClock);
        mTimes.ms[part] += now - mMark;
        mMark = now;
    }

    void drawPass(Part part, const std::function<void()>& draw)
    {
        mark(REST);
        mCounters.begin();
        draw();
        glFinish();
        mark(part);
        // Reading the counts waits for nothing more: the pass has finished.
        mCounters.end(mTimes.primitives[part], mTimes.fragments[part]);
        mMark = clockMs(gPassClock);
    }

    void drawViewByPasses(UberView* view)
    {
        GeneralView* general = view->getGeneralView();
        mark(REST);
        if (!general->mEmpty)
        {
            LightManager::instance()->cullLights(view);
            general->mSceneView->cull();
            mark(CULL);
            drawPass(SCENE, [general] { general->mSceneView->draw(); });
            drawPass(GLOW, [general] { general->getGlowView()->renderGlow(general->mSceneGlowTexture.get()); });
            drawPass(COMPOSITE, [general] {
                general->mCompositeSceneView->cull();
                general->mCompositeSceneView->draw();
            });
        }
        drawPass(HUD, [view] {
            view->mHUDSceneView->cull();
            view->mHUDSceneView->draw();
        });
    }

    void writeShot()
    {
        osg::ref_ptr<osg::Image> image = new osg::Image;
        image->allocateImage(gWinW, gWinH, 1, GL_RGB, GL_UNSIGNED_BYTE);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, gWinW, gWinH, GL_RGB, GL_UNSIGNED_BYTE, image->data());
        if (!osgDB::writeImageFile(*image, mShotFile))
            std::fprintf(stderr, "render_bench: could not write %s\n", mShotFile.c_str());
    }

    FrameSteps& mGame;
    double mMark = 0.0;
};

bool startLevel(const std::string& name, unsigned players)
{
    gGame->mNumPlayers = players;
    gGame->mDeathmatch = false;
    // The same random sequence in every run, whatever the menus drew before.
    std::srand(1);
    if (name == "tutorial.qvl")
        return gGame->startTutorial();
    const int level = name.empty() ? largestLevel() : gAsset->getLevelFileIndex(name);
    if (level < 0)
        return false;
    gGame->setLevelIndex(static_cast<unsigned>(level));
    return gGame->startGame(false, false);
}

void benchLoop(FrameSteps& gameSteps, FrameTimer&)
{
    if (const char* c = std::getenv("QV_BENCH_CLOCK"))
        gPassClock = std::string(c) == "thread" ? CLOCK_THREAD_CPUTIME_ID : CLOCK_MONOTONIC;
    BenchSteps steps(gameSteps);
    // No sleep between frames: the frame rate is what the passes allow.
    // Game time steps 1/60 s per frame.
    FrameTimer timer([t = 0.0]() mutable { return t += 1.0 / 60.0; }, [](long) {});
    timer.configureFromEnvironment();
    timer.start();
    while (!gQuit && steps.guiMode() == 0)
        runFrame(steps, timer);

    const unsigned players = static_cast<unsigned>(std::max(1, std::min(4, envInt("QV_BENCH_PLAYERS", 1))));
    const char* requested = std::getenv("QV_BENCH_LEVEL");
    std::string name = requested ? requested : "";
    if (name.empty() && largestLevel() >= 0)
        name = gAsset->mLevels[largestLevel()];
    if (!startLevel(name, players))
    {
        std::fprintf(stderr, "render_bench: %s did not start\n", name.empty() ? "no level" : name.c_str());
        gQuit = true;
        return;
    }
    gGUI->setMode(3);
    const bool counting = steps.mCounters.init();

    const int warmUp = std::max(0, envInt("QV_BENCH_WARMUP", 100));
    const int frames = std::max(1, envInt("QV_BENCH_FRAMES", 300));
    const int passFrames = std::max(0, envInt("QV_BENCH_PASS_FRAMES", 100));
    // Every ship is launched as soon as its player may press fire.
    for (int i = 0; i < warmUp && !gQuit; ++i)
    {
        for (unsigned p = 0; p < gGame->mNumPlayers; ++p)
            gGame->pressFire(p);
        runFrame(steps, timer);
    }
    glFinish();
    const double start = clockMs(CLOCK_MONOTONIC);
    const double cpuStart = clockMs(CLOCK_PROCESS_CPUTIME_ID);
    const double mainStart = clockMs(CLOCK_THREAD_CPUTIME_ID);
    for (int i = 0; i < frames && !gQuit; ++i)
    {
        if (i == frames - 1 && std::getenv("QV_BENCH_SHOT"))
            steps.mShotFile = std::getenv("QV_BENCH_SHOT");
        runFrame(steps, timer);
    }
    glFinish();
    const double seconds = (clockMs(CLOCK_MONOTONIC) - start) / 1000.0;
    const double fps = frames / seconds;
    // Processor time of all threads: the work a frame takes, which the
    // machine's load changes far less than the frame rate.
    const double cpuPerFrame = (clockMs(CLOCK_PROCESS_CPUTIME_ID) - cpuStart) / frames;
    // The main thread's share: culling, vertex work and binning of every
    // pass are serial there; the rasterizer's threads share the pixels.
    const double mainPerFrame = (clockMs(CLOCK_THREAD_CPUTIME_ID) - mainStart) / frames;

    PartTimes t;
    if (passFrames > 0)
    {
        steps.startPassTiming();
        for (int i = 0; i < passFrames && !gQuit; ++i)
            runFrame(steps, timer);
        steps.stopPassTiming();
        t = steps.mTimes;
        for (int p = 0; p < PARTS; ++p)
        {
            t.ms[p] /= passFrames;
            t.primitives[p] /= passFrames;
            t.fragments[p] /= passFrames;
        }
    }

    std::fprintf(stderr,
                 "%s, %u player%s, %dx%d: %d frames in %.2f s = %.1f fps (processor %.1f ms per frame, main "
                 "thread %.1f)\n",
                 name.c_str(), players, players == 1 ? "" : "s", gWinW, gWinH, frames, seconds, fps, cpuPerFrame,
                 mainPerFrame);
    if (passFrames > 0)
    {
        std::fprintf(stderr, "  per frame, each pass finished before the next:\n");
        for (int p = 0; p < PARTS; ++p)
        {
            std::fprintf(stderr, "    %-9s %7.2f ms", kPartNames[p], t.ms[p]);
            if (counting && (t.primitives[p] > 0.0 || t.fragments[p] > 0.0))
                std::fprintf(stderr, "  %8.0f triangles  %9.0f fragments", t.primitives[p], t.fragments[p]);
            std::fprintf(stderr, "\n");
        }
    }
    // One line for the script's table (standard output goes to the game's log).
    std::fprintf(stderr, "RESULT %s %u %dx%d %.1f", name.c_str(), players, gWinW, gWinH, fps);
    for (int p = 0; p < PARTS; ++p)
        std::fprintf(stderr, " %.2f", t.ms[p]);
    std::fprintf(stderr, " %.1f %.1f\n", cpuPerFrame, mainPerFrame);
    gQuit = true;
}
} // namespace

int main()
{
    // Without a window manager a fullscreen window keeps the size it was
    // made with: QV_BENCH_SIZE (WxH, the screen's) makes it that size.
    if (const char* size = std::getenv("QV_BENCH_SIZE"))
        if (std::sscanf(size, "%dx%d", &gWinW, &gWinH) != 2 || gWinW < 1 || gWinH < 1)
        {
            gWinW = 1024;
            gWinH = 768;
        }
    return quellvaneMain(benchLoop);
}
