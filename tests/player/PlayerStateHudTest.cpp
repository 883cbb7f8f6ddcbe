// The player's HUD: camera extents and layout, bar values and sweeps, the
// rolling score, the multiplier texts and their animation, per-mode
// elements, and the texts of the level end and game over.
#include <cmath>

#include <gtest/gtest.h>

#include "player/EnergyBar.h"
#include "player/PlayerState.h"
#include "player/PlayerTestSupport.h"

namespace
{
// ensureAsset runs first, then the index is set before initGame and initLevel. Each test gets a
// player inside a level with no humans and no ship launched.
osg::ref_ptr<PlayerState> hud(PlayerState::Mode mode = PlayerState::SINGLE_PLAYER, int index = 0)
{
    ensureAsset();
    osg::ref_ptr<PlayerState> ps = new PlayerState;
    ps->setIndex(index);
    ps->initGame(mode);
    ps->initLevel(0, "level.qvl", false);
    return ps;
}

std::string text(const osg::ref_ptr<osgText::Text>& t)
{
    // The osgText string is read back as UTF-8 so it compares directly with std::string literals.
    return t->getText().createUTF8EncodedString();
}

void frames(PlayerState* ps, int n, float dt = 1.0f / 60.0f)
{
    // The frame time is set once, and then n updates run at that step; the default is 1/60 s.
    setFrameTime(dt);
    for (int i = 0; i < n; ++i)
        ps->update();
}

bool shown(const osg::Node* n)
{
    // The tests treat a zero node mask as hidden and any other mask as shown.
    return n->getNodeMask() != 0;
}
} // namespace

TEST(PlayerHud, ExtentsFollowTheViewportsShorterSide)
{
    osg::ref_ptr<PlayerState> ps = hud();
    // The arguments are the x then y bounds of the viewport. A 1600x800 view gives aspect 2, so
    // the shorter side spans -1..1 and the longer side -2..2.
    ps->setDimensions(0, 1600, 0, 800);
    EXPECT_FLOAT_EQ(2.0f, ps->mAspect);
    EXPECT_FLOAT_EQ(-2.0f, ps->mExtents[0]);
    EXPECT_FLOAT_EQ(2.0f, ps->mExtents[1]);
    EXPECT_FLOAT_EQ(-1.0f, ps->mExtents[2]);
    EXPECT_FLOAT_EQ(1.0f, ps->mExtents[3]);
    EXPECT_EQ(1600, ps->getViewport()->width());

    // A view 500 wide and 1000 tall has aspect 0.5. Here x keeps -1..1 and y grows to -2..2.
    ps->setDimensions(100, 600, 0, 1000);
    EXPECT_FLOAT_EQ(-1.0f, ps->mExtents[0]);
    EXPECT_FLOAT_EQ(2.0f, ps->mExtents[3]);
    EXPECT_EQ(100, ps->getViewport()->x());
    // The plane y = 0, 10 in front of the eye, shows exactly the extents.
    double l, r, b, t, n, f;
    // The near plane at 0.1 is a hundredth of the distance 10, so the extents scale by 0.01: left
    // -1 becomes -0.01 and top 2 becomes 0.02.
    ps->getProjectionMatrixAsFrustum(l, r, b, t, n, f);
    EXPECT_NEAR(-0.01, l, 1e-7);
    EXPECT_NEAR(0.02, t, 1e-7);
    EXPECT_NEAR(0.1, n, 1e-7);

    // A view of no height keeps its last layout.
    ps->setDimensions(0, 800, 300, 300);
    // The aspect stays at the 0.5 of the previous 500x1000 view instead of dividing 800 by a zero
    // height, and the extents stay finite.
    EXPECT_FLOAT_EQ(0.5f, ps->mAspect);
    EXPECT_TRUE(std::isfinite(ps->mExtents[3]));
}

