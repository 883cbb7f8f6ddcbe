// The game rules of one player: score and its multiplier, the countdowns
// that decide token drops, ammunition and the choice of weapons, power-up
// timers and the speed samples of the Speed Demon bonus.
#include "player/PlayerState.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "audio/SoundManager.h"
#include "core/Globals.h"

// A limit of −1 means the ammo is unlimited. Indices 0 to 4 are primary weapons and 5 to 9 are
// secondary, as slotOf assumes.
const int PlayerState::weapon_limit[10] = {-1, 600, 300, 20, 50, 10, 5, 5, 5, 5};
// The amount one weapon pickup adds, capped at weapon_limit.
const int PlayerState::weapon_add[10] = {0, 100, 50, 5, 10, 2, 1, 1, 1, 1};
// Each entry is how many copies of that token kind setOptionalTokens puts into the pool; a larger
// number makes the kind more likely.
const int PlayerState::token_probability[13] = {30, 25, 20, 15, 9, 6, 5, 4, 3, 4, 4, 4, 4};
const char* const PlayerState::weapon_name[10] = {
    "Ion bolt",       "Thermite",  "Lightning",          "Exotic matter", "Death ray", "Guided missile",
    "Defender Drone", "Ion Storm", "Widow Maker Drones", "Tesla Razer"};
const char* const PlayerState::weapon_icon[10] = {
    "ion_bolt_icon", "thermite_icon",  "lightning_icon", "slug_icon", "death_ray_icon",
    "missile_icon",  "defender_icon", "ion_storm_icon", "wmd_icon",  "teslarazer_icon"};
const char* const PlayerState::weapon_sound[10] = {
    "info_ionbolt", "info_thermite", "info_lightning", "info_slug", "info_deathray",
    "info_missile", "info_defender", "info_ionstorm",  "info_wmd",  "info_teslarazer"};

namespace
{
// The aiming laser takes the colour of the primary weapon.
const osg::Vec3f gLaserColor[5] = {osg::Vec3f(0.0f, 0.6f, 1.0f), osg::Vec3f(1.0f, 0.8f, 0.0f),
                                   osg::Vec3f(0.8f, 0.8f, 0.8f), osg::Vec3f(0.3f, 1.0f, 0.3f),
                                   osg::Vec3f(0.7f, 0.0f, 1.0f)};

bool isWeapon(int w)
{
    return w >= 0 && w <= 9;
}

int slotOf(int w)
{
    return w < 5 ? PlayerState::PRIMARY : PlayerState::SECONDARY;
}

// Clamps a 64-bit result to the int range, so overflowing sums saturate instead of wrapping.
int clampToInt(long long v)
{
    return static_cast<int>(std::min<long long>(std::max<long long>(v, INT_MIN), INT_MAX));
}
} // namespace

void PlayerState::playSound(const char* name)
{
    if (gSoundManager)
        gSoundManager->playWithNoSpatialization(name, 0.4f, 0.0f);
}

// Returns the points actually added and reports the factor used. Only a positive award is
// multiplied: 100 points doubled at 3X gives factor 6 and adds 600, while −50 doubled gives factor
// 2 and adds −100.
int PlayerState::score(int points, bool doubled, int& factor)
{
    if (!mInGame)
    {
        factor = 1;
        return 0;
    }
    // A multiplier read from a damaged saved game must not overflow the score.
    factor = clampToInt((doubled ? 2LL : 1LL) * (points > 0 ? mMultiplier : 1));
    // Opens the 2 s speed sampling window used by the Speed Demon bonus.
    mScoreWindow = 2.0f;
    const int added = clampToInt(static_cast<long long>(points) * factor);
    mLevelScore = clampToInt(static_cast<long long>(mLevelScore) + added);
    mTotalScore = clampToInt(static_cast<long long>(mTotalScore) + added);
    return added;
}

