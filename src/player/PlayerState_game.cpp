// A player's road through a game: the start of a game and of a level, ships
// launched, lost, given and earned, the level end with its bonuses, game
// over, the level's token pool and the per-frame clocks.
#include "player/PlayerState.h"

#include <algorithm>
#include <cstdlib>

#include "core/Globals.h"

const int PlayerState::weapon_limit[10] = {-1, 600, 300, 20, 50, 10, 5, 5, 5, 5};
const int PlayerState::token_probability[13] = {30, 25, 20, 15, 9, 6, 5, 4, 3, 4, 4, 4, 4};

void PlayerState::initGame(Mode mode)
{
    mMode = mode;
    mLevelFrags = mTotalFrags = 0;
    mLevelScore = mTotalScore = mShownScore = 0;
    mNumShips = 3;
    mInGame = true;
    mShipLaunched = false;
    mInLevel = true;
    mLevelTimerOn = false;
    mPressFireDelay = 0;
    mGameTime = 0.0;
    mLife = mShield = 100.0f;
    mWeapon[PRIMARY] = ION_BOLT;
    mWeapon[SECONDARY] = GUIDED_MISSILE;
    std::fill(mAmmo, mAmmo + 10, 0);
    mAmmo[ION_BOLT] = 1;
    std::fill(mPowerUp, mPowerUp + 4, 0.0f);
    mMultiplier = 1;
    mMultiplierPoints = 0;
    mMultiplierDelay = 0.0f;
    mTokenCountdown = 800;
    mExtraShipCountdown = 8;
    mGiveShipCountdown = rand() % 5 + 5;
    mSpeed = 0.0f;
    mLevelUnlockedShown = false;
}

void PlayerState::initLevel(int humans, std::string, bool)
{
    mLevelFrags = 0;
    mLevelTime = 0.0;
    mLevelScore = 0;
    mLevelTimerOn = false;
    std::fill(mBonus, mBonus + 7, 0);
    mBonus[NAVIGATOR] = 1000;
    mBonus[MOVING_TARGET] = 1000;
    mNumRescued = 0;
    mNumHumans = humans;
    mSavior = humans > 0;
    mSpeedSamples = 0;
    mScoreWindow = 0.0f;
    mSpeedSum = 0.0f;
    mDeaths = 0;
    mBonusLineDelay = 0;
    mBonusLine = -1;
    mExtraShipCountdown = 8;
    mLevelUnlockedShown = false;
}

bool PlayerState::launchShip()
{
    if (!mShipLaunched)
    {
        if (mNumShips < 1)
            return false;
        // Deathmatch and the tutorial never use up ships.
        if (mMode != DEATHMATCH && mMode != TUTORIAL)
            --mNumShips;
        mShipLaunched = true;
    }
    mInLevel = true;
    return true;
}

void PlayerState::addShip()
{
    ++mNumShips;
    mInGame = true;
}

void PlayerState::setNumShips(int n)
{
    mNumShips = std::max(n, 0);
}

void PlayerState::shipDestroyed(int, const osg::Vec3f&)
{
    mShipLaunched = false;
    std::fill(mPowerUp, mPowerUp + 4, 0.0f);
    mMultiplier = 1;
    mMultiplierPoints = 0;
    mMultiplierDelay = 0.0f;
    if (mNumRescued > 0)
        mSavior = false;
    ++mDeaths;
}

void PlayerState::frag(int n)
{
    mLevelFrags += n;
    mTotalFrags += n;
}

void PlayerState::levelComplete(bool, int& bonus)
{
    bonus = 0;
    if (!mInGame)
        return;
    mInLevel = false;
    if (mMode == TUTORIAL)
        return;
    if (!mBonusesOn || (mMode != SINGLE_PLAYER && mMode != COOPERATIVE))
        return;

    if (mNumRescued == mNumHumans)
    {
        if (mSavior)
            mBonus[ULTIMATE_SAVIOR] = 200 * mNumHumans;
        else
            mBonus[HUMANITARIAN] = 100 * mNumHumans;
    }
    if (mSpeedSamples > 0)
    {
        const float average = mSpeedSum / static_cast<float>(mSpeedSamples);
        if (average > 25.0f)
            mBonus[SPEED_DEMON] = static_cast<int>(average * 50.0f);
    }
    if (mDeaths > 1)
        mBonus[PITY] = 500;
    for (int b : mBonus)
        bonus += b;
    if (bonus > 0)
    {
        // Bonuses are never multiplied.
        mLevelScore += bonus;
        mTotalScore += bonus;
        mBonusLineDelay = 200;
        mBonusLine = -1;
    }
}

void PlayerState::levelCompleteByAllPlayers(bool, bool nextUnlocked)
{
    if (!mInGame)
        return;
    mPressFireDelay = 2000;
    mLevelUnlockedShown = nextUnlocked;
}

void PlayerState::gameOver(bool)
{
    mInGame = false;
}

void PlayerState::setOptionalTokens(std::vector<int>& kinds)
{
    mOptionalTokens.clear();
    for (int t : kinds)
    {
        if (t < 0 || t > 12)
            continue;
        mOptionalTokens.insert(mOptionalTokens.end(), token_probability[t], t);
    }
    // A short pool is padded with "no token", so that rare kinds stay rare.
    if (mOptionalTokens.size() < 60)
        mOptionalTokens.resize(60, -1);
}

void PlayerState::updatePowerUps()
{
    for (float& t : mPowerUp)
    {
        if (t > 0.0f)
        {
            if (mShipLaunched && mInLevel)
                t -= gFrameTime;
        }
        else
        {
            t = 0.0f;
        }
    }
}

void PlayerState::update()
{
    if (mLevelTimerOn)
        mLevelTime += gFrameTime;
    if (mPressFireDelay > 0)
        mPressFireDelay -= gFrameTime_ms;
    updatePowerUps();
    if (mScoreWindow > 0.0f)
    {
        mScoreWindow -= gFrameTime;
        ++mSpeedSamples;
        mSpeedSum += mSpeed;
    }
}
