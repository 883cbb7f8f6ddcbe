// The level flow as scenarios: single, co-operative, deathmatch and tutorial
// games through exits, lost ships and game ends, with the saved game and the
// completed levels they leave behind; then the flow's own corner cases.
#include <functional>

#include "input/InputManager.h"
#include "world/Circle.h"
#include "world/LevelTestSupport.h"
#include "world/Segment.h"

namespace
{
class LevelFlowTest : public LevelTest
{
public:
    // Six level files are written: four plain ones, named.qvl whose exit targets l3.qvl, and
    // lost.qvl whose exit targets nowhere.qvl, a file never written.
    void SetUp() override
    {
        LevelTest::SetUp();
        writeLevel("l1.qvl", smallLevel());
        writeLevel("l2.qvl", smallLevel());
        writeLevel("l3.qvl", smallLevel());
        writeLevel("tutorial.qvl", smallLevel());
        writeLevel("named.qvl", smallLevel("l3.qvl"));
        writeLevel("lost.qvl", smallLevel("nowhere.qvl"));
    }

    // A new game of `players` at a level of the list "l1 l2 l3 named lost";
    // true when it runs.
    bool start(unsigned int players, bool deathmatch, unsigned int level)
    {
        // Each start gets a new GUI, so mode, slots and progress do not carry over from the
        // scenario before.
        delete gGUI;
        gGUI = new GUI;
        // The list order gives the indices: l1 is 0, l2 is 1, l3 is 2, named is 3 and lost is 4.
        setLevels("l1.qvl\nl2.qvl\nl3.qvl\nnamed.qvl\nlost.qvl\n");
        gGame->mNumPlayers = players;
        gGame->mDeathmatch = deathmatch;
        gGame->setLevelIndex(level);
        return gGame->startGame(false, false);
    }

    // Lets the launch prompt come and fires.
    void launch(unsigned int i)
    {
        // One update lets the launch prompt appear before fire is pressed; the assert fails the
        // test if no ship is in play.
        gGame->update();
        gGame->pressFire(i);
        ASSERT_TRUE(ship(i)->isInPlay());
    }

    void launchAll()
    {
        for (unsigned int i = 0; i < gGame->mNumPlayers; ++i)
            launch(i);
    }

    // The ship is destroyed, as its damage would do it.
    void die(unsigned int i, Entity* killer = nullptr)
    {
        // The ship is taken out of the world before the death is reported, and the update then
        // processes both.
        gGame->removeEntity(ship(i));
        gGame->iDied(ship(i), killer);
        gGame->update();
    }

    void runFor(float seconds)
    {
        // Rounded to whole frames at 1/60 s: 2.1 s gives 126 frames and 3.1 s gives 186.
        for (int frames = static_cast<int>(seconds * 60.0f + 0.5f); frames > 0; --frames)
            gGame->update();
    }

    std::string saveFile() { return gGUI->getSaveFileName(-1); }
    // An absent file and an empty one both count as no save.
    bool saveExists() { return !readWholeFile(saveFile()).empty(); }
};

// What a scenario leaves behind.
struct Outcome
{
    bool levelEnded;
    bool gameOver;    // the last level is done
    bool gameEnded;   // nobody can play on
    int guiMode;      // -1: unchanged (still 0)
    bool completed;   // the level is recorded as completed
    bool saved;       // a saved game points at the next level
    unsigned int levelIndex;
};

struct Scenario
{
    const char* name;
    unsigned int players;
    bool deathmatch;
    unsigned int level;
    std::function<void(LevelFlowTest&)> play;
    Outcome expected;
};
} // namespace