void PlayerState::increaseScoreMultiplier(const int& points)
{
    // The crossings are found by comparing the points before and after this call, so a gain that
    // stays on one side of a threshold changes nothing.
    const int old = mMultiplierPoints;
    if (mShipLaunched && mInLevel)
    {
        mMultiplierPoints = clampToInt(static_cast<long long>(mMultiplierPoints) + points);
        if (points > 0)
        {
            // After a gain, the drain waits 2.4 s at 1X, falling to 0.6 s at 4X.
            static const float delay[4] = {2.4f, 1.8f, 1.2f, 0.6f};
            mMultiplierDelay = delay[std::min(std::max(mMultiplier, 1), 4) - 1];
        }
    }
    const int now = mMultiplierPoints;
    // One large gain may climb several steps, each with its own sound.
    if (mMultiplier != 2 && old < 5000 && now >= 5000)
    {
        mMultiplier = 2;
        showMultiplierChange(true, 2);
        playSound("score_multiplier_up_2");
    }
    if (mMultiplier != 3 && old < 10000 && now >= 10000)
    {
        mMultiplier = 3;
        showMultiplierChange(true, 3);
        playSound("score_multiplier_up_3");
    }
    if (mMultiplier != 4 && old < kMaxMultiplierPoints && now >= kMaxMultiplierPoints)
    {
        mMultiplier = 4;
        showMultiplierChange(true, 4);
        playSound("score_multiplier_up_4");
    }
    // The clamp comes after the crossing tests, so a gain past the cap still sets 4X.
    mMultiplierPoints = std::min(mMultiplierPoints, kMaxMultiplierPoints);
}

// Once the wait set by the last gain is over, one point drains per millisecond of frame time. This
// only happens while a ship is flying in a level.
void PlayerState::drainMultiplier()
{
    const int old = mMultiplierPoints;
    if (mShipLaunched && mInLevel)
    {
        mMultiplierDelay -= gFrameTime;
        if (mMultiplierDelay <= 0.0f)
            mMultiplierPoints -= gFrameTime_ms;
    }
    const int now = mMultiplierPoints;
    // Falls come later than rises: 4X holds down to 10000, 3X to 5000, 2X to 0.
    if (mMultiplier != 3 && old > 10000 && now <= 10000)
    {
        const int lost = mMultiplier;
        mMultiplier = 3;
        showMultiplierChange(false, lost);
        playSound("score_multiplier_down_3");
    }
    if (mMultiplier != 2 && old > 5000 && now <= 5000)
    {
        const int lost = mMultiplier;
        mMultiplier = 2;
        showMultiplierChange(false, lost);
        playSound("score_multiplier_down_2");
    }
    if (mMultiplier != 1 && old > 0 && now <= 0)
    {
        const int lost = mMultiplier;
        mMultiplier = 1;
        showMultiplierChange(false, lost);
        playSound("score_multiplier_down_1");
    }
    mMultiplierPoints = std::min(std::max(mMultiplierPoints, 0), kMaxMultiplierPoints);
}

void PlayerState::decreaseTokenSpawnCountdown(const int& points)
{
    // Points are weighted 1 at 1X, 1.5 at 2X and 2.5 at 4X, and one call can take off at most 800.
    // For example, 400 points at 3X remove 800.
    const float scaled = static_cast<float>(points) * (1.0f + static_cast<float>(mMultiplier - 1) * 0.5f);
    mTokenCountdown -= std::min(800, static_cast<int>(scaled));
}

void PlayerState::setOptionalTokens(std::vector<int>& kinds)
{
    mOptionalTokens.clear();
    for (int t : kinds)
    {
        if (t < 0 || t > 12)
            continue;
        // For example, kinds {0, 4} put 30 copies of 0 and 9 copies of 4 into the pool, 39 in all.
        // Out-of-range kinds are ignored.
        mOptionalTokens.insert(mOptionalTokens.end(), token_probability[t], t);
    }
    // A short pool is padded with "no token", so that rare kinds stay rare.
    if (mOptionalTokens.size() < 60)
        mOptionalTokens.resize(60, -1);
}

