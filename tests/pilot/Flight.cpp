/*
 * Flies one level with a scripted Pilot, frame by frame, on a clock that steps 1/60 s per frame.
 * run waits out the loading frames, then startLevel picks the level through the GUI. Each frame it
 * reseeds rand, runs the game steps, lets the pilot steer after the events, and takes a screenshot
 * after the draw when one is due. After each frame it records hits, traces every sixth frame and
 * asks watch whether the flight is over. finish keeps only the first verdict, so the earliest
 * cause of an end is the one reported.
 */
#include "pilot/Flight.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <thread>

#include <SDL.h>
#include <osg/Image>
#include <osgDB/FileNameUtils>
#include <osgDB/FileUtils>
#include <osgDB/WriteFile>

#include "assets/Asset.h"
#include "core/Events.h"
#include "core/FrameLoop.h"
#include "core/FrameTimer.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "gui/Choice.h"
#include "gui/GUI.h"
#include "input/GameInputTarget.h"
#include "input/InputManager.h"
#include "pilot/Pilot.h"
#include "pilot/PilotSteps.h"
#include "player/Ownship.h"
#include "player/PlayerState.h"
#include "render/UberView.h"

namespace
{
// Game time comes from counting frames, not from the wall clock: sixty frames make one second.
const double kFrameTime = 1.0 / 60.0;

// Returns "?" when no assets are loaded or the type has no name.
std::string typeName(Entity* e)
{
    if (!gAsset)
        return "?";
    auto it = gAsset->mTypeNames.mForward.find(e->getType());
    return it == gAsset->mTypeNames.mForward.end() ? "?" : it->second;
}

std::string fixed(double v, int decimals = 1)
{
    std::ostringstream out;
    out << std::fixed << std::setprecision(decimals) << v;
    return out.str();
}

// Shows only x and z; y is left out.
std::string point(const osg::Vec3f& p)
{
    return "(" + fixed(p.x()) + ", " + fixed(p.z()) + ")";
}

// Returns null when there is no game or no first view.
PlayerState* playerOne()
{
    return gGame && gGame->mUberView[0] ? gGame->mUberView[0]->getPlayerState() : nullptr;
}
} // namespace

// The tutorial is recognised only by its exact file name.
Flight::Flight(const Options& options, const Route& route)
    : mOptions(options), mRoute(route), mTutorial(options.level == "tutorial.qvl")
{
}

// For outDir "out" and level "tutorial.qvl", this gives "out/tutorial.trace".
std::string Flight::tracePath() const
{
    return mOptions.outDir + "/" + osgDB::getNameLessExtension(mOptions.level) + ".trace";
}

bool Flight::startLevel()
{
    // The menus drew random numbers for as many frames as loading took.
    srand(mOptions.seed);
    // The tutorial has its own start callback, so the level list and the choices are not touched.
    if (mTutorial)
    {
        startTutorialCb(nullptr, nullptr);
    }
    else
    {
        // As a player who has reached the level picks it on the new-game
        // screen: one player at the default difficulty (1).
        const int index = gAsset->getLevelFileIndex(mOptions.level);
        // A level missing from the list is reported as a failure instead of starting some other
        // level.
        if (index < 0)
        {
            finish(false, mOptions.level + " is not in the level list");
            return false;
        }
        gGUI->unlockLevel(index);
        gGUI->setSelectedLevel(mOptions.level);
        gGUI->mPlayersChoice->setValue(0);
        gGUI->mDifficultyChoice->setValue(1);
        gGUI->mMultiplayerChoice->setValue(0);
        startCb(nullptr, nullptr);
    }
    // The start only counts when the GUI reached mode 3 and the loaded file is the one that was
    // asked for.
    if (gGUI->mMode != 3 || gGame->mLevelFile != mOptions.level)
    {
        finish(false, mOptions.level + " did not start (GUI mode " + std::to_string(gGUI->mMode) + ")");
        return false;
    }
    return true;
}