TEST_F(LevelFlowTest, ScenariosOfEveryKindOfGame)
{
    // exit(i) builds a scenario body in which player i exits with an empty target, so the next
    // level comes from the list.
    auto exit = [](unsigned int i) { return [i](LevelFlowTest&) { gGame->exitLevel(i, ""); }; };
    // With the ship count set to zero first, this death uses up the player's last ship.
    auto lastShip = [](LevelFlowTest& t, unsigned int i) {
        t.ps(i)->setNumShips(0);
        t.die(i);
    };
    // Outcome fields in order: level ended, game over, game ended, GUI mode, completed, saved,
    // level index. For example, exiting the last level at index 4 moves the index to 5 and leaves
    // no save.
    const Scenario scenarios[] = {
        {"single exits to the next level of the list", 1, false, 0, exit(0), {true, false, false, 0, true, true, 1}},
        {"single exits the last level", 1, false, 4, exit(0), {true, true, true, 0, true, false, 5}},
        {"single loses a ship with ships left", 1, false, 0, [](LevelFlowTest& t) { t.die(0); },
         {false, false, false, 0, false, false, 0}},
        {"single loses the last ship", 1, false, 0, [&](LevelFlowTest& t) { lastShip(t, 0); },
         {false, false, true, 5, false, false, 0}},
        {"co-op: the first exit ends nothing", 2, false, 0, exit(0), {false, false, false, 0, false, false, 0}},
        {"co-op: the last exit ends the level", 2, false, 0,
         [](LevelFlowTest&) {
             gGame->exitLevel(0, "");
             gGame->exitLevel(1, "");
         },
         {true, false, false, 0, true, true, 1}},
        {"co-op: out of ships while the mate has left", 2, false, 0,
         [&](LevelFlowTest& t) {
             gGame->exitLevel(1, "");
             lastShip(t, 0);
         },
         {true, false, false, 0, true, true, 1}},
        {"co-op: out of ships while the mate flies on", 2, false, 0, [&](LevelFlowTest& t) { lastShip(t, 1); },
         {false, false, false, 0, false, false, 0}},
        {"co-op: everybody out of ships", 3, false, 0,
         [&](LevelFlowTest& t) {
             lastShip(t, 0);
             lastShip(t, 2);
             lastShip(t, 1);
         },
         {false, false, true, 5, false, false, 0}},
        {"deathmatch: the first exit ends the level for all", 2, true, 0, exit(1),
         {true, false, false, 0, false, false, 1}},
        {"deathmatch: ships are never used up", 2, true, 0, [&](LevelFlowTest& t) { t.die(0); },
         {false, false, false, 0, false, false, 0}},
    };

    for (const Scenario& s : scenarios)
    {
        SCOPED_TRACE(s.name);
        // An ASSERT failure here stops the whole loop, so the scenarios after it are not run.
        ASSERT_TRUE(start(s.players, s.deathmatch, s.level));
        // A save in the slot from before: deathmatch neither writes nor deletes it.
        mDir.write("savegame0.dat", "old\n");
        launchAll();
        s.play(*this);

        EXPECT_EQ(s.expected.levelEnded, gGame->mLevelEnded);
        EXPECT_EQ(s.expected.gameOver, gGame->mGameOver);
        EXPECT_EQ(s.expected.gameEnded, gGame->mGameEnded);
        EXPECT_EQ(s.expected.guiMode, gGUI->mMode);
        EXPECT_EQ(s.expected.completed, gGUI->isLevelCompleted(gGame->mLevelFile));
        EXPECT_EQ(s.expected.levelIndex, gGame->mLevelIndex);
        const std::string save = readWholeFile(saveFile());
        // For the first scenario the save must contain "level 1 {l". A deathmatch, or a game that
        // is not over, must leave the old text. A finished game empties it.
        if (s.expected.saved)
            EXPECT_NE(std::string::npos, save.find("level " + std::to_string(s.expected.levelIndex) + " {l"));
        else if (s.deathmatch || !s.expected.gameOver)
            EXPECT_EQ("old\n", save);
        else
            EXPECT_EQ("", save) << "the game is over: its save goes";
    }
}

