#include "core/FrameLoop.h"

#include "core/FrameTimer.h"
#include "core/Globals.h"

void runModeWork(FrameSteps& steps, int mode, bool visible)
{
    switch (mode)
    {
    case 0: // loading: the title card shows even while hidden
        steps.drawGUI();
        if (!steps.loadingRunning())
            steps.finishLoading();
        break;
    case 2: // menus
        if (visible)
            steps.drawGUI();
        break;
    case 3: // playing
    case 5: // level end or game over: the game runs on under the overlay
        if (visible)
        {
            steps.updateGame();
            steps.drawGame();
            steps.drawGUI();
        }
        break;
    case 4: // paused
        if (visible)
        {
            steps.drawGame();
            steps.drawGUI();
        }
        break;
    default: // 1 exiting, or unknown: nothing
        break;
    }
}

// Frame order: pace and time, events, shader clocks, GUI, the mode's game
// and drawing work, sound, swap. Sound and swap run in every mode, also while
// the window is hidden.
void runFrame(FrameSteps& steps, FrameTimer& timer)
{
    const FrameTimer::Timing timing = timer.beginFrame(gVisible);
    gFrameTime = timing.frameTime;
    gFrameTime_ms = timing.frameTime_ms;
    if (timing.fpsReport)
        steps.reportFPS(timing.fps);

    steps.processEvents();
    steps.updateAssets();
    steps.updateGUI();
    runModeWork(steps, steps.guiMode(), gVisible);
    steps.updateSound();
    steps.swapBuffers();
}

void runFrameLoop(FrameSteps& steps, FrameTimer& timer)
{
    timer.start();
    while (!gQuit)
        runFrame(steps, timer);
}
