#pragma once
// Helpers of the menus kept free of the scene, so their rules can be tested
// alone: keyboard selection by position and the device-map repairs.
#include <vector>

#include <osg/Vec3f>

// One widget of the current screen as the geometric selection sees it.
struct SelectionCandidate
{
    osg::Vec3f position;  // the widget's anchor
    bool selectable;      // present and enabled
};

// The index of the widget the selection moves to from `from` in the menu
// plane direction (dx, dz), or -1 for none. A widget straight ahead wins,
// the nearest first; otherwise the nearest one ahead, or else the farthest
// one behind (the selection wraps round). Widgets beside the current one
// are never reached; on equal scores the earlier widget stays.
int findInDirection(const std::vector<SelectionCandidate>& widgets, int from, float dx, float dz);

// Device map rules: player p's device number, -1 for none.
// Fills each empty entry with the lowest device number not used by the
// players before it; entries already set stay, even when they repeat.
void mapDeviceEntries(int map[4], int numDevices);
// Moves every player that shares an earlier player's device to the lowest
// device nobody holds; players beyond the device count are left alone.
void repairDeviceConflicts(int map[4], int numDevices);
