// The ship's weapons: primary fire while the fire flag is held, the death
// ray and ion-bolt bursts. Called once per frame near the end of update.
#include "player/Ownship.h"

void Ownship::updateWeapons()
{
    // The fire flag is set by input for every frame the button is held and
    // consumed here.
    mFire = false;
}
