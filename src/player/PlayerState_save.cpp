// The player's block of a saved game: what a player carries from level to
// level. Game writes its own keys around the blocks.
#include "player/PlayerState.h"

#include <algorithm>
#include <iostream>
#include <sstream>

#include "core/utility.h"

namespace
{
// A damaged file may hold any number; the rules never give more ships than
// this or a game longer than a year.
const int kMaxSavedShips = 9999;
const double kMaxSavedGameTime = 365.0 * 24.0 * 3600.0;

int clampRead(const char* what, int value, int low, int high)
{
    const int clamped = std::min(std::max(value, low), high);
    if (clamped != value)
        std::cout << "PlayerState::read() - " << what << " " << value << " out of range, set to " << clamped
                  << std::endl;
    return clamped;
}
} // namespace

bool PlayerState::write(std::ostream& out)
{
    out << "playerstatestart" << std::endl;
    // The ship in flight counts: a restored player has none out yet.
    out << "ships " << mNumShips + 1 << std::endl;
    out << "life " << mLife << std::endl;
    out << "shield " << mShield << std::endl;
    out << "time " << mGameTime << std::endl;
    out << "score " << mTotalScore << std::endl;
    out << "multiplier " << mMultiplier << " " << mMultiplierPoints << std::endl;
    out << "ammo ";
    for (int w = 1; w < 10; ++w)
        out << mAmmo[w] << " ";
    out << std::endl;
    out << "powerup ";
    for (float t : mPowerUp)
        out << t << " ";
    out << std::endl;
    out << "playerstateend" << std::endl;
    return true;
}

bool PlayerState::read(std::ifstream& in)
{
    std::string line;
    while (readDataLine(in, line))
    {
        std::stringstream values(line);
        std::string key;
        if (!(values >> key))
            continue;
        if (key == "ships")
        {
            int n;
            if (!(values >> n))
                return false;
            mNumShips = clampRead("ships", n, 0, kMaxSavedShips);
            updateShips();
        }
        else if (key == "life" || key == "shield")
        {
            // Only the whole part is read; the rest of the line is ignored.
            int v;
            if (!(values >> v))
                return false;
            const float clamped = static_cast<float>(std::min(std::max(v, 0), 100));
            (key == "life" ? mLife : mShield) = clamped;
        }
        else if (key == "time")
        {
            double t;
            if (!(values >> t))
                return false;
            if (!(t >= 0.0 && t <= kMaxSavedGameTime))
            {
                std::cout << "PlayerState::read() - game time " << t << " out of range, set to 0" << std::endl;
                t = 0.0;
            }
            mGameTime = t;
        }
        else if (key == "score")
        {
            int s;
            if (!(values >> s))
                return false;
            mTotalScore = s;
        }
        else if (key == "multiplier")
        {
            int m, p;
            if (!(values >> m >> p))
                return false;
            // Anything else would make kills subtract points or overflow.
            mMultiplier = clampRead("multiplier", m, 1, 4);
            mMultiplierPoints = clampRead("multiplier points", p, 0, kMaxMultiplierPoints);
        }
        else if (key == "ammo")
        {
            int a[9];
            for (int& v : a)
            {
                if (!(values >> v))
                    return false;
            }
            for (int w = 1; w < 10; ++w)
                mAmmo[w] = std::min(std::max(a[w - 1], 0), weapon_limit[w]);
        }
        else if (key == "powerup")
        {
            float t[4];
            for (float& v : t)
            {
                if (!(values >> v))
                    return false;
            }
            for (int k = 0; k < 4; ++k)
                mPowerUp[k] = std::max(t[k], 0.0f);
        }
        else if (key == "playerstateend")
        {
            updateAmmoText(PRIMARY);
            updateAmmoText(SECONDARY);
            return true;
        }
    }
    return false;
}
