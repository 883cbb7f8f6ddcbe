// A player's road through a game: the start of a game and of a level, ships
// launched, lost, given and earned, the level end with its statistics and
// bonuses, game over and the launch prompt.
#include "player/PlayerState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "audio/SoundManager.h"
#include "core/Globals.h"
#include "core/utility.h"

// Indexed by the bonus slots that levelComplete fills in mBonus, and listed in this order by
// updateLevelEndTexts.
const char* const PlayerState::bonus_name[7] = {"Humanitarian", "Ultimate Savior", "Navigator", "Moving Target",
                                                "Speed Demon",  "Resurrection",    "Pity"};

namespace
{
const unsigned int kShown = 0xffffffff;

// Clamps to the range 0 to 100: -5 gives 0 and 130 gives 100.
float clampPercent(float v)
{
    // NaN would stick in the HUD and the saved game; it counts as empty.
    if (!(v > 0.0f))
        return 0.0f;
    return std::min(v, 100.0f);
}
} // namespace

void PlayerState::setIndex(int i)
{
    // Nothing is rebuilt for the same index, so repeated calls cost nothing.
    if (i == mIndex)
        return;
    mIndex = i;
    // The ship row wears the player's colours.
    mShipRow->removeChildren(0, mShipRow->getNumChildren());
    updateShips();
    setupPositions();
}

void PlayerState::setLife(float life)
{
    mLife = clampPercent(life);
}

void PlayerState::setShield(float shield)
{
    mShield = clampPercent(shield);
}

// A node mask of 0 keeps OSG from drawing the node. The tutorial-complete text is not in this set,
// so initGame hides it separately.
void PlayerState::hideCentreTexts()
{
    mLevelCompleteText->setNodeMask(0);
    mNewLevelText->setNodeMask(0);
    mGameOverText->setNodeMask(0);
    mCoopHintText->setNodeMask(0);
    mStatisticsGeode->setNodeMask(0);
    mBonusGeode->setNodeMask(0);
    mPressFireText->setNodeMask(0);
}

// Resets everything that lasts across levels. It also hides every centre text, so a game can start
// straight after a game over or a level end.
void PlayerState::initGame(Mode mode)
{
    mMode = mode;
    mLevelFrags = mTotalFrags = 0;
    updateFrags();
    mLevelScore = mTotalScore = mShownScore = 0;
    mScoreText->setText("0");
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
    // Giving the ion bolt one unit makes it count as owned wherever the code checks mAmmo >= 1.
    // Its weapon_limit is negative, so subtractWeapon never takes that unit away.
    mAmmo[ION_BOLT] = 1;
    std::fill(mPowerUp, mPowerUp + 4, 0.0f);
    mMultiplier = 1;
    mMultiplierPoints = 0;
    mMultiplierDelay = 0.0f;
    mMultiplierNode->setNodeMask(0);
    mNextNode->setNodeMask(0);
    mChangeNode->setNodeMask(0);
    mChangeTime = 0.0f;
    mTokenCountdown = 800;
    mExtraShipCountdown = 8;
    // This gives a value from 5 to 9: the number of token rolls before this player may give a ship
    // to a player who has none.
    mGiveShipCountdown = rand() % 5 + 5;
    mSpeed = 0.0f;
    mLevelUnlockedShown = false;
    updateShips();
    setupPositions();
    for (int slot = PRIMARY; slot <= SECONDARY; ++slot)
    {
        updateWeaponIcon(slot, false, false);
        updateAmmoText(slot);
    }
    hideCentreTexts();
    mTutorialCompleteText->setNodeMask(0);
    mOverlay->setNodeMask(0);
}

