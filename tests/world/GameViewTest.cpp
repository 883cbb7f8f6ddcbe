/*
 * Checks Game's split-screen layout, the viewport each view keeps, the four ship slots and the two
 * directional lights. computeLayout is called as a static function that fills a Viewport array,
 * while the other tests use a game from freshGame. LightState snapshots all light values, so a
 * test can tell whether calls changed the lights or restored them.
 */
#include "core/Game.h"

#include <gtest/gtest.h>

#include "player/Ownship.h"
#include "world/WorldTestSupport.h"

namespace
{
using V = Game::Viewport;

// The 1e-3 tolerance allows for thirds and halves of odd sizes, which give fractional edges such
// as 500.5.
void expectView(const V& got, float x, float y, float w, float h)
{
    EXPECT_NEAR(got.x, x, 1e-3f);
    EXPECT_NEAR(got.y, y, 1e-3f);
    EXPECT_NEAR(got.w, w, 1e-3f);
    EXPECT_NEAR(got.h, h, 1e-3f);
}

// Everything the light defaults decide.
struct LightState
{
    osg::Vec3f ambient, shadow, dir[2], colour[2];
    float flicker[2], amount[2], rate[2];
    int fade[2];

    // The remaining fade is included, so a pending fade also counts as a difference.
    explicit LightState(Game* g)
    {
        ambient = g->getAmbientLight();
        shadow = g->mShadowColor;
        for (int i = 0; i < 2; ++i)
        {
            g->getDirectionalLight(i, dir[i], colour[i]);
            flicker[i] = g->mDirLight[i].flickerFactor;
            amount[i] = g->mDirLight[i].flickerAmount;
            rate[i] = g->mDirLight[i].flickerRate;
            fade[i] = g->mDirLight[i].fadeRemaining;
        }
    }
    // Floats are compared exactly, so any write at all makes two snapshots differ.
    bool operator==(const LightState& o) const
    {
        for (int i = 0; i < 2; ++i)
        {
            if (dir[i] != o.dir[i] || colour[i] != o.colour[i] || flicker[i] != o.flicker[i] ||
                amount[i] != o.amount[i] || rate[i] != o.rate[i] || fade[i] != o.fade[i])
                return false;
        }
        return ambient == o.ambient && shadow == o.shadow;
    }
};
} // namespace

TEST(GameLayout, SplitScreenTable)
{
    V v[4];
    Game::computeLayout(1, 10, 20, 800, 600, v);
    expectView(v[0], 10, 20, 800, 600);

    // An area wider than tall gives two columns, and their widths are not rounded: 1001 / 2 =
    // 500.5.
    Game::computeLayout(2, 0, 0, 1001, 1000, v);
    expectView(v[0], 0, 0, 500.5f, 1000);
    expectView(v[1], 500.5f, 0, 500.5f, 1000);
    // A square is not wider than tall, so two rows stack, with player 0 on top at y = 500.
    Game::computeLayout(2, 0, 0, 1000, 1000, v);
    expectView(v[0], 0, 500, 1000, 500);
    expectView(v[1], 0, 0, 1000, 500);

    // Three columns from W >= 1.6875 H, with the game's own thirds.
    Game::computeLayout(3, 0, 0, 1920, 1080, v);
    expectView(v[0], 0, 0, 1920 * 0.333334f, 1080);
    expectView(v[1], 1920 * 0.333334f, 0, 1920 * 0.333334f, 1080);
    expectView(v[2], 1920 * 0.666667f, 0, 1920 * 0.333334f, 1080);
    // 1600 / 1000 = 1.6 is below 1.6875, so player 0 takes the left half and player 1 sits above
    // player 2 on the right.
    Game::computeLayout(3, 0, 0, 1600, 1000, v);
    expectView(v[0], 0, 0, 800, 1000);
    expectView(v[1], 800, 500, 800, 500);
    expectView(v[2], 800, 0, 800, 500);
    Game::computeLayout(3, 0, 0, 1000, 1000, v);
    expectView(v[0], 0, 500, 1000, 500);
    expectView(v[1], 0, 0, 500, 500);
    expectView(v[2], 500, 0, 500, 500);
    // A tall area gives three rows of a third each.
    Game::computeLayout(3, 0, 0, 500, 1000, v);
    expectView(v[0], 0, 1000 * 0.666667f, 500, 1000 * 0.333334f);
    expectView(v[2], 0, 0, 500, 1000 * 0.333334f);

    Game::computeLayout(4, 0, 0, 1000, 1000, v);
    expectView(v[0], 0, 500, 500, 500);
    expectView(v[1], 500, 500, 500, 500);
    expectView(v[2], 0, 0, 500, 500);
    expectView(v[3], 500, 0, 500, 500);
    Game::computeLayout(4, 0, 0, 2000, 1000, v);  // exactly W = 2H: still 2 by 2
    expectView(v[3], 1000, 0, 1000, 500);
    // Past W = 2H the views become four columns, so view 3 starts at 3 * 2001 / 4 = 1500.75.
    Game::computeLayout(4, 0, 0, 2001, 1000, v);
    expectView(v[3], 3 * 2001 / 4.0f, 0, 2001 / 4.0f, 1000);
    Game::computeLayout(4, 0, 0, 400, 1000, v);
    expectView(v[0], 0, 750, 400, 250);
    expectView(v[3], 0, 0, 400, 250);
}

