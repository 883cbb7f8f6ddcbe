#include "core/GameFrameSteps.h"

#include "assets/Asset.h"
#include "audio/SoundManager.h"
#include "core/Events.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "core/LoadingThread.h"
#include "gui/GUI.h"
#include "render/GeneralView.h"

#include <SDL.h>

void GameFrameSteps::processEvents()
{
    ::processEvents();
}

void GameFrameSteps::updateAssets()
{
    gAsset->update();
}

void GameFrameSteps::updateGUI()
{
    gGUI->update();
}

int GameFrameSteps::guiMode()
{
    return gGUI->mMode;
}

void GameFrameSteps::drawGUI()
{
    gGUI->draw();
}

bool GameFrameSteps::loadingRunning()
{
    return mLoadingThread.isRunning();
}

void GameFrameSteps::finishLoading()
{
    // From here on the main thread owns the game and every asset table.
    gLoadingFinished = true;
    setViewports();
    gGUI->setMode(2);
    gGame->postInit();
}

void GameFrameSteps::updateGame()
{
    gGame->update();
}

void GameFrameSteps::drawGame()
{
    gGame->draw();
}

void GameFrameSteps::updateSound()
{
    gSoundManager->update();
}

void GameFrameSteps::swapBuffers()
{
    SDL_GL_SwapWindow(gWindow);
    // Every render pass of the next frame runs on the next frame stamp.
    GeneralView::newFrame(gFrameTime);
}

void GameFrameSteps::reportFPS(float fps)
{
    gGUI->setFPS(fps);
}
