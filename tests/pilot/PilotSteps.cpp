#include "pilot/PilotSteps.h"

#include "core/Globals.h"
#include "render/GeneralView.h"

void PilotSteps::processEvents()
{
    mGame.processEvents();
    if (mAfterEvents)
        mAfterEvents();
}

void PilotSteps::drawGUI()
{
    if (mDraw)
        mGame.drawGUI();
}

void PilotSteps::drawGame()
{
    if (mDraw)
        mGame.drawGame();
}

void PilotSteps::swapBuffers()
{
    if (mDraw)
    {
        if (mAfterDraw)
            mAfterDraw();
        mGame.swapBuffers();
        return;
    }
    // The render clock still advances, as the real swap step does.
    GeneralView::newFrame(gFrameTime);
}