TEST_F(LevelFlowTest, TheNextFirePressLoadsTheNextLevelOrOpensTheEndScreen)
{
    // Index 3 is named.qvl. Exiting with an empty target takes the next level of the list,
    // lost.qvl, not the file its exit names.
    ASSERT_TRUE(start(1, false, 3));
    launch(0);
    gGame->exitLevel(0, "");
    EXPECT_EQ("lost.qvl", gGame->mNextLevelFile);
    // This fire comes before the 2 s wait has passed, so it loads nothing.
    gGame->pressFire(0);
    EXPECT_EQ("named.qvl", gGame->mLevelFile) << "the prompt waits 2 s";
    runFor(2.1f);
    gGame->pressFire(0);
    // After the wait, the fire press loads the next level, lost.qvl, at index 4.
    EXPECT_EQ("lost.qvl", gGame->mLevelFile);
    EXPECT_FALSE(gGame->mLevelEnded);
    EXPECT_EQ(4u, gGame->mLevelIndex);

    // The last level of the list, left with no target: the game is over.
    launch(0);
    gGame->exitLevel(0, "");
    EXPECT_TRUE(gGame->mGameOver);
    EXPECT_TRUE(gGame->isGameCompleted());
    runFor(2.1f);
    gGame->pressFire(0);
    // The end-screen mode is 5, and its delay is expected to be 1 ms.
    EXPECT_EQ(5, gGUI->mMode);
    EXPECT_EQ(1, gGUI->mEndScreenDelay_ms);
}

TEST_F(LevelFlowTest, AnExitNamesTheNextLevelOrFallsBackToTheList)
{
    ASSERT_TRUE(start(1, false, 3));  // named.qvl, whose exit names l3.qvl
    launch(0);
    // A target that exists wins over the list and leaves the index at 3.
    gGame->exitLevel(0, "l3.qvl");
    EXPECT_EQ("l3.qvl", gGame->mNextLevelFile);
    EXPECT_EQ(3u, gGame->mLevelIndex) << "a named level keeps the index";

    ASSERT_TRUE(start(1, false, 3));
    launch(0);
    CaptureLog log;
    // A target that is not found logs, then falls back to the list's next level and index.
    gGame->exitLevel(0, "nowhere.qvl");
    EXPECT_TRUE(log.has("    not found"));
    EXPECT_EQ("lost.qvl", gGame->mNextLevelFile);
    EXPECT_EQ(4u, gGame->mLevelIndex);
}

TEST_F(LevelFlowTest, TheTutorialEndsAtItsExit)
{
    delete gGUI;
    gGUI = new GUI;
    setLevels("l1.qvl\n");
    gGame->mNumPlayers = 1;
    mDir.write("savegame0.dat", "old\n");
    gGame->startTutorial();
    EXPECT_EQ("tutorial.qvl", gGame->mLevelFile);
    EXPECT_EQ(PlayerState::TUTORIAL, ps(0)->mMode);
    launch(0);
    // A normal launch leaves two ships (see the launch test below); the tutorial keeps all three.
    EXPECT_EQ(3, ps(0)->mNumShips) << "the tutorial never uses up ships";
    gGame->exitLevel(0, "");
    EXPECT_TRUE(gGame->mGameEnded);
    EXPECT_EQ(5, gGUI->mMode);
    EXPECT_FALSE(gGUI->isLevelCompleted("tutorial.qvl"));
    EXPECT_EQ("old\n", readWholeFile(saveFile())) << "the tutorial leaves the slot alone";
}

TEST_F(LevelFlowTest, ANewGameDeletesTheSlotsSaveButNotInDeathmatch)
{
    mDir.write("savegame0.dat", "old\n");
    // A deathmatch start leaves the slot's old save in place, and a single-player start removes
    // it.
    ASSERT_TRUE(start(2, true, 0));
    EXPECT_EQ("old\n", readWholeFile(saveFile()));
    ASSERT_TRUE(start(1, false, 0));
    EXPECT_FALSE(saveExists());
}

