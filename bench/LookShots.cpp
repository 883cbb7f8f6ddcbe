// The game itself, started as usual, with a frame loop that photographs
// play for tools/look-check.sh: once loading has finished it starts one level
// (QV_LOOK_LEVEL, a file of the level list or "tutorial.qvl"), shows the
// controls overlay the way the tutorial does, and writes screenshots into
// QV_LOOK_OUT: before the launch, after it, and with the ship hovering at a
// few points along the level (QV_LOOK_POINTS, near the level's entities,
// spread from the start to the far end). Each shot is written three times: as
// the player sees it ("NAME.png") and the same frame drawn again without the
// HUD and overlay ("NAME-bare.png"), so that the script can tell the text
// pixels from the scene behind them, and with the rock alone
// ("NAME-rock.png"), which tells the rock from the open cave and the things
// in it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <osg/GL>
#include <osg/Image>
#include <osgDB/WriteFile>

#include "assets/Asset.h"
#include "core/Entity.h"
#include "core/FrameLoop.h"
#include "core/FrameTimer.h"
#include "core/Game.h"
#include "core/Globals.h"
#include "core/Startup.h"
#include "gui/GUI.h"
#include "input/InputManager.h"
#include "player/Ownship.h"
#include "player/PlayerState.h"
#include "render/UberView.h"

namespace
{
int envInt(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && v[0] ? std::atoi(v) : fallback;
}

std::string envString(const char* name, const char* fallback)
{
    const char* v = std::getenv(name);
    return v && v[0] ? v : fallback;
}

osg::ref_ptr<osg::Image> readWindow()
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    glReadBuffer(GL_BACK);
    image->readPixels(0, 0, gWinW, gWinH, GL_RGB, GL_UNSIGNED_BYTE);
    return image;
}

// Forwards every step to the game's own; when a shot is asked for, the
// game is drawn once more without its HUD before the real drawing, and the
// frame as shown is read just before the swap.
class ShotSteps : public FrameSteps
{
public:
    ShotSteps(FrameSteps& inner, const std::string& out) : mInner(inner), mOut(out) {}

    void shoot(const std::string& name) { mPending = name; }

    void processEvents() override { mInner.processEvents(); }
    void updateAssets() override { mInner.updateAssets(); }
    void updateGUI() override { mInner.updateGUI(); }
    int guiMode() override { return mInner.guiMode(); }
    void drawGUI() override { mInner.drawGUI(); }
    bool loadingRunning() override { return mInner.loadingRunning(); }
    void finishLoading() override { mInner.finishLoading(); }
    void updateGame() override { mInner.updateGame(); }
    void drawGame() override
    {
        if (!mPending.empty())
        {
            // The level's rock alone: no entities, particles, flares or HUD.
            std::vector<osg::Node*> hidden = {gGame->getGridRoot(), hud()};
            for (unsigned i = 0; i < gGame->getRoot()->getNumChildren(); ++i)
                if (gGame->getRoot()->getChild(i) != gGame->getSceneRoot())
                    hidden.push_back(gGame->getRoot()->getChild(i));
            drawWithout(hidden, mPending + "-rock");
            drawWithout({hud()}, mPending + "-bare");
        }
        mInner.drawGame();
    }
    void updateSound() override { mInner.updateSound(); }
    void swapBuffers() override
    {
        if (!mPending.empty())
        {
            write(mPending);
            std::fprintf(stderr, "look_shots: %s\n", mPending.c_str());
            mPending.clear();
        }
        mInner.swapBuffers();
    }
    void reportFPS(float fps) override { mInner.reportFPS(fps); }

private:
    static osg::Node* hud() { return gGame->getUberView(0)->getPlayerState(); }

    void drawWithout(const std::vector<osg::Node*>& nodes, const std::string& name)
    {
        std::vector<osg::Node::NodeMask> masks;
        for (osg::Node* n : nodes)
        {
            masks.push_back(n->getNodeMask());
            n->setNodeMask(0);
        }
        mInner.drawGame();
        for (size_t i = 0; i < nodes.size(); ++i)
            nodes[i]->setNodeMask(masks[i]);
        write(name);
    }

    void write(const std::string& name)
    {
        if (!osgDB::writeImageFile(*readWindow(), mOut + "/" + name + ".png"))
            std::fprintf(stderr, "look_shots: cannot write %s\n", name.c_str());
    }