// Resets only the per-level counters; the score total, ships, weapons and multiplier carry over
// from the previous level.
void PlayerState::initLevel(int humans, std::string, bool)
{
    mLevelFrags = 0;
    mLevelTime = 0.0;
    mLevelScore = 0;
    mLevelTimerOn = false;
    std::fill(mBonus, mBonus + 7, 0);
    // These two bonuses start at 1000 and are paid at level end at whatever they then hold; every
    // other bonus starts at 0 and is only set by levelComplete.
    mBonus[NAVIGATOR] = 1000;
    mBonus[MOVING_TARGET] = 1000;
    mNumRescued = 0;
    mNumHumans = humans;
    // A level with no humans can never earn Ultimate Savior or Humanitarian, since mSavior starts
    // false and levelComplete then pays neither.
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

// Returns false only when no ship is launched and none are left; mInLevel is then left unchanged.
// A second call while a ship is already out spends nothing and still returns true.
bool PlayerState::launchShip()
{
    if (!mShipLaunched)
    {
        if (mNumShips < 1)
            return false;
        // Deathmatch and the tutorial never use up ships.
        if (mMode != DEATHMATCH && mMode != TUTORIAL)
            --mNumShips;
        updateShips();
        mShipLaunched = true;
    }
    mInLevel = true;
    return true;
}

void PlayerState::addShip()
{
    ++mNumShips;
    // A player who was out of the game comes back with the new ship, so the game-over and co-op
    // hint texts are hidden.
    mInGame = true;
    updateShips();
    mGameOverText->setNodeMask(0);
    mCoopHintText->setNodeMask(0);
}

void PlayerState::setNumShips(int n)
{
    mNumShips = std::max(n, 0);
    updateShips();
}

// Losing a ship clears every power-up timer and drops the multiplier straight to 1X without the
// falling animation.
void PlayerState::shipDestroyed(int, const osg::Vec3f&)
{
    mShipLaunched = false;
    std::fill(mPowerUp, mPowerUp + 4, 0.0f);
    mMultiplier = 1;
    mMultiplierPoints = 0;
    mMultiplierDelay = 0.0f;
    mMultiplierNode->setNodeMask(0);
    mNextNode->setNodeMask(0);
    mChangeNode->setNodeMask(0);
    mChangeTime = 0.0f;
    // Ultimate Savior is lost only by dying after at least one human has been rescued; a death
    // before any rescue keeps it.
    if (mNumRescued > 0)
        mSavior = false;
    ++mDeaths;
}

void PlayerState::frag(int n)
{
    mLevelFrags += n;
    mTotalFrags += n;
    updateFrags();
}

// Returns through bonus the points added at level end, which is 0 when the player is out of the
// game or bonuses are off. The vertical position p starts at the origin and moves down 0.06 for
// each text line shown, so the press-fire prompt always ends up below the last shown block.
void PlayerState::levelComplete(bool hasNext, int& bonus)
{
    bonus = 0;
    if (!mInGame)
        return;
    mInLevel = false;

    osg::Vec3f p;
    mPressFireText->setNodeMask(0);
    if (mMode == TUTORIAL)
    {
        mTutorialCompleteText->setNodeMask(kShown);
    }
    else
    {
        if (hasNext)
        {
            mLevelCompleteText->setNodeMask(kShown);
        }
        else
        {
            mGameOverText->setText("GAME OVER");
            mGameOverText->setText("TO BE CONTINUED");
            mGameOverText->setNodeMask(kShown);
        }

        if (mMode == DEATHMATCH)
        {
            mFragsLine->setText("Frags this level  " + std::to_string(mLevelFrags));
            mFragsLine->setPosition(p);
            p.z() -= 0.06f;
        }
        else
        {
            mFragsLine->setText("");
        }
        mScoreLine->setPosition(p);
        mLevelTimeLine->setPosition(p - osg::Vec3f(0.0f, 0.0f, 0.06f));
        mGameTimeLine->setPosition(p - osg::Vec3f(0.0f, 0.0f, 0.12f));
        p.z() -= 0.24f;
        mStatisticsGeode->setNodeMask(kShown);

        if (mBonusesOn && (mMode == SINGLE_PLAYER || mMode == COOPERATIVE))
        {
            // For example, with 5 humans all rescued, the player gets Ultimate Savior of 1000 if
            // mSavior still holds, otherwise Humanitarian of 500. With 0 humans the test passes,
            // but mSavior is false and 100 × 0 is 0, so nothing is paid.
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
                // An average speed of 30 gives 1500; an average of 25 or less gives nothing.
                if (average > 25.0f)
                    mBonus[SPEED_DEMON] = static_cast<int>(average * 50.0f);
            }
            if (mDeaths > 1)
                mBonus[PITY] = 500;
            // This sums all seven slots, including the 1000 that Navigator and Moving Target start
            // with, so bonus can be positive even if nothing above was set.
            for (int b : mBonus)
                bonus += b;
            if (bonus > 0)
            {
                // Bonuses are never multiplied.
                mLevelScore += bonus;
                mTotalScore += bonus;
                // Names and values sit in two columns at the current height. The 0.192 gap and
                // 0.06 per paid bonus leave room for the header, the listed lines and the total
                // before the prompt.
                mBonusNames->setPosition(osg::Vec3f(-0.3f, 0.0f, p.z()));
                mBonusValues->setPosition(osg::Vec3f(0.3f, 0.0f, p.z()));
                p.z() -= 0.192f;
                for (int b : mBonus)
                {
                    if (b > 0)
                        p.z() -= 0.06f;
                }
                // This starts the reveal in updateLevelEndTexts; mBonusLine -1 means that only the
                // header is shown first.
                mBonusLineDelay = 200;
                mBonusLine = -1;
            }
        }
    }
    mScoreLine->setText("Score this level  " + printScoreWithCommas(mLevelScore));
    mPressFireText->setText(hasNext ? "Press fire to continue . . ." : "Press fire . . .");
    mPressFireText->setPosition(p);
}

