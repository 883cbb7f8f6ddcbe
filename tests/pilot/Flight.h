#pragma once
// One test flight: the real game started in-process with a frame loop of
// fixed 1/60 s frames, a single-player game of one level (or the tutorial)
// at the default difficulty started as the menus start it, the ship launched
// and flown by the pilot until "Level Complete", a lost ship, a failed step
// or the route's time limit. Writes a trace of the flight and, when drawing,
// screenshots.
#include <ostream>
#include <string>
#include <vector>

#include <osg/Vec3f>

#include "pilot/Route.h"

class FrameSteps;
class Ownship;
class Pilot;

class Flight
{
public:
    struct Options
    {
        std::string level;     // level file name, e.g. "level01.qvl"
        std::string outDir;    // trace and screenshots go here
        bool draw = false;     // run the drawing steps too
        bool realTime = false; // pace the frames to the wall clock
        float shotEvery = 2.0f;
        unsigned seed = 1;
    };

    Flight(const Options& options, const Route& route);

    // The frame loop handed to the game's start-up.
    void run(FrameSteps& gameSteps);

    bool passed() const { return mPassed; }
    // What happened, in a line or a few.
    const std::string& verdict() const { return mVerdict; }
    // The level clock at the end (the time the HUD shows).
    double levelTime() const { return mLevelTime; }
    std::string tracePath() const;

private:
    // A hit the ship took: for the report of what brought it down.
    struct Hit
    {
        float time;
        float life, shield; // lost
        osg::Vec3f position;
        float speed;
        std::string nearby;
    };

    bool startLevel();
    // Checks the frame's outcome; false once the flight is over.
    bool watch(Ownship* ship);
    // One line of the trace: see PilotMain.cpp.
    void traceFrame(std::ostream& trace, const Pilot& pilot, Ownship* ship) const;
    void recordHits(Ownship* ship);
    std::string whereAbouts(Ownship* ship) const;
    std::string recentHits() const;
    void finish(bool passed, const std::string& verdict);
    void writeScreenshot();

    Options mOptions;
    const Route& mRoute;
    bool mTutorial;
    double mTime = 0.0;   // game seconds since the level started
    double mLevelTime = 0.0;
    bool mWasFlying = false;
    float mLastLife = 100.0f, mLastShield = 100.0f;
    std::vector<Hit> mHits;
    bool mPassed = false;
    bool mOver = false;
    std::string mVerdict;
    double mNextShot = 0.0;
    int mShotCount = 0;
};
