#pragma once
// The frame steps of the running program: each calls the manager that does
// the work.
#include "core/FrameLoop.h"

class LoadingThread;

class GameFrameSteps : public FrameSteps
{
public:
    explicit GameFrameSteps(LoadingThread& loadingThread) : mLoadingThread(loadingThread) {}

    void processEvents() override;
    void updateAssets() override;
    void updateGUI() override;
    int guiMode() override;
    void drawGUI() override;
    bool loadingRunning() override;
    void finishLoading() override;
    void updateGame() override;
    void drawGame() override;
    void updateSound() override;
    void swapBuffers() override;
    void reportFPS(float fps) override;

private:
    LoadingThread& mLoadingThread;
};