TEST_F(LevelFlowTest, NoLevelToPlayStaysInTheMenus)
{
    CaptureLog log;
    delete gGUI;
    gGUI = new GUI;
    // With an empty next-level file, startGame logs and fails. With a file that does not exist, it
    // fails with a second message. The GUI mode stays 0 in both cases.
    gGame->mNextLevelFile.clear();
    EXPECT_FALSE(gGame->startGame(false, false));
    EXPECT_TRUE(log.has("Game::initLevel - There exists no next level."));
    gGame->mNextLevelFile = "nowhere.qvl";
    EXPECT_FALSE(gGame->startGame(false, false));
    EXPECT_TRUE(log.has("Game::initLevel - could not load level \"nowhere.qvl\""));
    EXPECT_EQ(0, gGUI->mMode);

    // At a level end with no level to load, the fire press goes back to the menus.
    ASSERT_TRUE(start(1, false, 0));
    launch(0);
    gGame->exitLevel(0, "");
    // l2.qvl is deleted after the exit, so the fire press has no level to load and the GUI goes to
    // mode 2.
    std::remove(mDir.file("l2.qvl").c_str());
    runFor(2.1f);
    gGame->pressFire(0);
    EXPECT_EQ(2, gGUI->mMode);
}

TEST_F(LevelFlowTest, ALaunchNeedsAShipAndNeverAddsOneTwice)
{
    ASSERT_TRUE(start(1, false, 0));
    launch(0);
    // Pressing fire again while in play must add no node and use up no ship.
    const unsigned int children = gGame->getActiveGroup()->getNumChildren();
    gGame->pressFire(0);
    EXPECT_EQ(children, gGame->getActiveGroup()->getNumChildren());
    EXPECT_EQ(2, ps(0)->mNumShips);

    die(0);
    // mInGame is forced on with no ships left, so the wait and the fire press test only the ship
    // count.
    ps(0)->setNumShips(0);
    ps(0)->mInGame = true;
    runFor(3.1f);
    gGame->pressFire(0);
    EXPECT_FALSE(ship(0)->isInPlay()) << "no spare ship: the launch is refused";
}

TEST_F(LevelFlowTest, TheFirstLaunchOfALevelRaisesItsEventOnce)
{
    // l1 is rewritten with a first-launch event, which the update after the launches turns into
    // the message "Go".
    writeLevel("l1.qvl", smallLevel("", "", "on_first_launch {} message {Go}\n"));
    ASSERT_TRUE(start(2, false, 0));
    // Before that event runs, the message line shows the level's name.
    EXPECT_EQ("Small", gGUI->getMessage());
    launchAll();
    // Two players launch, but the first-launch cause is counted only once.
    EXPECT_EQ(1u, gGame->mStats.eventsRaised[0]);
    gGame->update();
    EXPECT_EQ("Go", gGUI->getMessage());
    EXPECT_TRUE(ps(0)->mLevelTimerOn);
}

