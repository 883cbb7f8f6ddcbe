// A player's rules: score with its factor, the multiplier's rise, drain and
// fall, token drops, ammunition and the choice of weapons, power-ups.
#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include "player/PlayerState.h"
#include "player/PlayerTestSupport.h"

namespace
{
// Like the HUD helper, but a ship is also launched, since multiplier gains, drains and power-up
// timers are tested here while a ship flies in the level.
osg::ref_ptr<PlayerState> flying(PlayerState::Mode mode = PlayerState::SINGLE_PLAYER)
{
    ensureAsset();
    osg::ref_ptr<PlayerState> ps = new PlayerState;
    ps->initGame(mode);
    ps->initLevel(0, "level.qvl", false);
    ps->launchShip();
    return ps;
}

// These names are registered with the sound log, so each test can compare the exact ordered
// sequence of plays.
const std::vector<std::string> kRuleSounds = {
    "score_multiplier_up_2",   "score_multiplier_up_3",   "score_multiplier_up_4",
    "score_multiplier_down_1", "score_multiplier_down_2", "score_multiplier_down_3",
    "change_weapon",           "weapon_empty",            "earn_weapon",
    "info_ionbolt",            "info_thermite",           "info_slug",
    "info_missile"};

// Runs frames of 1/60 s (16 ms) for about `seconds`.
void run(PlayerState* ps, float seconds)
{
    setFrameTime(1.0f / 60.0f);
    // The milliseconds global is set to a whole 16 ms, while the seconds global is 1/60 s.
    gFrameTime_ms = 16;
    // The frame count is rounded to the nearest whole frame: 2.35 s gives int(141.5) = 141 frames.
    for (int n = static_cast<int>(seconds * 60.0f + 0.5f); n > 0; --n)
        ps->update();
}
} // namespace

TEST(PlayerScore, TheFactorMultipliesGainsOnlyAndNothingCountsOutOfTheGame)
{
    osg::ref_ptr<PlayerState> ps = flying();
    // Gains are multiplied: 100 at 3X returns 300 with factor 3. A loss keeps factor 1, and with
    // the flag set it doubles to -200 with factor 2.
    ps->mMultiplier = 3;
    int factor = 0;
    EXPECT_EQ(300, ps->score(100, false, factor));
    EXPECT_EQ(3, factor);
    EXPECT_EQ(-100, ps->score(-100, false, factor));
    EXPECT_EQ(1, factor);
    EXPECT_EQ(-200, ps->score(-100, true, factor));
    EXPECT_EQ(2, factor);
    // The three results sum to 300 - 100 - 200 = 0, so both scores stay at 0. Scoring also opens a
    // 2 s window.
    EXPECT_EQ(0, ps->mTotalScore);
    EXPECT_EQ(0, ps->mLevelScore);
    EXPECT_FLOAT_EQ(2.0f, ps->mScoreWindow);

    ps->gameOver(false);
    // Once out of the game, scoring returns 0 and factor 1.
    EXPECT_EQ(0, ps->score(100, true, factor));
    EXPECT_EQ(1, factor);
    EXPECT_EQ(0, ps->mTotalScore);

    // A multiplier from a damaged file cannot overflow the score.
    osg::ref_ptr<PlayerState> wild = flying();
    // 2e9 × 1000 would overflow an int; the total saturates at 2147483647 instead.
    wild->mMultiplier = 2000000000;
    wild->score(1000, true, factor);
    EXPECT_EQ(2147483647, wild->mTotalScore);
}

