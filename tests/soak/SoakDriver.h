#pragma once
// What the soak does each frame: a queue of small steps (reach a widget with
// Tab and press Return, turn a choice, play, wander the menus at random)
// planned so that every screen is visited and a game of every player count
// is started in every level, with seeded random keys, mouse, window and
// controller events everywhere in between. Everything reaches the game as
// SDL events through its own dispatch.
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "SoakInput.h"
#include "SoakJoysticks.h"

class Widget;

class SoakDriver
{
public:
    explicit SoakDriver(unsigned seed);
    // For telling a leak from a cache: start this level and player count over
    // and over, playing a moment without random input each time.
    void repeatLevel(int level, int players)
    {
        mRepeatLevel = level;
        mRepeatPlayers = players;
    }

    // Long runs: every level and player count is started before anything
    // else, each played briefly, so that what the largest level and the most
    // players make the game keep has been reached before memory is first
    // compared.
    void tourFirst() { mTourFirst = true; }

    // Called before every frame; `seconds` since the soak began. Once past
    // `endSeconds` it heads for the main menu and leaves through "Exit game",
    // but not before a game has been started or kFirstGameFrames frames have
    // passed at the menus: a busy machine draws few frames in the time.
    void beforeFrame(double seconds, double endSeconds);
    static constexpr int kFirstGameFrames = 1000;

    // The screen the loop ended on (the goodbye screen after "Exit game").
    void afterLoop();

    // Figures for the report.
    struct Stats
    {
        std::map<std::pair<std::string, int>, int> games; // (level file, players) -> starts
        std::set<int> screens;
        long menuPlans = 0, navigationGiveUps = 0, exitsRefused = 0, fullscreenToggles = 0;
    };
    const Stats& stats() const { return mStats; }
    const SoakInput& input() const { return mInput; }
    const SoakJoysticks& joysticks() const { return mJoysticks; }
    // The (level, players) pairs not yet started.
    int pairsLeft() const { return static_cast<int>(mToCover.size()); }
    bool finishing() const { return mFinishing; }

private:
    // A step runs once a frame until it returns true or runs out of frames.
    struct Step
    {
        std::string name;
        int maxFrames;
        std::function<bool(int frame)> run;
    };

    void setUp();
    void planNext();
    void planNewGame(int level, int players);
    void planPauseAndLeave();
    void noteGameStarts();

    // Steps.
    void add(const std::string& name, int maxFrames, std::function<bool(int)> run);
    void activate(std::function<Widget*()> widget);
    void setChoice(std::function<Widget*()> choice, int value);
    void toMainMenu();
    void randomMenu(int frames);
    void play(int frames);
    void ensureSticks(int n);

    // Single random events.
    void randomMenuEvent();
    void randomPlayEvent();
    void randomWindowEvent();
    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(mRng) < p; }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(mRng); }

    std::mt19937 mRng;
    SoakInput mInput;
    SoakJoysticks mJoysticks;
    Stats mStats;
    std::deque<Step> mSteps;
    int mStepFrame = 0;
    bool mGiveUp = false; // set by a step that cannot succeed any more
    bool mSetUp = false;
    int mFramesSetUp = 0;     // frames since the menus first came up
    bool mFinishing = false;
    int mLastMode = -1;
    bool mMouseLeftDown = false;
    int mFullscreenFrames = 0;
    int mHiddenFrames = 0;   // frames until the hidden window shows again
    int mLevelPosition = 0;
    int mRepeatLevel = -1;
    bool mTourFirst = false;
    int mRepeatPlayers = 1;  // the level choice's entry of the planned level
    std::deque<std::pair<int, int>> mToCover; // (level, players)
};
