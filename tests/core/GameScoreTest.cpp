// Scoring through the game: points for the ship that made them, the shared
// co-operative score, the floating texts, ships given and earned, tokens
// dropped beside walls, and what the cheats cost.
#include <cmath>

#include <gtest/gtest.h>

#include "core/CollisionTestSupport.h"
#include "player/Ownship.h"
#include "player/PlayerState.h"
#include "player/Token.h"

namespace
{
// Reaches the i-th player through mUberView; i is not checked against the number of views.
PlayerState* player(unsigned int i)
{
    return gGame->mUberView[i]->getPlayerState();
}

// `n` players in a game of that mode, every ship launched.
void startPlayers(unsigned int n, PlayerState::Mode mode)
{
    // Called again in the middle of a test to start over in another mode.
    collisionWorld(n);
    // Sets the game's deathmatch flag before any player is initialised.
    gGame->mDeathmatch = mode == PlayerState::DEATHMATCH;
    for (unsigned int i = 0; i < n; ++i)
    {
        player(i)->setIndex(static_cast<int>(i));
        player(i)->initGame(mode);
        player(i)->initLevel(0, "test.qvl", false);
        player(i)->launchShip();
    }
}

// Counts only direct children of the active group, each taken as an Entity.
unsigned int countOf(Asset::Id type)
{
    unsigned int n = 0;
    osg::Group* g = gGame->getActiveGroup();
    for (unsigned int i = 0; i < g->getNumChildren(); ++i)
    {
        if (static_cast<Entity*>(g->getChild(i))->getType() == type)
            ++n;
    }
    return n;
}

Token* lastToken()
{
    osg::Group* g = gGame->getActiveGroup();
    // Walks from the newest child back, so the most recently added token is found; the
    // post-decrement stops at 0 without unsigned wraparound.
    for (unsigned int i = g->getNumChildren(); i-- > 0;)
    {
        Entity* e = static_cast<Entity*>(g->getChild(i));
        if (e->getType() == Asset::TOKEN)
            return static_cast<Token*>(e);
    }
    return nullptr;
}
} // namespace

TEST(GameScore, ACoOperativeKillCountsForThePlayerAndForTheTeam)
{
    startPlayers(3, PlayerState::COOPERATIVE);
    // score returns the factor applied; in co-operative play the points go to the scorer and also
    // show up on player 0, not on player 1.
    EXPECT_EQ(1, gGame->score(100, gGame->mOwnship[2].get(), osg::Vec3f(), false));
    EXPECT_EQ(100, player(2)->mTotalScore);
    EXPECT_EQ(100, player(0)->mTotalScore);
    EXPECT_EQ(0, player(1)->mTotalScore);

    startPlayers(3, PlayerState::DEATHMATCH);
    // In deathmatch only the scorer's total changes.
    gGame->score(100, gGame->mOwnship[2].get(), osg::Vec3f(), false);
    EXPECT_EQ(100, player(2)->mTotalScore);
    EXPECT_EQ(0, player(0)->mTotalScore);
}

TEST(GameScore, OnlyAPlayersShipScores)
{
    startPlayers(1, PlayerState::SINGLE_PLAYER);
    // A non-ship entity used as the scorer.
    osg::ref_ptr<DamageSpy> turret = addSpy(Asset::CANNON, 0x10004000, osg::Vec3f(), osg::Vec3f(1, 1, 1));
    const unsigned int before = gGame->getActiveGroup()->getNumChildren();
    // A factor of 1 is still returned, but nobody scores and no text is added.
    EXPECT_EQ(1, gGame->score(100, turret.get(), osg::Vec3f(), true));
    EXPECT_EQ(0, gGame->score(100, nullptr, osg::Vec3f(), true));
    EXPECT_EQ(0, player(0)->mTotalScore);
    EXPECT_EQ(before, gGame->getActiveGroup()->getNumChildren()) << "no text without a scorer";
    // The ship of a slot beyond the players is no scorer either.
    EXPECT_EQ(1, gGame->score(100, gGame->mOwnship[1].get(), osg::Vec3f(), false));
}