TEST_F(LevelFlowTest, PlayersSpreadOverTheStartShape)
{
    // The expected points lie 20 to either side of x = 100, at z = 50.
    writeLevel("l1.qvl", "entities\ncircle 1039 {start} 100 0 50 0 0 20 {}\n");
    ASSERT_TRUE(start(2, false, 0));
    EXPECT_FLOAT_EQ(120.0f, ship(0)->mSpawnPointX);
    EXPECT_NEAR(50.0f, ship(0)->mSpawnPointZ, 1e-4);
    EXPECT_FLOAT_EQ(80.0f, ship(1)->mSpawnPointX);
    EXPECT_NEAR(50.0f, ship(1)->mSpawnPointZ, 1e-4);

    writeLevel("l1.qvl", "entities\nsegment 1039 {start} 0 0 100 30 0 60 {}\n");
    ASSERT_TRUE(start(3, false, 0));
    Segment* segment = static_cast<Segment*>(gGame->getEntity("start"));
    ASSERT_TRUE(segment);
    // The three ships lie on the segment, from one end to the other.
    const osg::Vec3f a = segment->getA(), b = segment->getB();
    for (unsigned int i = 0; i < 3; ++i)
    {
        const osg::Vec3f p(ship(i)->mSpawnPointX, 0.0f, ship(i)->mSpawnPointZ);
        // Three ships are spread at fractions 0, 0.5 and 1 of the segment, that is at a, at the
        // midpoint and at b.
        const osg::Vec3f expected = a + (b - a) * (0.5f * static_cast<float>(i));
        EXPECT_NEAR(0.0f, (p - expected).length(), 1e-3) << "ship " << i;
    }

    // A level with no start shape: the ships are expected at x = 0 and x = 10.
    writeLevel("l1.qvl", "entities\ncannon 15 {} 0 0 0 0 0\n");
    ASSERT_TRUE(start(2, false, 0));
    EXPECT_FLOAT_EQ(0.0f, ship(0)->mSpawnPointX);
    EXPECT_FLOAT_EQ(10.0f, ship(1)->mSpawnPointX);
}

TEST_F(LevelFlowTest, DeathmatchSpawnsAtSeparateCheckpointsAndCountsFrags)
{
    writeLevel("l1.qvl", "entities\n"
                         "circle 527 {cp1} -300 0 0 0 0 12 {}\n"
                         "circle 527 {cp2} 300 0 0 0 0 12 {}\n"
                         "circle 2063 {exit} 0 0 300 0 0 12 {}\n");
    ASSERT_TRUE(start(2, true, 0));
    EXPECT_EQ(PlayerState::DEATHMATCH, ps(0)->mMode);
    EXPECT_NE(ship(0)->mSpawnPointX, ship(1)->mSpawnPointX) << "a checkpoint takes one player";
    launchAll();

    // The kill is credited to the bolt's owner, so ship 1 gets the frag.
    osg::ref_ptr<TestEntity> bolt = new TestEntity;
    bolt->mOwner = ship(1);
    die(0, bolt.get());
    EXPECT_EQ(1, ps(1)->mTotalFrags);
    EXPECT_EQ(0, ps(0)->mTotalFrags);
    const float x = ship(0)->mSpawnPointX;
    // The respawn lands on one of the two checkpoints.
    EXPECT_TRUE(x == -300.0f || x == 300.0f);
    // The wait before fire lets the relaunch go through before the second death.
    runFor(3.1f);
    gGame->pressFire(0);
    // A ship killed by its own bolt loses a frag, to -1.
    bolt->mOwner = ship(0);
    die(0, bolt.get());
    EXPECT_EQ(-1, ps(0)->mTotalFrags);

    // Without spawn shapes left, a respawn keeps the point it had.
    gGame->mSpawnShapeIndices.clear();
    ship(1)->mSpawnPointX = 7.0f;
    die(1);
    EXPECT_FLOAT_EQ(7.0f, ship(1)->mSpawnPointX);
}

TEST_F(LevelFlowTest, NewLevelUnlockedOnlyWhenCompletingOpensOne)
{
    ASSERT_TRUE(start(1, false, 0));
    launch(0);
    gGame->exitLevel(0, "");
    EXPECT_TRUE(ps(0)->mLevelUnlockedShown);

    // The same level again: already completed, nothing new opens.
    bool dummy = false;
    // completeLevel's out flag goes into a dummy and is not checked.
    gGUI->completeLevel("l2.qvl", dummy);
    gGame->setLevelIndex(1);
    ASSERT_TRUE(gGame->startGame(false, false));
    launch(0);
    gGame->exitLevel(0, "");
    EXPECT_FALSE(ps(0)->mLevelUnlockedShown);
}
