// The player's road through a game: ships used and kept per kind of game,
// the level end with its bonuses, game over and the token pool.
#include <algorithm>

#include <gtest/gtest.h>

#include "core/Globals.h"
#include "player/PlayerState.h"

namespace
{
osg::ref_ptr<PlayerState> startedIn(PlayerState::Mode mode, int humans = 0)
{
    osg::ref_ptr<PlayerState> ps = new PlayerState;
    ps->initGame(mode);
    ps->initLevel(humans, "level.qvl", false);
    return ps;
}
} // namespace

// Modes are checked one at a time. In single player and cooperative the first launch spends one of
// the 3 starting ships, leaving 2; in deathmatch and tutorial all 3 remain. A second launch while
// a ship is already out succeeds without spending another.
TEST(PlayerStateGame, LaunchesUseShipsOnlyInSingleAndCooperativeGames)
{
    for (PlayerState::Mode mode :
         {PlayerState::SINGLE_PLAYER, PlayerState::COOPERATIVE, PlayerState::DEATHMATCH, PlayerState::TUTORIAL})
    {
        // Each failure is tagged with the numeric mode, so the failing iteration can be told
        // apart.
        SCOPED_TRACE(mode);
        osg::ref_ptr<PlayerState> ps = startedIn(mode);
        const bool usesShips = mode == PlayerState::SINGLE_PLAYER || mode == PlayerState::COOPERATIVE;
        ASSERT_TRUE(ps->launchShip());
        EXPECT_EQ(usesShips ? 2 : 3, ps->mNumShips);
        EXPECT_TRUE(ps->launchShip()) << "a ship already out flies on";
        EXPECT_EQ(usesShips ? 2 : 3, ps->mNumShips);
        ps->shipDestroyed(0, osg::Vec3f());
        // The ship is destroyed first and the count then forced to 0, so the failed launch shows
        // that no ship is left, and not that one is still out.
        ps->setNumShips(0);
        EXPECT_FALSE(ps->launchShip());
        EXPECT_FALSE(ps->mShipLaunched);
    }
}

TEST(PlayerStateGame, TheLevelEndAddsTheBonusesThatApply)
{
    // The level is started with 4 humans so that rescuing all 4 qualifies for the 800-point savior
    // bonus.
    osg::ref_ptr<PlayerState> ps = startedIn(PlayerState::SINGLE_PLAYER, 4);
    ps->launchShip();
    ps->mNumRescued = 4;
    int bonus = -1;
    // With all 4 rescued and no ship lost, the bonus is 800 + 1000 + 1000 = 2800. It goes to both
    // the level and total score, and the player leaves the level.
    ps->levelComplete(true, bonus);
    // Ultimate Savior 800, Navigator and Moving Target 1000 each.
    EXPECT_EQ(2800, bonus);
    EXPECT_EQ(2800, ps->mLevelScore);
    EXPECT_EQ(2800, ps->mTotalScore);
    EXPECT_FALSE(ps->mInLevel);

    // A ship lost after a rescue turns the savior into a humanitarian; two
    // lost ships earn pity.
    ps->initLevel(4, "level.qvl", false);
    ps->launchShip();
    ps->mNumRescued = 1;
    ps->shipDestroyed(0, osg::Vec3f());
    ps->shipDestroyed(0, osg::Vec3f());
    // The count is raised back to 4 after the two losses, and the Navigator and Moving Target
    // entries are cleared. That leaves only the humanitarian 400 and pity 500, so 900 is expected.
    ps->mNumRescued = 4;
    ps->mBonus[PlayerState::NAVIGATOR] = ps->mBonus[PlayerState::MOVING_TARGET] = 0;
    ps->levelComplete(true, bonus);
    EXPECT_EQ(400 + 500, bonus);
}

// Three separate paths must each give a zero bonus: bonuses switched off, a deathmatch game, and a
// player put out of the game by gameOver(false).
TEST(PlayerStateGame, NoBonusesWhenSwitchedOffInDeathmatchOrOutOfTheGame)
{
    osg::ref_ptr<PlayerState> off = startedIn(PlayerState::COOPERATIVE);
    off->mBonusesOn = false;
    int bonus = -1;
    off->levelComplete(true, bonus);
    EXPECT_EQ(0, bonus);
    EXPECT_EQ(0, off->mTotalScore);

    osg::ref_ptr<PlayerState> dm = startedIn(PlayerState::DEATHMATCH);
    dm->levelComplete(true, bonus);
    EXPECT_EQ(0, bonus);

    osg::ref_ptr<PlayerState> out = startedIn(PlayerState::SINGLE_PLAYER);
    out->gameOver(false);
    out->levelComplete(true, bonus);
    EXPECT_EQ(0, bonus);
    EXPECT_TRUE(out->mInLevel) << "a player out of the game does not finish the level";
    // Once out of the game, the player gets no press-fire delay when everyone finishes. A later
    // addShip brings the player back into the game.
    out->levelCompleteByAllPlayers(true, true);
    EXPECT_EQ(0, out->mPressFireDelay);
    out->addShip();
    EXPECT_TRUE(out->mInGame);
}

TEST(PlayerStateGame, ThePromptComesTwoSecondsAfterTheLevelEnd)
{
    osg::ref_ptr<PlayerState> ps = startedIn(PlayerState::SINGLE_PLAYER);
    ps->levelCompleteByAllPlayers(true, true);
    EXPECT_TRUE(ps->mLevelUnlockedShown);
    // Both the seconds and the milliseconds globals are set, so the two frame times agree at 16
    // ms.
    gFrameTime = 0.016f;
    gFrameTime_ms = 16;
    int frames = 0;
    // At 16 ms a frame, the delay drops below 1 after 2000 / 16 = 125 frames. The 1000-frame cap
    // stops a delay that never falls from hanging the test.
    while (ps->mPressFireDelay >= 1 && frames < 1000)
    {
        ps->update();
        ++frames;
    }
    EXPECT_EQ(125, frames);
}

TEST(PlayerStateGame, TheTokenPoolIsWeightedAndPaddedToSixty)
{
    osg::ref_ptr<PlayerState> ps = new PlayerState;
    std::vector<int> none;
    // With no optional kinds, the pool is 60 entries, all -1.
    ps->setOptionalTokens(none);
    EXPECT_EQ(60u, ps->mOptionalTokens.size());
    EXPECT_EQ(60, std::count(ps->mOptionalTokens.begin(), ps->mOptionalTokens.end(), -1));

    std::vector<int> some = {4, 99, 7, -3};
    // Only kinds 4 and 7 are counted here: 4 appears nine times and 7 four times among the 60
    // entries.
    ps->setOptionalTokens(some);
    EXPECT_EQ(60u, ps->mOptionalTokens.size());
    EXPECT_EQ(9, std::count(ps->mOptionalTokens.begin(), ps->mOptionalTokens.end(), 4));
    EXPECT_EQ(4, std::count(ps->mOptionalTokens.begin(), ps->mOptionalTokens.end(), 7));

    std::vector<int> all;
    for (int k = 0; k <= 12; ++k)
        all.push_back(k);
    // All 13 kinds, 0 through 12, weigh 133 entries in total. That is past 60, so no -1 padding is
    // added.
    ps->setOptionalTokens(all);
    EXPECT_EQ(133u, ps->mOptionalTokens.size());
    EXPECT_EQ(0, std::count(ps->mOptionalTokens.begin(), ps->mOptionalTokens.end(), -1));
}