TEST(GameScore, TheFactorTextsFloatUpOnlyForTwoToEight)
{
    startPlayers(1, PlayerState::SINGLE_PLAYER);
    // The true flag doubles the multiplier of 1, so 10 points become 20, shown as two floating
    // texts.
    EXPECT_EQ(2, gGame->score(10, gGame->mOwnship[0].get(), osg::Vec3f(1, 0, 2), true));
    EXPECT_EQ(2u, countOf(Asset::SCENETEXT)) << "\"2X\" and \"Brute force\"";
    EXPECT_EQ(20, player(0)->mTotalScore);

    player(0)->mMultiplier = 4;
    // Multiplier 4 doubled gives 8 and 80 points, and two more texts, since 8 is within 2..8.
    EXPECT_EQ(8, gGame->score(10, gGame->mOwnship[0].get(), osg::Vec3f(), true));
    EXPECT_EQ(4u, countOf(Asset::SCENETEXT));

    // A multiplier from a damaged saved game: the points count, no text.
    player(0)->mMultiplier = 9;
    // A factor of 9 is applied but is outside 2..8, so no text is added.
    EXPECT_EQ(9, gGame->score(10, gGame->mOwnship[0].get(), osg::Vec3f(), false));
    EXPECT_EQ(4u, countOf(Asset::SCENETEXT));
    EXPECT_EQ(20 + 80 + 90, player(0)->mTotalScore);

    // Losses are never multiplied and show no text.
    EXPECT_EQ(1, gGame->score(-50, gGame->mOwnship[0].get(), osg::Vec3f(), false));
    EXPECT_EQ(140, player(0)->mTotalScore);
}

TEST(GameScore, MultiplierAndCountdownGoToTheScorersPlayerOnly)
{
    startPlayers(2, PlayerState::COOPERATIVE);
    // Both calls change only the scorer's player, index 1.
    gGame->increaseScoreMultiplier(3000, gGame->mOwnship[1].get());
    gGame->decreaseTokenSpawnCountdown(300, gGame->mOwnship[1].get());
    EXPECT_EQ(3000, player(1)->mMultiplierPoints);
    // The countdown starts at 800, the value it is reset to after a spawn, so taking 300 leaves
    // 500.
    EXPECT_EQ(500, player(1)->mTokenCountdown);
    EXPECT_EQ(0, player(0)->mMultiplierPoints);
    osg::ref_ptr<DamageSpy> other = addSpy(Asset::FLYBOT, 0x10004000, osg::Vec3f(), osg::Vec3f(1, 1, 1));
    // A scorer that is not a player's ship, or no scorer at all, changes nothing.
    gGame->increaseScoreMultiplier(3000, other.get());
    gGame->increaseScoreMultiplier(3000, nullptr);
    EXPECT_EQ(3000, player(1)->mMultiplierPoints);
}

TEST(GameScore, ShipsAreGivenOnlyFromSpareOnesAndEarnedFromTheWaitList)
{
    startPlayers(3, PlayerState::COOPERATIVE);
    // Indices of players waiting for a ship, in order.
    gGame->mShipWaitList = {2, 1, 2, 0, 2};
    player(0)->setNumShips(0);
    // A player with no ships cannot give one; the wait list and the bonus stay as they were.
    EXPECT_FALSE(gGame->giveShip(0, 2));
    EXPECT_EQ(0, player(0)->mNumShips);
    EXPECT_EQ(0, player(0)->mBonus[PlayerState::RESURRECTION]);
    EXPECT_EQ(5u, gGame->mShipWaitList.size());

    player(1)->setNumShips(2);
    player(2)->gameOver(true);
    const int before = player(2)->mNumShips;
    // Player 1 goes from 2 ships to 1, earns a 5000 resurrection bonus, and player 2 rejoins with
    // one respawn tick left.
    EXPECT_TRUE(gGame->giveShip(1, 2));
    EXPECT_EQ(1, player(1)->mNumShips);
    EXPECT_EQ(5000, player(1)->mBonus[PlayerState::RESURRECTION]);
    EXPECT_EQ(before + 1, player(2)->mNumShips);
    EXPECT_TRUE(player(2)->mInGame);
    EXPECT_EQ(1, gGame->mRespawnCountdown[2]);
    // Every entry for player 2 is removed from the wait list, leaving {1, 0}.
    EXPECT_EQ((std::vector<int>{1, 0}), gGame->mShipWaitList);

    // Indices outside the players are refused and nothing changes.
    EXPECT_FALSE(gGame->giveShip(1, 7));
    EXPECT_FALSE(gGame->giveShip(9, 1));
    EXPECT_EQ(1, player(1)->mNumShips);
    // A slot without a player reports -100000000.
    EXPECT_EQ(-100000000, gGame->getScore(4));
    EXPECT_EQ(player(1)->mTotalScore, gGame->getScore(1));
}