TEST(PlayerHud, TheHudSettingPullsASinglePlayersColumnsTogether)
{
    osg::ref_ptr<PlayerState> solo = hud();
    // The HUD position is static and shared by every player. It is reset to 0 below so later tests
    // do not inherit the inset.
    PlayerState::setHUDPosition(300);
    // At 300 a lone player's multiplier moves in from x 1.8 to -0.2, and the score text sits at
    // 0.04.
    solo->setDimensions(0, 1600, 0, 800);
    EXPECT_NEAR(-0.2f, solo->mMultiplierPos.x(), 1e-5f) << "R' = 0";
    EXPECT_NEAR(0.04f, solo->mScoreText->getPosition().x(), 1e-5f) << "L' = 0";

    osg::ref_ptr<PlayerState> team = hud(PlayerState::COOPERATIVE);
    team->setDimensions(0, 1600, 0, 800);
    EXPECT_NEAR(1.8f, team->mMultiplierPos.x(), 1e-5f) << "no inset with more players";
    PlayerState::setHUDPosition(0);
    // After the setting changes, setupPositions must be called again for an existing player to
    // pick up the new layout.
    solo->setupPositions();
    EXPECT_NEAR(1.8f, solo->mMultiplierPos.x(), 1e-5f);
}

TEST(PlayerHud, PerModeElementsAndTheShipRow)
{
    osg::ref_ptr<PlayerState> first = hud(PlayerState::COOPERATIVE, 0);
    osg::ref_ptr<PlayerState> second = hud(PlayerState::COOPERATIVE, 1);
    // In cooperative play, player 1's score text is placed above the top extent, out of view,
    // while player 0's stays inside it.
    EXPECT_LT(first->mScoreText->getPosition().z(), first->mExtents[3]);
    EXPECT_GT(second->mScoreText->getPosition().z(), second->mExtents[3]) << "the team's score is player 1's";
    EXPECT_FALSE(shown(first->mFragsGeode.get()));
    // The ship row has one child per spare ship: 3 at the start, 2 after a launch, 4 after two
    // gifts. It is capped at 20 children however large the count gets.
    EXPECT_EQ(3u, first->mShipRow->getNumChildren());
    EXPECT_TRUE(shown(first->mShipRow.get()));
    first->launchShip();
    EXPECT_EQ(2u, first->mShipRow->getNumChildren());
    first->addShip();
    first->addShip();
    EXPECT_EQ(4u, first->mShipRow->getNumChildren());
    first->setNumShips(1000000);
    EXPECT_EQ(20u, first->mShipRow->getNumChildren()) << "a damaged save cannot flood the row";

    osg::ref_ptr<PlayerState> dm = hud(PlayerState::DEATHMATCH, 2);
    EXPECT_TRUE(shown(dm->mFragsGeode.get()));
    EXPECT_FALSE(shown(dm->mShipRow.get()));
    // Frags add up with their signs, 1 - 1 + 1 = 1. The text has two spaces before the count.
    dm->frag(1);
    dm->frag(-1);
    dm->frag(1);
    EXPECT_EQ("Frags  1", text(dm->mFragsText));
}

TEST(PlayerHud, BarValuesShowWholeUnitsButNeverZeroWhileAnythingIsLeft)
{
    osg::ref_ptr<PlayerState> ps = hud();
    // Values are truncated to whole units, so 56.9 shows 56. Any positive amount below 1 still
    // shows 1, so 0.4 reads 1 and only exactly 0 reads 0.
    const std::pair<float, const char*> cases[] = {{0.4f, "1"}, {0.0f, "0"}, {56.9f, "56"}, {100.0f, "100"}};
    for (const auto& c : cases)
    {
        ps->setLife(c.first);
        ps->setShield(c.first);
        frames(ps.get(), 1);
        EXPECT_EQ(c.second, text(ps->mLifeText)) << c.first;
        EXPECT_EQ(c.second, text(ps->mShieldText)) << c.first;
    }
    // Writing mLife directly skips setLife, yet the shown text still stops at 100.
    ps->mLife = 150.0f;
    frames(ps.get(), 1);
    EXPECT_EQ("100", text(ps->mLifeText));
    // setLife stores NaN as 0.
    ps->setLife(std::nanf(""));
    EXPECT_FLOAT_EQ(0.0f, ps->mLife);
}