TEST(PlayerMultiplier, OneLargeGainClimbsSeveralStepsEachWithItsSound)
{
    SoundLog sounds;
    sounds.know(kRuleSounds);
    osg::ref_ptr<PlayerState> ps = flying();
    // 12000 points at 1X pass 5000 and 10000, so the multiplier climbs twice, playing up_2 then
    // up_3 in that order. The drain delay is 1X's 2.4 s.
    ps->increaseScoreMultiplier(12000);
    EXPECT_EQ(3, ps->mMultiplier);
    EXPECT_EQ((std::vector<std::string>{"score_multiplier_up_2", "score_multiplier_up_3"}), sounds.played());
    EXPECT_FLOAT_EQ(2.4f, ps->mMultiplierDelay) << "the delay of the multiplier the gain found";
    // 12000 + 9000 = 21000 is cut to 15000, reaching 4X. The delay is 1.2 s, the value for 3X, the
    // multiplier the gain started from.
    ps->increaseScoreMultiplier(9000);
    EXPECT_EQ(4, ps->mMultiplier);
    EXPECT_EQ(15000, ps->mMultiplierPoints) << "cut at 15000";
    EXPECT_FLOAT_EQ(1.2f, ps->mMultiplierDelay);

    // Nothing is gained without a ship in the level.
    osg::ref_ptr<PlayerState> landed = flying();
    // With the player marked out of the level, the gain is ignored entirely.
    landed->mInLevel = false;
    landed->increaseScoreMultiplier(6000);
    EXPECT_EQ(0, landed->mMultiplierPoints);
    EXPECT_EQ(1, landed->mMultiplier);
}

TEST(PlayerMultiplier, FallsComeLaterThanRises)
{
    SoundLog sounds;
    sounds.know(kRuleSounds);
    osg::ref_ptr<PlayerState> ps = flying();
    ps->increaseScoreMultiplier(15000);
    sounds.clear();
    ASSERT_EQ(4, ps->mMultiplier);

    // The gain came at 1X, so the drain waits 2.4 s, then takes a
    // millisecond per millisecond.
    run(ps.get(), 2.35f);
    EXPECT_EQ(15000, ps->mMultiplierPoints);
    run(ps.get(), 1.0f);
    EXPECT_LT(ps->mMultiplierPoints, 15000);
    EXPECT_EQ(4, ps->mMultiplier) << "4X holds down to 10000";
    // Single updates stop exactly at 10000, where 4X falls to 3X with a single down_3 sound.
    while (ps->mMultiplierPoints > 10000)
        ps->update();
    EXPECT_EQ(3, ps->mMultiplier);
    EXPECT_EQ((std::vector<std::string>{"score_multiplier_down_3"}), sounds.played());

    ps->mMultiplier = 2;
    // Setting the points directly does not restart the spent delay. The drain is therefore
    // immediate: 48 ms leaves 52 of the 100 points, and another 192 ms reaches 0 and 1X.
    ps->mMultiplierPoints = 100;
    run(ps.get(), 0.05f);
    EXPECT_EQ(2, ps->mMultiplier) << "2X holds until 0";
    run(ps.get(), 0.2f);
    EXPECT_EQ(1, ps->mMultiplier);
    EXPECT_EQ(0, ps->mMultiplierPoints);

    // No drain while no ship flies; a lost ship resets silently.
    ps->increaseScoreMultiplier(6000);
    // With no ship flying, 5 s pass without any drain. Destroying the ship then clears the
    // multiplier with no sound.
    ps->mShipLaunched = false;
    run(ps.get(), 5.0f);
    EXPECT_EQ(6000, ps->mMultiplierPoints);
    sounds.clear();
    ps->shipDestroyed(0, osg::Vec3f());
    EXPECT_EQ(1, ps->mMultiplier);
    EXPECT_EQ(0, ps->mMultiplierPoints);
    EXPECT_TRUE(sounds.played().empty());
}

TEST(PlayerMultiplier, TheDrainDelayShortensWithTheMultiplier)
{
    const float delay[4] = {2.4f, 1.8f, 1.2f, 0.6f};
    for (int m = 1; m <= 4; ++m)
    {
        osg::ref_ptr<PlayerState> ps = flying();
        ps->mMultiplier = m;
        // Each level is started 100 points above its floor, so a gain of 1 only sets the delay
        // without climbing.
        ps->mMultiplierPoints = 5000 * (m - 1) + 100;
        ps->increaseScoreMultiplier(1);
        EXPECT_FLOAT_EQ(delay[m - 1], ps->mMultiplierDelay);
        const int points = ps->mMultiplierPoints;
        // Just before the delay ends the points are unchanged; 0.1 s later they have fallen.
        run(ps.get(), delay[m - 1] - 0.05f);
        EXPECT_EQ(points, ps->mMultiplierPoints) << m;
        run(ps.get(), 0.1f);
        EXPECT_LT(ps->mMultiplierPoints, points) << m;
    }
}