TEST(GameScore, ATokenDroppedBesideAWallFliesAwayFromIt)
{
    startPlayers(1, PlayerState::SINGLE_PLAYER);
    std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Makes every listed token kind possible, so a spawn can happen.
    player(0)->setOptionalTokens(all);

    // Open space: the enemy's velocity is kept.
    player(0)->mTokenCountdown = 0;
    // With the countdown at 0 a token spawns at the position given, and the countdown goes back to
    // 800.
    gGame->maybeSpawnToken(gGame->mOwnship[0].get(), osg::Vec3f(0, 0, 0), osg::Vec3f(3, 0, 4));
    Token* open = lastToken();
    ASSERT_NE(nullptr, open);
    EXPECT_EQ(osg::Vec3f(3, 0, 4), open->mVel);
    EXPECT_EQ(osg::Vec3f(0, 0, 0), open->mPos);
    EXPECT_TRUE(open->isMovable());
    EXPECT_EQ(800, player(0)->mTokenCountdown);

    // A floor 5 below: straight up at 20.
    addTerrainBox(osg::Vec3f(100, 0, -10), osg::Vec3f(40, 40, 10));
    player(0)->mTokenCountdown = 0;
    gGame->maybeSpawnToken(gGame->mOwnship[0].get(), osg::Vec3f(100, 0, 0), osg::Vec3f(3, 0, 4));
    Token* up = lastToken();
    ASSERT_NE(up, open);
    EXPECT_NEAR(0.0f, up->mVel.x(), 1e-4f);
    // Beside the floor the enemy's velocity is replaced by one pointing straight up at 20.
    EXPECT_NEAR(20.0f, up->mVel.z(), 1e-4f);
    EXPECT_FLOAT_EQ(0.0f, up->mVel.y());

    // Nothing for a scorer that is no ship, or while the countdown runs.
    const unsigned int tokens = countOf(Asset::TOKEN);
    osg::ref_ptr<DamageSpy> turret = addSpy(Asset::CANNON, 0x10004000, osg::Vec3f(), osg::Vec3f(1, 1, 1));
    player(0)->mTokenCountdown = 0;
    // A turret scorer gets no token even with the countdown at 0.
    gGame->maybeSpawnToken(turret.get(), osg::Vec3f(), osg::Vec3f());
    player(0)->mTokenCountdown = 10;
    // A running countdown blocks the spawn.
    gGame->maybeSpawnToken(gGame->mOwnship[0].get(), osg::Vec3f(), osg::Vec3f());
    EXPECT_EQ(tokens, countOf(Asset::TOKEN));
}

TEST(GameScore, CheatsCostEveryPlayerDownToTheFloorAndCollisionsComeBackFree)
{
    startPlayers(2, PlayerState::COOPERATIVE);
    Ownship* ship = gGame->mOwnship[0].get();
    player(0)->mTotalScore = -9950000;
    player(1)->mTotalScore = 500000;
    // Each player pays 100000 per cheat, but no total goes below -10000000; ammo is filled to its
    // maximum, such as 600 thermite and 5 Tesla Razer.
    gGame->cheatFullAmmo();
    EXPECT_EQ(-10000000, player(0)->mTotalScore);
    EXPECT_EQ(400000, player(1)->mTotalScore);
    EXPECT_EQ(600, player(0)->mAmmo[PlayerState::THERMITE]);
    EXPECT_EQ(5, player(1)->mAmmo[PlayerState::TESLA_RAZER]);

    ship->mHealth = 10.0f;
    // Restores both ship health and player life to 100 at the same cost.
    gGame->cheatHealth();
    EXPECT_FLOAT_EQ(100.0f, ship->mHealth);
    EXPECT_FLOAT_EQ(100.0f, player(0)->mLife);
    EXPECT_EQ(300000, player(1)->mTotalScore);

    // Turning scenery collision off costs 100000; turning it back on is free.
    gGame->cheatCollide();
    EXPECT_FALSE(ship->mCollideWithScenery);
    EXPECT_EQ(200000, player(1)->mTotalScore);
    gGame->cheatCollide();
    EXPECT_TRUE(ship->mCollideWithScenery);
    EXPECT_EQ(200000, player(1)->mTotalScore);
    EXPECT_EQ(-10000000, player(0)->mTotalScore);
}