    FrameSteps& mInner;
    std::string mOut;
    std::string mPending;
};

// Where the level's entities are: the places a player flies to.
std::vector<osg::Vec3f> entityPositions(const Entity* ship)
{
    std::vector<osg::Vec3f> points;
    for (osg::Group* group : {gGame->getActiveGroup(), gGame->getInactiveGroup()})
    {
        for (unsigned i = 0; group && i < group->getNumChildren(); ++i)
        {
            const Entity* e = dynamic_cast<const Entity*>(group->getChild(i));
            if (e && e != ship && std::isfinite(e->mPos.x()) && std::isfinite(e->mPos.z()))
                points.push_back(e->mPos);
        }
    }
    return points;
}

// `count` of the points, spread evenly by their distance from `start`
// (the last is the farthest).
std::vector<osg::Vec3f> spread(std::vector<osg::Vec3f> points, const osg::Vec3f& start, int count)
{
    std::sort(points.begin(), points.end(), [&](const osg::Vec3f& a, const osg::Vec3f& b) {
        return (a - start).length2() < (b - start).length2();
    });
    std::vector<osg::Vec3f> chosen;
    const int n = static_cast<int>(points.size());
    for (int k = 1; k <= count && n > 0; ++k)
        chosen.push_back(points[static_cast<size_t>((k * (n - 1)) / count)]);
    return chosen;
}

void lookLoop(FrameSteps& gameSteps, FrameTimer&)
{
    const std::string out = envString("QV_LOOK_OUT", ".");
    ShotSteps steps(gameSteps, out);
    FrameTimer timer(FrameTimer::monotonicClock(), [](long) {});
    timer.configureFromEnvironment();
    timer.start();
    while (!gQuit && steps.guiMode() == 0)
        runFrame(steps, timer);

    const std::string level = envString("QV_LOOK_LEVEL", "level01.qvl");
    bool started = false;
    gGame->mNumPlayers = 1;
    gGame->mDeathmatch = false;
    if (level == "tutorial.qvl")
    {
        gGame->mDifficulty = 0;
        started = gGame->startTutorial();
    }
    else if (gAsset->getLevelFileIndex(level) >= 0)
    {
        gGame->setLevelIndex(static_cast<unsigned>(gAsset->getLevelFileIndex(level)));
        started = gGame->startGame(false, false);
    }
    if (!started)
    {
        std::fprintf(stderr, "look_shots: %s did not start\n", level.c_str());
        gQuit = true;
        return;
    }
    gGUI->setMode(3);

    // The tutorial shows the controls overlay from its start; every other
    // level shows it the same way here (the switch to play hides it), so
    // its texts are measured everywhere.
    auto frames = [&](int n) {
        for (int i = 0; i < n && !gQuit; ++i)
        {
            if (gInputManager)
                gGame->getUberView(0)->getPlayerState()->setControlsOverlay(
                    true, false, gInputManager->getControlsOverlay(0));
            runFrame(steps, timer);
        }
    };
    frames(envInt("QV_LOOK_SETTLE", 40));
    steps.shoot("waiting");
    frames(1);

    Ownship* ship = gGame->getOwnship(0);
    for (int i = 0; i < 200 && !gQuit && !ship->isInPlay(); ++i)
    {
        gGame->pressFire(0);
        frames(1);
    }
    frames(envInt("QV_LOOK_SETTLE", 40));
    steps.shoot("start");
    frames(1);

    // The ship hovers above each point (against gravity) while the camera
    // and the level's entities around it catch up.
    const std::vector<osg::Vec3f> points = spread(entityPositions(ship), ship->mPos, envInt("QV_LOOK_POINTS", 3));
    for (size_t k = 0; k < points.size() && !gQuit; ++k)
    {
        const osg::Vec3f at = points[k] + gGame->getGravityUpVector(points[k]) * 12.0f;
        for (int i = 0; i < envInt("QV_LOOK_SETTLE", 40) && !gQuit; ++i)
        {
            if (!ship->isInPlay())
                gGame->pressFire(0);
            ship->mPos = ship->mPrevPos = at;
            ship->mVel = osg::Vec3f();
            frames(1);
        }
        steps.shoot("along" + std::to_string(k + 1));
        frames(1);
    }
    gQuit = true;
}
} // namespace

int main()
{
    return quellvaneMain(lookLoop);
}
