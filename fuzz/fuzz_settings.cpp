// The settings file, read the way the game reads it at start-up into the
// menu object: volumes, slot, window and HUD values, the device map, the
// high-score tables and the level progress.
#include "FuzzTargets.h"
#include "FuzzWorld.h"

#include "core/Globals.h"
#include "gui/Choice.h"
#include "gui/GUI.h"
#include "gui/Slider.h"
#include "input/InputManager.h"
#include "input/InputTarget.h"

namespace
{
// Device lines are looked up among the devices of the input manager; the
// keyboard is always there, controllers are not plugged in.
struct NoGame : InputTarget
{
    unsigned numPlayers() override { return 1; }
    ShipControls* ship(unsigned) override { return nullptr; }
    void pressFire(unsigned) override {}
    void pause() override {}
    void set0thDevice(int) override {}
    int deviceMapValue(unsigned) override { return -1; }
};
} // namespace

int fuzzSettings(const uint8_t* data, size_t size)
{
    FuzzWorld& world = FuzzWorld::get();
    static NoGame target;
    if (!gInputManager)
    {
        world.startInput();
        gInputManager = new InputManager(&target);
    }
    // What the file sets goes back to the start-up defaults (a new menu
    // object each time would cost a hundred times the read).
    for (auto& mode : gGUI->mHighScores)
        for (auto& table : mode)
            table.clear();
    for (int& device : gGUI->mDeviceMap)
        device = -1;
    gGUI->setAVDefaults();
    gGUI->setAntiAliasing(0);
    gGUI->mHUDSlider->setValue(0);
    gGUI->mDifficultyChoice->setValue(0);
    gGUI->mStatisticsChoice->setValue(0);
    gGUI->mStatisticsScreenShown = false;
    gGUI->selectSlot(0);

    gDataFileName = world.write("quellvane.dat", data, size);
    // As the menu object's constructor reads it.
    gGUI->readData();
    gGUI->populateHighScores();
    gGUI->mapDevices();
    gDataFileName.clear();
    return 0;
}

QV_FUZZ_ENTRY(fuzzSettings)