TEST(PlayerTokens, TheCountdownGatesDropsButAShipGiftComesFirst)
{
    osg::ref_ptr<PlayerState> ps = flying();
    std::vector<int> none;
    std::vector<int> waiting = {2};
    ps->mTokenCountdown = 300;
    ps->mGiveShipCountdown = 0;
    // With the gift countdown at 0 and player index 2 waiting, the expected result is 20. The gift
    // countdown then restarts somewhere in 5..9.
    EXPECT_EQ(20, ps->maybeSpawnToken(waiting)) << "player 3 is given a ship";
    EXPECT_GE(ps->mGiveShipCountdown, 5);
    EXPECT_LE(ps->mGiveShipCountdown, 9);
    const int gift = ps->mGiveShipCountdown;
    // While the gift counts down, each call returns -1 and lowers it by one, leaving the token
    // countdown at 300.
    EXPECT_EQ(-1, ps->maybeSpawnToken(waiting));
    EXPECT_EQ(gift - 1, ps->mGiveShipCountdown);
    EXPECT_EQ(300, ps->mTokenCountdown);

    // No spare ship, no gift.
    ps->setNumShips(0);
    ps->mGiveShipCountdown = 0;
    EXPECT_EQ(-1, ps->maybeSpawnToken(waiting));
    EXPECT_EQ(0, ps->mGiveShipCountdown);

    // Passing the countdown adds 800 and counts down the extra ship.
    ps->mTokenCountdown = 0;
    ps->mExtraShipCountdown = 3;
    // A countdown of 0 is raised by 800, to 800, and the extra-ship countdown falls from 3 to 2.
    ps->maybeSpawnToken(none);
    EXPECT_EQ(800, ps->mTokenCountdown);
    EXPECT_EQ(2, ps->mExtraShipCountdown);
}

TEST(PlayerTokens, TheCountdownFallsByPointsScaledByTheMultiplierAtMost800)
{
    osg::ref_ptr<PlayerState> ps = flying();
    // The countdown starts at 800: 100 points at 1X leave 700.
    ps->decreaseTokenSpawnCountdown(100);
    EXPECT_EQ(700, ps->mTokenCountdown);
    ps->mMultiplier = 4;
    // At 4X the same 100 points remove 250. Then 5000 points remove only the 800 cap, taking 450
    // to -350.
    ps->decreaseTokenSpawnCountdown(100);
    EXPECT_EQ(450, ps->mTokenCountdown);
    ps->decreaseTokenSpawnCountdown(5000);
    EXPECT_EQ(-350, ps->mTokenCountdown);
}

TEST(PlayerTokens, ThePoolIsWeightedAndPaddedToSixty)
{
    osg::ref_ptr<PlayerState> ps = flying();
    std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // All 13 kinds weigh 133 entries, of which kind 0 takes 30, so no padding is added.
    ps->setOptionalTokens(all);
    EXPECT_EQ(133u, ps->mOptionalTokens.size());
    EXPECT_EQ(0, std::count(ps->mOptionalTokens.begin(), ps->mOptionalTokens.end(), -1));
    EXPECT_EQ(30, std::count(ps->mOptionalTokens.begin(), ps->mOptionalTokens.end(), 0));

    std::vector<int> empty;
    ps->setOptionalTokens(empty);
    EXPECT_EQ(60u, ps->mOptionalTokens.size());
    EXPECT_EQ(60, std::count(ps->mOptionalTokens.begin(), ps->mOptionalTokens.end(), -1));

    std::vector<int> odd = {1, 1, 13, -4, 99};
    // Only kind 1 is counted: it fills 50 of the 60 entries.
    ps->setOptionalTokens(odd);
    EXPECT_EQ(60u, ps->mOptionalTokens.size());
    EXPECT_EQ(50, std::count(ps->mOptionalTokens.begin(), ps->mOptionalTokens.end(), 1));
}