void PlayerState::levelCompleteByAllPlayers(bool, bool nextUnlocked)
{
    if (!mInGame)
        return;
    // The prompt appears after 2000 ms, counted down in updateLevelEndTexts.
    mPressFireDelay = 2000;
    mLevelUnlockedShown = nextUnlocked;
    if (nextUnlocked)
        mNewLevelText->setNodeMask(kShown);
}

void PlayerState::gameOver(bool showHint)
{
    mInGame = false;
    mGameOverText->setText("GAME OVER");
    mGameOverText->setNodeMask(kShown);
    mCoopHintText->setNodeMask(showHint ? kShown : 0);
}

void PlayerState::waitToLaunchShip()
{
    // A player who is out of the game keeps the game-over text instead of getting the launch
    // prompt.
    if (!mInGame)
        return;
    hideCentreTexts();
    mPressFireText->setText("Press fire to launch . . .");
    mPressFireText->setPosition(osg::Vec3f(0.0f, 0.0f, -0.3f));
    mPressFireText->setNodeMask(kShown);
}

void PlayerState::clearText()
{
    if (!mInGame)
        return;
    hideCentreTexts();
}

// Unlike hideCentreTexts, this leaves the level-complete, game-over and tutorial-complete
// headlines visible.
void PlayerState::hideLevelEndDetails()
{
    mNewLevelText->setNodeMask(0);
    mCoopHintText->setNodeMask(0);
    mStatisticsGeode->setNodeMask(0);
    mBonusGeode->setNodeMask(0);
    mPressFireText->setNodeMask(0);
}

void PlayerState::updateLevelEndTexts()
{
    // The bonus lines come out one at a time, 200 ms apart.
    if (mBonusLineDelay > 0)
    {
        // Each pass first shows the header alone, then one more bonus line every 200 ms, then the
        // total. With two bonuses, mBonusLine goes -1, 0, 1, 2: the passes list 0, 1, 2 and 2
        // lines, and the last pass adds "Total" because mBonusLine is no longer below listed.
        mBonusLineDelay -= gFrameTime_ms;
        if (mBonusLineDelay < 1)
        {
            playSound("tutorial_info");
            mBonusGeode->setNodeMask(kShown);
            std::string names = "Bonus\n", values = "\n";
            int listed = 0;
            float sum = 0.0f;
            for (int b = 0; b < 7; ++b)
            {
                if (mBonus[b] <= 0 || listed > mBonusLine)
                    continue;
                names += std::string(bonus_name[b]) + "\n";
                values += std::to_string(mBonus[b]) + "\n";
                // The total counts only the listed bonuses, which by the last pass are all the
                // positive ones.
                sum += static_cast<float>(mBonus[b]);
                ++listed;
            }
            if (mBonusLine < listed)
            {
                mBonusLineDelay = 200;
                ++mBonusLine;
            }
            else
            {
                std::ostringstream total;
                total << static_cast<double>(sum);
                names += "Total";
                values += total.str();
            }
            mBonusNames->setText(names);
            mBonusValues->setText(values);
        }
    }

    if (mPressFireDelay > 0)
    {
        mPressFireDelay -= gFrameTime_ms;
        if (mPressFireDelay < 1)
            mPressFireText->setNodeMask(kShown);
    }

    if (mStatisticsGeode->getNodeMask() != 0)
    {
        double level = mLevelTime, game = mGameTime;
        int decimals = 3;
        // While the level clock still runs, whole seconds are shown and the game time includes the
        // running level time; once it stops, both show three decimals.
        if (mLevelTimerOn)
        {
            level = std::floor(mLevelTime);
            game = std::floor(mGameTime + mLevelTime);
            decimals = 0;
        }
        mLevelTimeLine->setText("Level time  " + printTime(level, decimals));
        mGameTimeLine->setText("Game time  " + printTime(game, decimals));
    }
}
