// A saved game as the menus read it: the pilot name of its slot and the
// slot's description in one line and in three (with the level's display
// name looked up in its level file).
#include "FuzzTargets.h"
#include "FuzzWorld.h"

#include "assets/Asset.h"
#include "gui/GUI.h"

int fuzzSlots(const uint8_t* data, size_t size)
{
    FuzzWorld& world = FuzzWorld::get();
    gAsset->mLevelNames.clear();
    for (int slot = 0; slot < 6; ++slot)
        gGUI->setSlotName(slot, "Pilot " + std::to_string(slot + 1));

    world.write("savegame0.dat", data, size);
    gGUI->readSlotNames();
    gGUI->getSavedGameDescription(0, 0);
    gGUI->getSavedGameDescription(1, 0);
    return 0;
}

QV_FUZZ_ENTRY(fuzzSlots)