TEST(PlayerTokens, DropsFollowTheirOdds)
{
    // A fixed seed makes the 30000 draws repeat exactly, so the odds checks are stable.
    srand(12345);
    osg::ref_ptr<PlayerState> ps = flying();
    std::vector<int> empty, none;
    ps->setOptionalTokens(empty);
    ps->setNumShips(0);
    int counts[22] = {};
    int nothing = 0;
    const int draws = 30000;
    for (int i = 0; i < draws; ++i)
    {
        // Zeroing the countdown before each draw makes every call a chance to drop.
        ps->mTokenCountdown = 0;
        const int t = ps->maybeSpawnToken(none);
        if (t < 0)
            ++nothing;
        else
            ++counts[t];
    }
    // With an empty pool only the shield and repair family and extra ships
    // drop: the family one kill in three, its large kinds one in six of those.
    const int family = counts[13] + counts[14] + counts[15] + counts[16];
    // Extra-ship draws are left out of the denominator, so the family's one-in-three is measured
    // only over the other draws.
    EXPECT_NEAR(1.0 / 3.0, double(family) / (draws - counts[17]), 0.02);
    EXPECT_NEAR(1.0 / 6.0, double(counts[13] + counts[14]) / family, 0.02);
    for (int k = 0; k < 13; ++k)
        EXPECT_EQ(0, counts[k]) << k;
    // An extra ship: after eight expiries, then 1 in 12 with no spare ship.
    EXPECT_GT(counts[17], 0);
    // The upper bound is 2500 + 600 = 3100.
    EXPECT_LT(counts[17], draws / 12 + draws / 50);
}

TEST(PlayerWeapons, AmmunitionIsCappedAndTheIonBoltNeverRunsOut)
{
    SoundLog sounds;
    sounds.know(kRuleSounds);
    osg::ref_ptr<PlayerState> ps = flying();
    ps->mAmmo[PlayerState::THERMITE] = 550;
    // 550 plus a pickup is capped at 600. The pickup plays earn_weapon then info_thermite.
    ps->addWeapon(PlayerState::THERMITE);
    EXPECT_EQ(600, ps->mAmmo[PlayerState::THERMITE]);
    EXPECT_TRUE(ps->isWeaponFull(PlayerState::THERMITE));
    EXPECT_EQ((std::vector<std::string>{"earn_weapon", "info_thermite"}), sounds.played());
    EXPECT_EQ(PlayerState::ION_BOLT, ps->mWeapon[PlayerState::PRIMARY]) << "the ion bolt is never empty";

    // An empty secondary slot takes a new missile at once.
    ps->specificWeapon(PlayerState::DEFENDER_DRONE);
    sounds.clear();
    // The drone slot is selected first, so the secondary slot is switching away from the drone.
    // The new missile arrives with 2 rounds and is selected at once, adding change_weapon and a
    // second info_missile.
    ps->addWeapon(PlayerState::GUIDED_MISSILE);
    EXPECT_EQ(PlayerState::GUIDED_MISSILE, ps->mWeapon[PlayerState::SECONDARY]);
    EXPECT_EQ(2, ps->mAmmo[PlayerState::GUIDED_MISSILE]);
    EXPECT_EQ((std::vector<std::string>{"earn_weapon", "info_missile", "change_weapon", "info_missile"}),
              sounds.played());

    for (int i = 0; i < 1000; ++i)
        EXPECT_TRUE(ps->subtractWeapon(PlayerState::ION_BOLT));
    EXPECT_EQ(1, ps->mAmmo[PlayerState::ION_BOLT]);
    EXPECT_TRUE(ps->isWeaponFull(PlayerState::ION_BOLT));

    ps->mAmmo[PlayerState::GUIDED_MISSILE] = 1;
    sounds.clear();
    // The last missile fires; the next attempt fails, with a single weapon_empty sound.
    EXPECT_TRUE(ps->subtractWeapon(PlayerState::GUIDED_MISSILE));
    EXPECT_FALSE(ps->subtractWeapon(PlayerState::GUIDED_MISSILE));
    EXPECT_EQ(0, ps->mAmmo[PlayerState::GUIDED_MISSILE]);
    EXPECT_EQ((std::vector<std::string>{"weapon_empty"}), sounds.played());

    // Indices outside 0..9 at either end are refused.
    for (int w : {-1, 10, 1000})
    {
        EXPECT_FALSE(ps->subtractWeapon(static_cast<PlayerState::Weapon>(w)));
        EXPECT_EQ(0, ps->getNumWeapon(static_cast<PlayerState::Weapon>(w)));
        EXPECT_FALSE(ps->isWeaponFull(static_cast<PlayerState::Weapon>(w)));
        ps->addWeapon(static_cast<PlayerState::Weapon>(w), 5);
        ps->addWeapon(static_cast<PlayerState::Weapon>(w));
        // None of these calls may change ammunition or either slot.
        ps->specificWeapon(w);
    }
    EXPECT_EQ(PlayerState::ION_BOLT, ps->mWeapon[PlayerState::PRIMARY]);
    EXPECT_EQ(PlayerState::GUIDED_MISSILE, ps->mWeapon[PlayerState::SECONDARY]);

    ps->fullAmmo();
    // Each weapon index 0..9 is filled to its limit, for example the ion bolt to 1 and thermite to
    // 600.
    const int limits[10] = {1, 600, 300, 20, 50, 10, 5, 5, 5, 5};
    for (int w = 0; w < 10; ++w)
        EXPECT_EQ(limits[w], ps->mAmmo[w]);
}