// Returns −1 for no token, 18 + the player index for a ship given to a waiting player, 17 for an
// extra ship, 13 to 16 for the fixed kinds, or a value drawn from the optional pool.
int PlayerState::maybeSpawnToken(std::vector<int>& waiting)
{
    // A player with a ship to spare may drop one for a player who has none.
    if (mNumShips >= 1 && !waiting.empty())
    {
        if (mGiveShipCountdown > 0)
        {
            --mGiveShipCountdown;
        }
        else
        {
            mGiveShipCountdown = rand() % 5 + 5;
            // Waiting players with an index outside 0 to 3 are passed over, and the countdown
            // still restarts.
            const int who = waiting.size() == 1 ? waiting[0] : waiting[static_cast<size_t>(rand()) % waiting.size()];
            if (who >= 0 && who <= 3)
                return 18 + who;
        }
    }

    if (mTokenCountdown > 0)
        return -1;
    // One threshold's worth is added back, so any points beyond it count toward the next drop.
    mTokenCountdown += 800;

    if (mExtraShipCountdown > 0)
    {
        --mExtraShipCountdown;
    }
    else if (rand() % (4 * std::max(mNumShips, 0) + 12) == 0)
    {
        // Fewer spare ships make an extra ship likelier.
        mExtraShipCountdown = 8;
        return 17;
    }

    // One drop in three is a fixed kind. Of those, five in six are 15 or 16 and the rest are 13 or
    // 14.
    if (rand() % 3 == 0)
    {
        if (rand() % 6 != 0)
            return rand() % 2 == 0 ? 16 : 15;
        return rand() % 2 == 0 ? 14 : 13;
    }

    if (mOptionalTokens.empty())
        return -1;
    if (mOptionalTokens.size() == 1)
        return mOptionalTokens[0];
    return mOptionalTokens[static_cast<size_t>(rand()) % mOptionalTokens.size()];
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
    mGiveShipCountdown = rand() % 5 + 5;
}

int PlayerState::getNumWeapon(Weapon w)
{
    return isWeapon(w) ? mAmmo[w] : 0;
}

bool PlayerState::isWeaponFull(Weapon w)
{
    if (!isWeapon(w))
        return false;
    if (weapon_limit[w] < 0)
        return true;
    return mAmmo[w] >= weapon_limit[w];
}

void PlayerState::addWeapon(Weapon w, int amount)
{
    if (!isWeapon(w))
        return;
    if (weapon_limit[w] >= 0)
        mAmmo[w] = static_cast<int>(std::min<long long>(static_cast<long long>(mAmmo[w]) + amount, weapon_limit[w]));
    updateAmmoText(slotOf(w));
    updateWeaponIcon(slotOf(w), false, false);
}

void PlayerState::addWeapon(Weapon w)
{
    if (!isWeapon(w))
    {
        // An invalid weapon only refreshes both ammo texts.
        updateAmmoText(PRIMARY);
        updateAmmoText(SECONDARY);
        return;
    }
    const int slot = slotOf(w);
    if (weapon_limit[w] >= 0)
        mAmmo[w] = std::min(mAmmo[w] + weapon_add[w], weapon_limit[w]);
    playSound("earn_weapon");
    playSound(weapon_sound[w]);
    // An empty slot takes the new weapon at once.
    if (!isWeapon(mWeapon[slot]) || mAmmo[mWeapon[slot]] < 1)
        specificWeapon(w);
    updateAmmoText(slot);
    updateWeaponIcon(slot, false, false);
}

bool PlayerState::subtractWeapon(Weapon w)
{
    if (!isWeapon(w))
    {
        updateAmmoText(PRIMARY);
        updateAmmoText(SECONDARY);
        return false;
    }
    const int slot = slotOf(w);
    // The ion bolt never runs out.
    if (weapon_limit[w] < 0)
        return true;
    if (mAmmo[w] < 1)
    {
        playSound("weapon_empty");
        mIconFlash[slot] = 1.0f;
        return false;
    }
    --mAmmo[w];
    updateAmmoText(slot);
    if (mAmmo[w] == 0)
        updateWeaponIcon(slot, false, false);
    return true;
}

void PlayerState::fullAmmo()
{
    // Starts at 1 because the ion bolt has no limit to fill.
    for (int w = 1; w < 10; ++w)
        mAmmo[w] = weapon_limit[w];
    for (int slot = PRIMARY; slot <= SECONDARY; ++slot)
    {
        updateAmmoText(slot);
        updateWeaponIcon(slot, false, false);
    }
}

void PlayerState::nextWeapon(int slot)
{
    cycleWeapon(slot, 1);
}

void PlayerState::previousWeapon(int slot)
{
    // A step of 4 moves one place back in the ring of five, since 4 ≡ −1 mod 5.
    cycleWeapon(slot, 4);
}