TEST(PlayerHud, TheRedSweepRunsOnlyOverANearlyEmptyBar)
{
    // The frame time must be set before the bar updates, because the sweep falls by 1 per second:
    // 0.1 per 0.1 s frame.
    setFrameTime(0.1f);
    osg::ref_ptr<EnergyBar> bar = new EnergyBar;
    // 0.3 lies above the low mark and 0.2 below it, so the sweep only starts running at 0.2.
    bar->mValue = 0.3f;
    bar->update();
    EXPECT_FLOAT_EQ(1.4f, bar->mSweep) << "restarts while above the low mark";
    for (float h : bar->mHighlight)
        EXPECT_FLOAT_EQ(1.0f, h);

    bar->mValue = 0.2f;
    bar->update();
    EXPECT_FLOAT_EQ(1.3f, bar->mSweep);
    for (int i = 0; i < 8; ++i)
        bar->update();
    EXPECT_NEAR(0.5f, bar->mSweep, 1e-5f);
    EXPECT_NEAR(0.25f, bar->mHighlight[0], 1e-5f);
    EXPECT_NEAR(0.5f, bar->mHighlight[1], 1e-5f);
    EXPECT_NEAR(0.75f, bar->mHighlight[2], 1e-5f);
    for (int i = 0; i < 4; ++i)
        bar->update();
    EXPECT_NEAR(0.2f, bar->mHighlight[0], 1e-5f) << "never below the value";
    for (int i = 0; i < 2; ++i)
        bar->update();
    EXPECT_FLOAT_EQ(1.4f, bar->mSweep) << "past the value it starts again";
}

TEST(PlayerHud, TheScoreRollsUpInSevenths)
{
    osg::ref_ptr<PlayerState> ps = hud();
    ps->launchShip();
    int factor;
    // Each step of the shown score covers a seventh of the remaining gap. From 0, the first step
    // is 7000 / 7 = 1000.
    ps->score(7000, false, factor);
    frames(ps.get(), 1, 0.01f);
    EXPECT_EQ(1000, ps->mShownScore);
    EXPECT_EQ("1,000", text(ps->mScoreText));
    frames(ps.get(), 5, 0.01f);
    EXPECT_EQ(1000, ps->mShownScore) << "the next step comes 0.067 s later";
    // The seventh 10 ms frame passes the 0.067 s step time. The score adds 6000 / 7 = 857, giving
    // 1857.
    frames(ps.get(), 1, 0.01f);
    EXPECT_EQ(1857, ps->mShownScore);
    frames(ps.get(), 200, 0.05f);
    EXPECT_EQ(7000, ps->mShownScore);
    EXPECT_EQ("7,000", text(ps->mScoreText));
    // A gap of 3 is under a seventh of a point, but a step still moves the shown score by at least
    // 1, to 6999.
    ps->score(-3, false, factor);
    frames(ps.get(), 1, 0.067f);
    EXPECT_EQ(6999, ps->mShownScore) << "at least one point a step";
}

TEST(PlayerHud, TheMultiplierBeingApproachedOrLost)
{
    osg::ref_ptr<PlayerState> ps = hud();
    ps->launchShip();
    frames(ps.get(), 1);
    EXPECT_FALSE(shown(ps->mNextNode.get())) << "1X with no points";
    EXPECT_FALSE(shown(ps->mMultiplierNode.get()));

    // At 1X, 2500 points is half of the 5000 that reach 2X. The next text shows "2X" with top
    // alpha 0.25 and bottom alpha 0, placed 0.05 below the multiplier position.
    ps->increaseScoreMultiplier(2500);
    frames(ps.get(), 1);
    EXPECT_TRUE(shown(ps->mNextNode.get()));
    EXPECT_EQ("2X", text(ps->mNextText));
    EXPECT_NEAR(0.25f, ps->mNextText->getColorGradientTopLeft().a(), 1e-3f);
    EXPECT_NEAR(0.0f, ps->mNextText->getColorGradientBottomLeft().a(), 1e-3f);
    EXPECT_NEAR(ps->mMultiplierPos.z() - 0.05f, ps->mNextNode->getMatrix().getTrans().z(), 1e-3f);

    // 6500 points reach 2X and point toward 3X, shown with full green.
    ps->increaseScoreMultiplier(4000);
    frames(ps.get(), 1);
    EXPECT_TRUE(shown(ps->mMultiplierNode.get()));
    EXPECT_EQ("2X", text(ps->mMultiplierText));
    EXPECT_EQ("3X", text(ps->mNextText)) << "6500 at 2X approaches 3X";
    EXPECT_FLOAT_EQ(1.0f, ps->mNextText->getColorGradientTopLeft().g());

    // At 2X, 2000 points is below the 5000 that hold 2X, so the next text turns red, reads "1X",
    // and has bottom alpha about 0.36.
    ps->mMultiplierPoints = 2000;
    frames(ps.get(), 1);
    EXPECT_EQ("1X", text(ps->mNextText)) << "below 5000 at 2X it is losing ground";
    EXPECT_FLOAT_EQ(1.0f, ps->mNextText->getColorGradientBottomLeft().r());
    EXPECT_NEAR(0.6f * 0.6f, ps->mNextText->getColorGradientBottomLeft().a(), 0.01f);

    // At 4X with the 15000 cap there is nothing further to approach, so the next text is hidden.
    ps->mMultiplier = 4;
    ps->mMultiplierPoints = 15000;
    frames(ps.get(), 1);
    EXPECT_FALSE(shown(ps->mNextNode.get()));
    EXPECT_EQ("4X", text(ps->mMultiplierText));

    // A multiplier from a damaged file shows nothing.
    ps->mMultiplier = 7;
    frames(ps.get(), 1);
    EXPECT_FALSE(shown(ps->mMultiplierNode.get()));
    EXPECT_FALSE(shown(ps->mNextNode.get()));
}

