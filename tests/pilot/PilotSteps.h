#pragma once
// The game's own frame steps, with a hook for the pilot's hands right after
// the events (where the input manager hands held keys to the ships) and, for
// speed, without the drawing: the world update, collisions, level events,
// the level flow, the menus' update and the sound calls all run as in play.
// With drawing on (QV_PILOT_DRAW) every step runs.
#include <functional>

#include "core/FrameLoop.h"

class PilotSteps : public FrameSteps
{
public:
    PilotSteps(FrameSteps& game, bool draw) : mGame(game), mDraw(draw) {}

    // Called once per frame after the events; the pilot presses its keys.
    std::function<void()> mAfterEvents;
    // Called once per frame after the game has been drawn, before the swap.
    std::function<void()> mAfterDraw;

    void processEvents() override;
    void updateAssets() override { mGame.updateAssets(); }
    void updateGUI() override { mGame.updateGUI(); }
    int guiMode() override { return mGame.guiMode(); }
    void drawGUI() override;
    bool loadingRunning() override { return mGame.loadingRunning(); }
    void finishLoading() override { mGame.finishLoading(); }
    void updateGame() override { mGame.updateGame(); }
    void drawGame() override;
    void updateSound() override { mGame.updateSound(); }
    void swapBuffers() override;
    void reportFPS(float fps) override { mGame.reportFPS(fps); }

private:
    FrameSteps& mGame;
    bool mDraw;
};