TEST(PlayerWeapons, ChoosingSkipsEmptyWeaponsAndSaysWhatWasChosen)
{
    SoundLog sounds;
    sounds.know(kRuleSounds);
    osg::ref_ptr<PlayerState> ps = flying();
    // With nothing else loaded, the next weapon stays the ion bolt, but the change and info sounds
    // still play.
    ps->nextWeapon(PlayerState::PRIMARY);
    EXPECT_EQ(PlayerState::ION_BOLT, ps->mWeapon[PlayerState::PRIMARY]);
    EXPECT_EQ((std::vector<std::string>{"change_weapon", "info_ionbolt"}), sounds.played());

    sounds.clear();
    // An empty weapon can be chosen directly. It plays weapon_empty, shows no name and shows "0".
    ps->specificWeapon(PlayerState::EXOTIC_MATTER);
    EXPECT_EQ(PlayerState::EXOTIC_MATTER, ps->mWeapon[PlayerState::PRIMARY]);
    EXPECT_EQ((std::vector<std::string>{"weapon_empty"}), sounds.played());
    EXPECT_EQ("", ps->mSlotName[PlayerState::PRIMARY]->getText().createUTF8EncodedString()) << "no name shown";
    EXPECT_EQ("0", ps->mSlotAmmo[PlayerState::PRIMARY]->getText().createUTF8EncodedString());

    ps->mAmmo[PlayerState::THERMITE] = 10;
    ps->mAmmo[PlayerState::DEATH_RAY] = 3;
    // Stepping skips empty weapons: from exotic matter it finds the death ray, then wraps to the
    // ion bolt, shown as "inf". Stepping back passes the death ray and then thermite.
    ps->nextWeapon(PlayerState::PRIMARY);
    EXPECT_EQ(PlayerState::DEATH_RAY, ps->mWeapon[PlayerState::PRIMARY]);
    EXPECT_EQ("Death ray", ps->mSlotName[PlayerState::PRIMARY]->getText().createUTF8EncodedString());
    ps->nextWeapon(PlayerState::PRIMARY);
    EXPECT_EQ(PlayerState::ION_BOLT, ps->mWeapon[PlayerState::PRIMARY]) << "wraps to the first";
    EXPECT_EQ("inf", ps->mSlotAmmo[PlayerState::PRIMARY]->getText().createUTF8EncodedString());
    ps->previousWeapon(PlayerState::PRIMARY);
    EXPECT_EQ(PlayerState::DEATH_RAY, ps->mWeapon[PlayerState::PRIMARY]);
    ps->previousWeapon(PlayerState::PRIMARY);
    EXPECT_EQ(PlayerState::THERMITE, ps->mWeapon[PlayerState::PRIMARY]);

    // The secondary slot with nothing loaded keeps its weapon.
    ps->nextWeapon(PlayerState::SECONDARY);
    EXPECT_EQ(PlayerState::GUIDED_MISSILE, ps->mWeapon[PlayerState::SECONDARY]);
    // With thermite selected, the laser colour is 1.0 red and 0.8 green.
    EXPECT_FLOAT_EQ(1.0f, ps->getLaserColor()->x()) << "the laser takes the thermite colour";
    EXPECT_FLOAT_EQ(0.8f, ps->getLaserColor()->y());
}

