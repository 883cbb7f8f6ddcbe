// Which input device each player uses: filled at start, repaired so no two
// players share a device, and handed to the game's input.
#include "gui/GUI.h"

#include "core/Game.h"
#include "core/Globals.h"
#include "gui/GUILocal.h"
#include "input/InputManager.h"

namespace
{
int numDevices()
{
    return gInputManager ? static_cast<int>(gInputManager->getNumDevices()) : 0;
}
} // namespace

void GUI::mapDevices()
{
    mapDeviceEntries(mDeviceMap, numDevices());
}

void GUI::fixDeviceMapConflicts()
{
    repairDeviceConflicts(mDeviceMap, numDevices());
}

void GUI::set0thDevice(int device)
{
    const int n = numDevices();
    if (device < 0 || device >= n || mDeviceMap[0] == device)
        return;
    mDeviceMap[0] = device;
    if (n > 1)
        repairDeviceConflicts(mDeviceMap, n);
    if (gLoadingFinished && gGame)
        gGame->updateDeviceMap();
}

int GUI::getDeviceMapValue(int player) const
{
    return player >= 0 && player < 4 ? mDeviceMap[player] : -1;
}
