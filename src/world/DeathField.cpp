#include "world/DeathField.h"

#include "core/Game.h"

DeathField::DeathField() : mSparkleCount(0.0f), mSparkleSystem(nullptr), mHumVolume(0.0f), mWarmUp(0)
{
    reset();
}

DeathField::~DeathField() = default;

void DeathField::reset()
{
    mFlags &= ~ENTITY_ROLLING;
    mRoll = 0.0f;
    mSparkleCount = 0.0f;
    setNodeMask(0x22100000);
    mSparkleSystem = nullptr;
    mLightLink.disconnectAll();
    mSoundLink.disconnectAll();
}

bool DeathField::activate()
{
    return gGame && gGame->activateEntity(this);
}

bool DeathField::deactivate()
{
    if (!gGame || !gGame->deactivateEntity(this))
        return false;
    reset();
    return true;
}

void DeathField::on()
{
    activate();
}

void DeathField::off()
{
    deactivate();
}

void DeathField::toggle()
{
    if (isFlagSet(ENTITY_ACTIVE))
        deactivate();
    else
        activate();
}

void DeathField::update()
{
}
