/*
 * Implements the scene-free rules the menus share. findInDirection scores every other selectable
 * candidate against the current widget's position. The two device-map functions edit a four-entry
 * player-to-device array in place, walking players in order so that later players give way to
 * earlier ones.
 */
#include "gui/GUILocal.h"

#include <cmath>

// Straight ahead means more than 0.01 along (dx, dz) and under 0.01 across it. For (1, 0), a
// candidate at d = (0.5, 0.3) is ahead with score 0.583, one at (-0.8, 0) is behind with score
// 1.2, and one at (0, 0.4) is skipped.
int findInDirection(const std::vector<SelectionCandidate>& widgets, int from, float dx, float dz)
{
    if (from < 0 || from >= static_cast<int>(widgets.size()))
        return -1;
    const osg::Vec3f c = widgets[from].position;
    int best = -1;
    float bestScore = 0.0f;
    bool straight = false;
    for (int i = 0; i < static_cast<int>(widgets.size()); ++i)
    {
        if (i == from || !widgets[i].selectable)
            continue;
        const osg::Vec3f d = widgets[i].position - c;
        const float dist = d.length();
        const float dot = dx * d.x() + dz * d.z();
        const float side = std::fabs(d.x() * dz) + std::fabs(d.z() * dx);
        if (dot > 0.01f && side < 0.01f)
        {
            if (!straight || dist < bestScore)
            {
                straight = true;
                best = i;
                bestScore = dist;
            }
            continue;
        }
        // Once a straight candidate is found, non-straight candidates are no longer scored.
        if (straight)
            continue;
        float score;
        if (dot > 0.01f)
            score = dist;
        else if (dot < -0.01f)
            score = 2.0f - dist;  // the farthest one behind scores lowest
        else
            continue;
        if (best < 0 || score < bestScore)
        {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

// With map {-1, 0, -1, -1} and 2 devices, player 0 takes 0 even though player 1 holds it, player 2
// takes 1, and player 3 stays -1 because no device is left.
void mapDeviceEntries(int map[4], int numDevices)
{
    for (int p = 0; p < 4; ++p)
    {
        if (map[p] >= 0)
            continue;
        for (int d = 0; d < numDevices; ++d)
        {
            bool used = false;
            for (int q = 0; q < p; ++q)
                used = used || map[q] == d;
            if (!used)
            {
                map[p] = d;
                break;
            }
        }
    }
}

void repairDeviceConflicts(int map[4], int numDevices)
{
    // With one device or none, every player may share it.
    if (numDevices < 2)
        return;
    const int m = numDevices < 4 ? numDevices : 4;
    // With map {0, 0, 1, -1} and 3 devices, player 1 moves to 2, the only device not held by
    // players 0..2, giving {0, 2, 1, -1}. When no device is free, the shared entry stays.
    for (int p = 1; p < m; ++p)
    {
        for (int q = 0; q < p; ++q)
        {
            if (map[q] != map[p])
                continue;
            for (int d = 0; d < numDevices; ++d)
            {
                bool held = false;
                for (int r = 0; r < m; ++r)
                    held = held || map[r] == d;
                if (!held)
                {
                    map[p] = d;
                    break;
                }
            }
        }
    }
}