TEST(PlayerHud, AChangeGrowsOrSpinsAwayForOneSecond)
{
    osg::ref_ptr<PlayerState> ps = hud();
    ps->launchShip();
    ps->increaseScoreMultiplier(5000);
    // Thirty frames is half of the one-second change. "2X" is then at about half of 0.7 alpha and
    // has grown to about 1.5 scale. After 31 more frames it is hidden.
    frames(ps.get(), 30);
    EXPECT_TRUE(shown(ps->mChangeNode.get()));
    EXPECT_EQ("2X", text(ps->mChangeText));
    EXPECT_NEAR(0.7f * 0.5f, ps->mChangeText->getColorGradientTopLeft().a(), 0.02f);
    EXPECT_NEAR(1.5f, ps->mChangeNode->getMatrix().getScale().x(), 0.02f);
    frames(ps.get(), 31);
    EXPECT_FALSE(shown(ps->mChangeNode.get()));

    // With the delay already spent, one frame drains the 10 points and drops the multiplier to 1X.
    // The lost "2X" is shown with red 0.3 until 60 frames have passed.
    ps->mMultiplierDelay = 0.0f;
    ps->mMultiplierPoints = 10;
    frames(ps.get(), 1);
    EXPECT_EQ(1, ps->mMultiplier);
    EXPECT_TRUE(shown(ps->mChangeNode.get()));
    EXPECT_EQ("2X", text(ps->mChangeText)) << "the lost multiplier falls away";
    EXPECT_NEAR(0.3f, ps->mChangeText->getColorGradientTopLeft().r(), 1e-3f);
    frames(ps.get(), 60);
    EXPECT_FALSE(shown(ps->mChangeNode.get()));
}

TEST(PlayerLevelEnd, HeadlinesStatisticsAndThePrompt)
{
    SoundLog sounds;
    // Only one sound name is registered, and four plays are expected: as many as the bonus columns
    // change.
    sounds.know({"tutorial_info"});
    osg::ref_ptr<PlayerState> ps = hud(PlayerState::SINGLE_PLAYER);
    ps->launchShip();
    // 65.25 s formats as "1:05.250" and 100 s as "1:40.000".
    ps->mLevelTime = 65.25;
    ps->mGameTime = 100.0;
    int bonus = 0;
    ps->levelComplete(true, bonus);
    EXPECT_EQ(2000, bonus) << "Navigator and Moving Target";
    EXPECT_TRUE(shown(ps->mLevelCompleteText.get()));
    EXPECT_TRUE(shown(ps->mStatisticsGeode.get()));
    EXPECT_EQ("Score this level  2,000", text(ps->mScoreLine));
    EXPECT_EQ("", text(ps->mFragsLine));
    EXPECT_FALSE(shown(ps->mPressFireText.get()));
    EXPECT_EQ("Press fire to continue . . .", text(ps->mPressFireText));

    // Two bonuses: the columns change four times, 200 ms apart.
    std::vector<std::string> values;
    // 60 frames of 20 ms cover 1.2 s, long enough for four column changes 200 ms apart after the
    // blank start.
    for (int i = 0; i < 60; ++i)
    {
        frames(ps.get(), 1, 0.02f);
        if (values.empty() || values.back() != text(ps->mBonusValues))
            values.push_back(text(ps->mBonusValues));
    }
    EXPECT_EQ(5u, values.size()) << "nothing, the heading, each bonus, then the total";
    EXPECT_EQ("\n1000\n1000\n2000", values.back());
    EXPECT_EQ("Bonus\nNavigator\nMoving Target\nTotal", text(ps->mBonusNames));
    EXPECT_EQ(4u, sounds.played().size());
    EXPECT_EQ("Level time  1:05.250", text(ps->mLevelTimeLine));
    EXPECT_EQ("Game time  1:40.000", text(ps->mGameTimeLine));

    ps->levelCompleteByAllPlayers(true, true);
    EXPECT_TRUE(shown(ps->mNewLevelText.get()));
    // The prompt comes 2 s after everyone finishes: at 99 frames (1.98 s) it is still hidden, and
    // two frames later (2.02 s) it is shown.
    frames(ps.get(), 99, 0.02f);
    EXPECT_FALSE(shown(ps->mPressFireText.get()));
    frames(ps.get(), 2, 0.02f);
    EXPECT_TRUE(shown(ps->mPressFireText.get()));

    // waitToLaunchShip replaces the prompt text and hides every level-end element.
    ps->waitToLaunchShip();
    EXPECT_EQ("Press fire to launch . . .", text(ps->mPressFireText));
    EXPECT_FALSE(shown(ps->mLevelCompleteText.get()));
    EXPECT_FALSE(shown(ps->mStatisticsGeode.get()));
    EXPECT_FALSE(shown(ps->mBonusGeode.get()));
    EXPECT_FALSE(shown(ps->mNewLevelText.get()));
}