void Flight::run(FrameSteps& gameSteps)
{
    PilotSteps steps(gameSteps, mOptions.draw);
    double clock = 0.0;
    // The timer reads the stepped clock. Its wait callback does nothing, so frames never wait
    // unless realTime is set.
    FrameTimer timer([&clock]() { return clock; }, [](long) {});
    timer.configureFromEnvironment();
    timer.start();
    const auto wallStart = std::chrono::steady_clock::now();
    auto frame = [&]() {
        clock += kFrameTime;
        runFrame(steps, timer);
        // In real time, frame 120 is held until 2 s after the start.
        if (mOptions.realTime)
            std::this_thread::sleep_until(wallStart + std::chrono::duration<double>(clock));
    };

    // Loading: the title card's frames, without drawing it.
    while (!gQuit && steps.guiMode() == 0)
    {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // finish ignores this message if startLevel has already given a reason; gQuit is raised either
    // way.
    if (gQuit || !startLevel())
    {
        if (!mOver)
            finish(false, "the game quit while loading");
        gQuit = true;
        return;
    }

    std::ofstream trace(tracePath());
    trace << "# " << mOptions.level << ", seed " << mOptions.seed << "\n"
          << "# time x z vx vz yaw life shield step thrust rotate fire shield wanted-vx wanted-vz wanted-yaw"
             " [focus-x focus-z focus-health]\n";
    Pilot pilot(mRoute);
    GameInputTarget input;
    // Runs after the events of each frame, and only in mode 3, so the pilot's input lands in the
    // same frame as the player's would.
    steps.mAfterEvents = [&]() {
        if (gGUI->mMode != 3)
            return;
        // Before the launch the fire key launches the ship.
        if (!gInputManager->isLaunched(0))
        {
            input.pressFire(0);
            return;
        }
        ShipControls* controls = input.ship(0);
        Ownship* ship = gGame->getOwnship(0);
        if (controls && ship && controls->inPlay())
            pilot.fly(*ship, *controls, gFrameTime);
    };
    // Runs after the draw so that readPixels captures the finished frame. mNextShot advances by
    // shotEvery, so at most one shot is taken per frame.
    steps.mAfterDraw = [this]() {
        if (mTime >= mNextShot)
        {
            writeScreenshot();
            mNextShot += mOptions.shotEvery;
        }
    };

    for (unsigned frames = 0; !gQuit; ++frames)
    {
        // The random numbers start afresh every frame from the seed: the
        // music player draws one whenever a track has played out, which
        // happens after a wall-clock time, and would otherwise shift every
        // later draw of the world. So a flight is the same on every run.
        srand(mOptions.seed * 7919u + frames);
        // Only frames that update the world count as game time.
        const int mode = steps.guiMode();
        frame();
        if (mode == 3 || mode == 5)
            mTime += gFrameTime;
        // A window that lost the focus pauses the game; the player resumes.
        if (steps.guiMode() == 4)
        {
            trace << "# " << fixed(mTime, 2) << " the game paused (the window lost the focus); resumed\n";
            resumeCb(nullptr, nullptr);
        }
        Ownship* ship = gGame->getOwnship(0);
        recordHits(ship);
        // At 60 frames a second this writes ten trace lines per game second.
        if (frames % 6 == 0)
            traceFrame(trace, pilot, ship);
        if (!watch(ship))
            break;
        if (pilot.failed())
        {
            finish(false, pilot.failure() + "; the ship was at " + whereAbouts(ship));
            break;
        }
        // The limit is measured in game time; pauses and loading do not count toward it.
        if (mTime > mRoute.mLimit)
        {
            finish(false, "no \"Level Complete\" within the route's limit of " + fixed(mRoute.mLimit, 0) +
                              " s; the pilot was at " + pilot.stepText() + ", the ship at " + whereAbouts(ship));
            break;
        }
    }
    // The level time and rescue counts are appended to whichever verdict was set.
    if (const PlayerState* ps = playerOne())
    {
        mLevelTime = ps->mLevelTime;
        mVerdict += "; pilots rescued " + std::to_string(ps->mNumRescued) + " of " + std::to_string(ps->mNumHumans);
    }
    trace << "# " << mVerdict << "\n";
    gQuit = true;
}

bool Flight::watch(Ownship* ship)
{
    PlayerState* ps = playerOne();
    if (!ship || !ps)
    {
        finish(false, "player 1 has no ship");
        return false;
    }
    // The tutorial passes only if its completion text is visible, meaning its node mask is not
    // zero.
    if (mTutorial && gGame->mGameEnded && !ps->mInLevel)
    {
        const bool shown = ps->mTutorialCompleteText.valid() && ps->mTutorialCompleteText->getNodeMask() != 0;
        finish(shown, shown ? "tutorial complete" : "the tutorial ended without its completion text");
        return false;
    }
    if (gGame->mLevelEnded)
    {
        // The level is the last one when its index plus one equals the number of levels.
        const bool last = gAsset->getLevelFileIndex(mOptions.level) + 1 == static_cast<int>(gAsset->mLevels.size());
        const bool shown = ps->mLevelCompleteText.valid() && ps->mLevelCompleteText->getNodeMask() != 0;
        if (!gGame->mNextLevelFile.empty() && shown)
            finish(true, "\"Level Complete\", next level " + gGame->mNextLevelFile);
        else if (last && gGame->isGameCompleted())
            finish(true, "the last level is complete and so is the game");
        else
            finish(false, "the level ended without \"Level Complete\" and a next level");
        return false;
    }
    // Being out of play before the first flight, as before the launch, is not a loss.
    if (ship->isInPlay())
    {
        mWasFlying = true;
        return true;
    }
    // Once the ship has flown, leaving play means it was destroyed, and the run fails.
    if (mWasFlying)
    {
        finish(false, "the ship was destroyed at " + whereAbouts(ship) + "; " + recentHits());
        return false;
    }
    return true;
}

void Flight::traceFrame(std::ostream& trace, const Pilot& pilot, Ownship* ship) const
{
    if (!ship || !ship->isInPlay())
        return;
    const PlayerState* ps = playerOne();
    trace << fixed(mTime, 2) << " " << fixed(ship->mPos.x()) << " " << fixed(ship->mPos.z()) << " "
          << fixed(ship->mVel.x()) << " " << fixed(ship->mVel.z()) << " " << fixed(ship->mYaw) << " "
          << fixed(ps ? ps->mLife : 0.0f) << " " << fixed(ps ? ps->mShield : 0.0f) << " " << pilot.stepIndex() + 1
          << " " << pilot.thrustPressed() << " " << pilot.rotatePressed() << " " << pilot.firePressed() << " "
          << pilot.shieldPressed() << " " << fixed(pilot.wantedVelocity().x()) << " "
          << fixed(pilot.wantedVelocity().z()) << " " << fixed(pilot.wantedHeading());
    osg::Vec3f focus;
    float health = 0.0f;
    // Lines that have a focus get three extra columns, 19 fields instead of 16.
    if (pilot.focus(focus, health))
        trace << " " << fixed(focus.x()) << " " << fixed(focus.z()) << " " << fixed(health);
    trace << "\n";
}

void Flight::recordHits(Ownship* ship)
{
    const PlayerState* ps = playerOne();
    // Hits are only counted once the ship has flown.
    if (!ship || !ps || !mWasFlying)
        return;
    const float life = ps->mLife, shield = ps->mShield;
    const float lostLife = mLastLife - life, lostShield = mLastShield - shield;
    mLastLife = life;
    mLastShield = shield;
    // The shield also drains while it is held; only a sudden loss is a hit.
    if (lostLife < 0.01f && lostShield < 0.5f)
        return;
    Hit hit{static_cast<float>(mTime), std::max(0.0f, lostLife), std::max(0.0f, lostShield), ship->mPos,
            ship->mVel.length(), ""};
    std::vector<Entity*> near;
    osg::Vec3f p = ship->mPos;
    // Collects entities of every type mask within 25 units to say what was near the hit.
    gGame->getNearestEntitiesWithinRange(near, p, 25.0f, ~0, ship);
    for (Entity* e : near)
    {
        // The list stops after it passes 80 characters, so it can run slightly past that.
        if (hit.nearby.size() > 80)
            break;
        hit.nearby += (hit.nearby.empty() ? "" : ", ") + typeName(e) + " " + fixed((e->mPos - p).length(), 0);
    }
    mHits.push_back(hit);
}

std::string Flight::whereAbouts(Ownship* ship) const
{
    if (!ship)
        return "nowhere";
    const PlayerState* ps = playerOne();
    return point(ship->mPos) + " moving " + point(ship->mVel) + " after " + fixed(mTime) + " s, life " +
           fixed(ps ? ps->mLife : 0.0f) + ", shield " + fixed(ps ? ps->mShield : 0.0f);
}

std::string Flight::recentHits() const
{
    if (mHits.empty())
        return "it took no hit before";
    std::string out = "last hits:";
    // Shows at most the last three hits: with 5 hits, i runs from 2 to 4.
    for (size_t i = mHits.size() > 3 ? mHits.size() - 3 : 0; i < mHits.size(); ++i)
    {
        const Hit& h = mHits[i];
        out += " [" + fixed(h.time) + " s at " + point(h.position) + ", speed " + fixed(h.speed) + ", life -" +
               fixed(h.life) + ", shield -" + fixed(h.shield) + ", near: " + (h.nearby.empty() ? "nothing" : h.nearby) +
               "]";
    }
    return out;
}

void Flight::finish(bool passed, const std::string& verdict)
{
    // Later verdicts are ignored, so the first reason for the end is the one kept.
    if (mOver)
        return;
    mOver = true;
    mPassed = passed;
    mVerdict = verdict;
}

void Flight::writeScreenshot()
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(gWindow, &w, &h);
    // Skips the shot when there is no drawable area.
    if (w < 1 || h < 1)
        return;
    const std::string dir = mOptions.outDir + "/" + osgDB::getNameLessExtension(mOptions.level) + "-shots";
    osgDB::makeDirectory(dir);
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->readPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE);
    char name[32];
    // Files are named 0000.png, 0001.png and so on, one number per shot.
    std::snprintf(name, sizeof(name), "/%04d.png", mShotCount++);
    osgDB::writeImageFile(*image, dir + name);
}