TEST(PlayerPowerUps, ThirtySecondsThatRunOnlyWhileAShipFliesInTheLevel)
{
    osg::ref_ptr<PlayerState> ps = flying();
    // Two pickups stack to 60 s. Kinds 4 and -1 are ignored, and reading kind -2 gives 0.
    ps->gainPowerUp(PlayerState::TRIPLE_SHOT);
    ps->gainPowerUp(PlayerState::TRIPLE_SHOT);
    ps->gainPowerUp(static_cast<PlayerState::PowerUp>(4));
    ps->gainPowerUp(static_cast<PlayerState::PowerUp>(-1));
    EXPECT_FLOAT_EQ(60.0f, ps->getPowerUpTime(PlayerState::TRIPLE_SHOT));
    EXPECT_FALSE(ps->isPowerUpOn(static_cast<PlayerState::PowerUp>(4)));
    EXPECT_FLOAT_EQ(0.0f, ps->getPowerUpTime(static_cast<PlayerState::PowerUp>(-2)));
    run(ps.get(), 1.0f);
    EXPECT_NEAR(59.0f, ps->getPowerUpTime(PlayerState::TRIPLE_SHOT), 0.01f);
    run(ps.get(), 0.5f);
    // 58.5 s remaining shows "58": whole seconds, truncated. Only the first icon is shown.
    EXPECT_EQ("58", ps->mPowerUpText[0]->getText().createUTF8EncodedString()) << "whole seconds, truncated";
    EXPECT_NE(0u, ps->mPowerUpIcon[0]->getNodeMask());
    EXPECT_EQ(0u, ps->mPowerUpIcon[1]->getNodeMask());

    // Out of the level, the timer holds at 58.5.
    ps->mInLevel = false;
    run(ps.get(), 1.0f);
    EXPECT_NEAR(58.5f, ps->getPowerUpTime(PlayerState::TRIPLE_SHOT), 0.01f);
    ps->mInLevel = true;
    // 0.01 s runs out within the next 0.1 s, and the icon is hidden.
    ps->mPowerUp[0] = 0.01f;
    run(ps.get(), 0.1f);
    EXPECT_FALSE(ps->isPowerUpOn(PlayerState::TRIPLE_SHOT));
    EXPECT_EQ(0u, ps->mPowerUpIcon[0]->getNodeMask());
}

TEST(PlayerSpeed, SpeedIsSampledForTwoSecondsAfterScoring)
{
    osg::ref_ptr<PlayerState> ps = flying();
    ps->mSpeed = 30.0f;
    run(ps.get(), 1.0f);
    // Before any score, speed is not sampled at all.
    EXPECT_EQ(0, ps->mSpeedSamples);
    int factor;
    ps->score(10, false, factor);
    // Of 3 s run, only the 2 s after scoring are sampled: about 120 frames, each adding the speed
    // 30 to the sum.
    run(ps.get(), 3.0f);
    EXPECT_NEAR(120, ps->mSpeedSamples, 1);
    EXPECT_NEAR(30.0f * ps->mSpeedSamples, ps->mSpeedSum, 0.5f);
}
