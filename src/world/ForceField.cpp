#include "world/ForceField.h"

#include "core/Game.h"

ForceField::ForceField() : mSparkleCount(0.0f), mSparkleSystem(nullptr)
{
    reset();
}

ForceField::~ForceField() = default;

void ForceField::reset()
{
    mFlags &= ~ENTITY_ROLLING;
    mRoll = 0.0f;
    mSparkleCount = 0.0f;
    setNodeMask(0x22100000);
    mSparkleSystem = nullptr;
    mLightLink.disconnectAll();
    mSoundLink.disconnectAll();
}

bool ForceField::activate()
{
    return gGame && gGame->activateEntity(this);
}

bool ForceField::deactivate()
{
    if (!gGame || !gGame->deactivateEntity(this))
        return false;
    reset();
    return true;
}

void ForceField::on()
{
    activate();
}

void ForceField::off()
{
    deactivate();
}

void ForceField::toggle()
{
    if (isFlagSet(ENTITY_ACTIVE))
        deactivate();
    else
        activate();
}

void ForceField::update()
{
}