TEST(PlayerLevelEnd, DeathmatchTutorialAndTheLastLevel)
{
    osg::ref_ptr<PlayerState> dm = hud(PlayerState::DEATHMATCH);
    dm->launchShip();
    dm->frag(3);
    int bonus = -1;
    // Deathmatch gives no bonus, and the statistics show frags instead of a score. The bonus
    // columns stay hidden even after 30 frames.
    dm->levelComplete(true, bonus);
    EXPECT_EQ(0, bonus);
    EXPECT_EQ("Frags this level  3", text(dm->mFragsLine));
    frames(dm.get(), 30);
    EXPECT_FALSE(shown(dm->mBonusGeode.get()));

    osg::ref_ptr<PlayerState> tut = hud(PlayerState::TUTORIAL);
    tut->launchShip();
    // In the tutorial, passing false shows the tutorial-complete text without statistics. That
    // text then survives waitToLaunchShip.
    tut->levelComplete(false, bonus);
    EXPECT_TRUE(shown(tut->mTutorialCompleteText.get()));
    EXPECT_FALSE(shown(tut->mStatisticsGeode.get()));
    EXPECT_EQ(0, bonus);
    tut->waitToLaunchShip();
    EXPECT_TRUE(shown(tut->mTutorialCompleteText.get())) << "only a new game hides it";

    osg::ref_ptr<PlayerState> last = hud(PlayerState::SINGLE_PLAYER);
    last->launchShip();
    // In single player, passing false puts "TO BE CONTINUED" in the game-over text and shortens
    // the prompt.
    last->levelComplete(false, bonus);
    EXPECT_EQ("TO BE CONTINUED", text(last->mGameOverText));
    EXPECT_TRUE(shown(last->mGameOverText.get()));
    EXPECT_EQ("Press fire . . .", text(last->mPressFireText));
}

TEST(PlayerLevelEnd, GameOverWithAndWithoutTheHintAndAGiftBringsThePlayerBack)
{
    osg::ref_ptr<PlayerState> ps = hud(PlayerState::COOPERATIVE);
    // Passing true adds the cooperative hint under "GAME OVER".
    ps->gameOver(true);
    EXPECT_FALSE(ps->mInGame);
    EXPECT_EQ("GAME OVER", text(ps->mGameOverText));
    EXPECT_TRUE(shown(ps->mGameOverText.get()));
    EXPECT_TRUE(shown(ps->mCoopHintText.get()));
    ps->waitToLaunchShip();
    EXPECT_FALSE(shown(ps->mPressFireText.get())) << "no prompt for a player out of the game";
    // addShip puts the player back in the game and hides both texts. A later gameOver(false)
    // leaves the hint hidden.
    ps->addShip();
    EXPECT_TRUE(ps->mInGame);
    EXPECT_FALSE(shown(ps->mGameOverText.get()));
    EXPECT_FALSE(shown(ps->mCoopHintText.get()));
    ps->gameOver(false);
    EXPECT_FALSE(shown(ps->mCoopHintText.get()));
}