TEST(GameLayout, ViewsBeyondThePlayerCountKeepTheirViewport)
{
    Game* game = freshGame(4);
    // Views 2 and 3 keep the 500-wide quadrants from this four-player call. After the drop to two
    // players, only views 0 and 1 are laid out again, 1600 / 2 = 800 wide.
    game->setViewport(0, 0, 1000, 1000);
    game->mNumPlayers = 2;
    game->setViewport(0, 0, 1600, 900);
    EXPECT_EQ(game->mUberView[0]->mViewport[2], 800.0f);
    EXPECT_EQ(game->mUberView[2]->mViewport[0], 0.0f);
    EXPECT_EQ(game->mUberView[2]->mViewport[2], 500.0f);
    EXPECT_EQ(game->mUberView[3]->mViewport[0], 500.0f);
    EXPECT_EQ(game->mViewportW, 1600.0f);
    EXPECT_FLOAT_EQ(game->mUberView[0]->mAspectRatio, 800.0f / 900.0f);
}

TEST(GameObject, ShipsExistForEverySlotButOnlyPlayersGetThem)
{
    Game* game = freshGame(2);
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(game->mOwnship[i].valid());
        EXPECT_EQ(game->mOwnship[i]->getIndex(), static_cast<unsigned>(i));
        EXPECT_EQ(game->mOwnship[i]->getPlayerState(), game->mUberView[i]->getPlayerState());
    }
    // All four slots hold ships, yet getOwnship returns nullptr for any index not below the player
    // count.
    EXPECT_NE(game->getOwnship(1), nullptr);
    EXPECT_EQ(game->getOwnship(2), nullptr);
    EXPECT_EQ(game->getOwnship(100), nullptr);
}

TEST(GameLights, LevelDataCannotReachLightsThatDoNotExist)
{
    Game* game = freshGame(1);
    const LightState before(game);
    // None of these indices is 0 or 1, so the setters must ignore them and the getter must leave
    // its (7, 7, 7) outputs alone.
    for (int i : {2, -1, 100, -100000})
    {
        game->setDirectionalLight(i, osg::Vec3f(0, 0, 1), osg::Vec3f(1, 0, 0), 0.5f, 2.0f);
        game->setDirectionalLightColor(i, osg::Vec3f(1, 0, 0), 100);
        game->setDirectionalLightFlicker(i, 0.5f, 2.0f);
        osg::Vec3f d(7, 7, 7), c(7, 7, 7);
        game->getDirectionalLight(i, d, c);
        EXPECT_EQ(d, osg::Vec3f(7, 7, 7));
    }
    EXPECT_TRUE(LightState(game) == before);
}

TEST(GameLights, ShadowColourAndDefaultsAfterAClear)
{
    Game* game = freshGame(1);
    const LightState defaults(game);
    EXPECT_EQ(defaults.ambient, osg::Vec3f(0.25f, 0.25f, 0.25f));
    EXPECT_EQ(defaults.colour[0], osg::Vec3f(0.25f, 0.25f, 0.2f));
    EXPECT_EQ(defaults.dir[1], osg::Vec3f(-1, -0.5f, -1));
    // The defaults scale -0.3 per channel: x = -0.3 * 0.65 = -0.195 and z = -0.3 * 0.7 = -0.21.
    EXPECT_NEAR(defaults.shadow.x(), -0.3f * 0.65f, 1e-6f);
    EXPECT_NEAR(defaults.shadow.z(), -0.3f * 0.7f, 1e-6f);

    game->setDirectionalLight(0, osg::Vec3f(0, 0, -1), osg::Vec3f(0, 0, 0), 0.0f, 1.0f);
    game->setDirectionalLight(1, osg::Vec3f(0, 0, -1), osg::Vec3f(0, 0, 0), 0.3f, 4.0f);
    game->setAmbientLight(osg::Vec3f(1, 1, 1));
    // With white ambient light and both light colours zero, every shadow channel is -0.3.
    EXPECT_EQ(game->mShadowColor, osg::Vec3f(-0.3f, -0.3f, -0.3f));
    // This fade is left pending, so the reset below must clear it too.
    game->setDirectionalLightColor(1, osg::Vec3f(1, 1, 1), 5000);
    game->update();
    // The views get the new direction too.
    EXPECT_EQ(game->mUberView[3]->mWsDirLightVec[0], osg::Vec3f(0, 0, -1));

    // clearLevel restores every light value and the views' copies of the directions.
    game->clearLevel();
    EXPECT_TRUE(LightState(game) == defaults);
    EXPECT_EQ(game->mUberView[3]->mWsDirLightVec[1], osg::Vec3f(-1, -0.5f, -1));
}
