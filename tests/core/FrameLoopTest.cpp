/*
 * Checks how one frame's work is chosen and ordered. runModeWork picks the game and GUI steps for
 * a GUI mode and a window visibility, runFrame wraps that work in a fixed sequence from events to
 * buffer swap and finishes loading, and runFrameLoop repeats frames until gQuit is set.
 * RecordingSteps stands in for every step and appends its name on each call, so the tests compare
 * exact sequences. The tests change the globals gVisible and gQuit and set them back afterwards.
 */
#include "core/FrameLoop.h"
#include "core/FrameTimer.h"
#include "core/Globals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Records the steps of each frame by name.
struct RecordingSteps : FrameSteps
{
    // Step names in call order; a subclass that overrides swapBuffers without appending leaves
    // "swap" out.
    std::vector<std::string> calls;
    // What guiMode returns; the frame under test asks for it rather than being told.
    int mode = 0;
    // Starts true so that early frames do not yet finish loading.
    bool loading = true;
    int finishCount = 0;

    void processEvents() override { calls.push_back("events"); }
    void updateAssets() override { calls.push_back("assets"); }
    void updateGUI() override { calls.push_back("gui"); }
    int guiMode() override { return mode; }
    void drawGUI() override { calls.push_back("drawGUI"); }
    bool loadingRunning() override { return loading; }
    void finishLoading() override
    {
        calls.push_back("finish");
        ++finishCount;
        // Leaves the mode a real GUI would be in after loading ends, so later frames see mode 2.
        mode = 2; // as GUI::setMode(2) does
    }
    void updateGame() override { calls.push_back("updateGame"); }
    void drawGame() override { calls.push_back("drawGame"); }
    void updateSound() override { calls.push_back("sound"); }
    void swapBuffers() override { calls.push_back("swap"); }
    void reportFPS(float) override { calls.push_back("fps"); }
};

// Runs only the mode-dependent part of a frame, with guiMode kept equal to the mode passed in.
std::vector<std::string> work(int mode, bool visible)
{
    RecordingSteps s;
    s.mode = mode;
    runModeWork(s, mode, visible);
    return s.calls;
}

using Calls = std::vector<std::string>;
} // namespace

TEST(FrameLoop, ModeTableWhileVisible)
{
    // Modes 0 and 2 draw only the GUI, 1 draws nothing, 3 and 5 update and draw the game under the
    // GUI, 4 draws the game without updating it, and a mode outside 0..5 does nothing.
    EXPECT_EQ(work(0, true), (Calls{"drawGUI"}));
    EXPECT_EQ(work(1, true), (Calls{}));
    EXPECT_EQ(work(2, true), (Calls{"drawGUI"}));
    EXPECT_EQ(work(3, true), (Calls{"updateGame", "drawGame", "drawGUI"}));
    EXPECT_EQ(work(4, true), (Calls{"drawGame", "drawGUI"}));
    EXPECT_EQ(work(5, true), (Calls{"updateGame", "drawGame", "drawGUI"}));
    EXPECT_EQ(work(9, true), (Calls{}));
}

TEST(FrameLoop, HiddenWindowDrawsOnlyTheTitleCard)
{
    EXPECT_EQ(work(0, false), (Calls{"drawGUI"}));
    for (int mode = 1; mode <= 5; ++mode)
        EXPECT_TRUE(work(mode, false).empty()) << mode;
}

TEST(FrameLoop, FrameOrderAndEndOfLoadingRunOnce)
{
    double now = 0.0;
    // Sleeping only moves the fake clock forward, so pacing never blocks the test.
    FrameTimer timer([&]() { return now; }, [&](long usec) { now += usec * 1e-6; });
    timer.start();
    RecordingSteps s;
    // Hidden in mode 0, the mode work is just drawGUI, and loading is still running, so no finish
    // step appears.
    gVisible = false;
    runFrame(s, timer);
    EXPECT_EQ(s.calls, (Calls{"events", "assets", "gui", "drawGUI", "sound", "swap"}));
    gVisible = true;

    s.calls.clear();
    s.loading = false;
    for (int i = 0; i < 3; ++i)
        runFrame(s, timer);
    EXPECT_EQ(s.finishCount, 1);
    // Entries 0 to 2 are events, assets and gui; finishing follows the first frame's mode work,
    // once over three frames.
    EXPECT_EQ(s.calls[3], "drawGUI");
    EXPECT_EQ(s.calls[4], "finish");
}

TEST(FrameLoop, LoopStopsOnQuitAndPublishesFrameTime)
{
    double now = 0.0;
    FrameTimer timer([&]() { return now; }, [&](long usec) { now += usec * 1e-6; });
    // A history of 0 turns smoothing off; 0.008 s is the pacing target the fake sleep reaches each
    // frame.
    timer.configure(0, 1.2);
    struct QuitAfter : RecordingSteps
    {
        int frames = 0;
        void swapBuffers() override
        {
            // Quitting from the fifth swap must end the loop with exactly five frames run.
            if (++frames == 5)
                gQuit = true;
        }
    } s;
    s.mode = 2;
    gQuit = false;
    runFrameLoop(s, timer);
    EXPECT_EQ(s.frames, 5);
    EXPECT_NEAR(gFrameTime, 0.008, 1e-4);
    gQuit = false;
}