void PlayerState::cycleWeapon(int slot, int step)
{
    if (slot != PRIMARY && slot != SECONDARY)
        return;
    const int first = slot == PRIMARY ? 0 : 5;
    // If the slot holds a weapon of the other slot, the ring starts from the slot's first weapon.
    const int current = isWeapon(mWeapon[slot]) && slotOf(mWeapon[slot]) == slot ? mWeapon[slot] : first;
    // The five weapons of a slot form a ring; the first with ammunition in
    // the given direction wins, else the current one stays.
    int w = current;
    for (int k = 1; k < 5; ++k)
    {
        // For example, with current 7 in the secondary slot and step 1, the candidates are 8, 9, 5
        // and 6.
        const int candidate = first + (current - first + k * step) % 5;
        if (mAmmo[candidate] >= 1)
        {
            w = candidate;
            break;
        }
    }
    const bool changed = w != mWeapon[slot];
    mWeapon[slot] = w;
    // The sound and flash play even when no other weapon has ammo and the choice stays the same.
    switchWeaponSound(slot);
    updateWeaponIcon(slot, changed, true);
    updateAmmoText(slot);
}

void PlayerState::specificWeapon(int weapon)
{
    if (!isWeapon(weapon))
        return;
    const int slot = slotOf(weapon);
    const bool changed = mWeapon[slot] != weapon;
    mWeapon[slot] = weapon;
    switchWeaponSound(slot);
    // The name appears only if the weapon really changed and has ammo; the icon flashes either
    // way.
    updateWeaponIcon(slot, changed && mAmmo[weapon] > 0, true);
    updateAmmoText(slot);
}

void PlayerState::switchWeaponSound(int slot)
{
    if (slot != PRIMARY && slot != SECONDARY)
        return;
    const int w = mWeapon[slot];
    if (!isWeapon(w) || mAmmo[w] < 1)
    {
        playSound("weapon_empty");
        return;
    }
    playSound("change_weapon");
    playSound(weapon_sound[w]);
}

const osg::Vec3f* PlayerState::getLaserColor()
{
    const int w = mWeapon[PRIMARY];
    // The laser colour follows the primary weapon, and any value outside 0 to 4 uses the ion bolt
    // colour.
    return &gLaserColor[w >= 0 && w < 5 ? w : 0];
}

void PlayerState::gainPowerUp(PowerUp p)
{
    if (p < 0 || p > 3)
        return;
    // Each pickup adds 30 s to whatever time is left, so pickups stack.
    mPowerUp[p] += 30.0f;
}

bool PlayerState::isPowerUpOn(PowerUp p)
{
    return p >= 0 && p <= 3 && mPowerUp[p] > 0.0f;
}

float PlayerState::getPowerUpTime(PowerUp p)
{
    return p >= 0 && p <= 3 ? mPowerUp[p] : 0.0f;
}

void PlayerState::updatePowerUps()
{
    for (int p = 0; p < 4; ++p)
    {
        float& t = mPowerUp[p];
        // Timers pause while no ship is flying in a level.
        if (t > 0.0f && mShipLaunched && mInLevel)
            t -= gFrameTime;
        osgText::Text* text = mPowerUpText[p].get();
        if (t > 0.0f)
        {
            // The shown count is the whole seconds left, so 12.7 s shows 12.
            const int seconds = static_cast<int>(t);
            if (seconds != mPowerUpSeconds[p])
            {
                mPowerUpSeconds[p] = seconds;
                text->setText(std::to_string(seconds));
            }
            mPowerUpIcon[p]->setNodeMask(0xffffffff);
            text->setNodeMask(0xffffffff);
        }
        else
        {
            // A negative time left over after the last frame is set back to 0.
            t = 0.0f;
            mPowerUpIcon[p]->setNodeMask(0);
            text->setNodeMask(0);
        }
    }
}

void PlayerState::sampleSpeed()
{
    // Speed Demon averages the speed over the 2 s after any scoring.
    if (mScoreWindow > 0.0f)
    {
        mScoreWindow -= gFrameTime;
        // mSpeed is added once per frame inside the window, so the average weights every frame the
        // same whatever its length.
        ++mSpeedSamples;
        mSpeedSum += mSpeed;
    }
}
