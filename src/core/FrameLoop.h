#pragma once
// The frame loop and the named steps of one frame. The steps are an
// interface so the order and the per-mode work can be checked without a
// window.
class FrameTimer;

class FrameSteps
{
public:
    virtual ~FrameSteps() = default;
    virtual void processEvents() = 0;
    virtual void updateAssets() = 0;
    virtual void updateGUI() = 0;
    virtual int guiMode() = 0;
    virtual void drawGUI() = 0;
    virtual bool loadingRunning() = 0;
    // End of loading: viewports, menu mode, Game::postInit.
    virtual void finishLoading() = 0;
    virtual void updateGame() = 0;
    virtual void drawGame() = 0;
    virtual void updateSound() = 0;
    virtual void swapBuffers() = 0;
    virtual void reportFPS(float fps) = 0;
};

// What the current GUI mode does this frame (loading, exiting, menu,
// playing, paused, level end).
void runModeWork(FrameSteps& steps, int mode, bool visible);

// One frame: timing, events, updates, mode work, sound, swap.
void runFrame(FrameSteps& steps, FrameTimer& timer);

// Runs frames until gQuit is set.
void runFrameLoop(FrameSteps& steps, FrameTimer& timer);
