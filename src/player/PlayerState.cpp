#include "player/PlayerState.h"

#include <algorithm>

PlayerState::PlayerState()
    : mIndex(0), mMode(SINGLE_PLAYER), mLevelFrags(0), mTotalFrags(0), mLevelScore(0), mTotalScore(0),
      mShownScore(0), mNumShips(3), mInGame(true), mShipLaunched(false), mInLevel(true), mLevelTimerOn(false),
      mPressFireDelay(0), mLife(100.0f), mShield(100.0f), mLevelTime(0.0), mGameTime(0.0), mWeapon{0, 5},
      mAmmo{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, mPowerUp{0, 0, 0, 0}, mBonusesOn(true), mBonus{0, 0, 0, 0, 0, 0, 0},
      mNumHumans(0), mNumRescued(0), mSavior(false), mSpeedSamples(0), mSpeedSum(0.0f), mScoreWindow(0.0f),
      mDeaths(0), mBonusLineDelay(0), mBonusLine(-1), mMultiplier(1), mMultiplierPoints(0),
      mMultiplierDelay(0.0f), mTokenCountdown(800), mExtraShipCountdown(8), mGiveShipCountdown(5), mSpeed(0.0f),
      mLevelUnlockedShown(false)
{
}

PlayerState::~PlayerState() = default;

void PlayerState::setLife(float life)
{
    mLife = std::min(std::max(life, 0.0f), 100.0f);
}

void PlayerState::setShield(float shield)
{
    mShield = std::min(std::max(shield, 0.0f), 100.0f);
}

void PlayerState::waitToLaunchShip()
{
}

void PlayerState::clearText()
{
}

int PlayerState::score(int, bool, int& factor)
{
    factor = 1;
    return 0;
}

void PlayerState::increaseScoreMultiplier(const int&)
{
}

void PlayerState::decreaseTokenSpawnCountdown(const int&)
{
}

int PlayerState::maybeSpawnToken(std::vector<int>&)
{
    return -1;
}

void PlayerState::increaseTokenSpawnCountdown()
{
    mTokenCountdown += 800;
}

void PlayerState::resetTokenSpawnCountdown()
{
    mTokenCountdown = 800;
}

void PlayerState::resetExtraShipCountdown()
{
    mExtraShipCountdown = 8;
}

void PlayerState::resetGiveShipCountdown()
{
    mGiveShipCountdown = 5;
}

int PlayerState::getNumWeapon(Weapon w)
{
    return w >= 0 && w <= 9 ? mAmmo[w] : 0;
}

bool PlayerState::isWeaponFull(Weapon)
{
    return false;
}

void PlayerState::addWeapon(Weapon, int)
{
}

void PlayerState::addWeapon(Weapon)
{
}

bool PlayerState::subtractWeapon(Weapon)
{
    return false;
}

void PlayerState::fullAmmo()
{
}

void PlayerState::previousWeapon(int)
{
}

void PlayerState::nextWeapon(int)
{
}

void PlayerState::specificWeapon(int)
{
}

void PlayerState::switchWeaponSound(int)
{
}

const osg::Vec3f* PlayerState::getLaserColor()
{
    static const osg::Vec3f colour(0.0f, 0.6f, 1.0f);
    return &colour;
}

void PlayerState::gainPowerUp(PowerUp)
{
}

bool PlayerState::isPowerUpOn(PowerUp p)
{
    return p >= 0 && p <= 3 && mPowerUp[p] > 0.0f;
}

float PlayerState::getPowerUpTime(PowerUp p)
{
    return p >= 0 && p <= 3 ? mPowerUp[p] : 0.0f;
}

void PlayerState::setDimensions(int, int, int, int)
{
}

void PlayerState::setControlsOverlay(bool, bool, osg::Group*)
{
}

void PlayerState::setControlsOverlay(osg::Group*)
{
}

void PlayerState::positionControlsOverlay()
{
}

void PlayerState::setupPositions()
{
}

