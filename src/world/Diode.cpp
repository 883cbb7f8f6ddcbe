#include "world/Diode.h"

#include "core/Game.h"

Diode::Diode() : mSparkleCount(0.0f), mSparkleSystem(nullptr)
{
    reset();
}

Diode::~Diode() = default;

void Diode::reset()
{
    mFlags &= ~ENTITY_ROLLING;
    mRoll = 0.0f;
    mSparkleCount = 0.0f;
    setNodeMask(0x22100000);
    mSparkleSystem = nullptr;
    mLightLink.disconnectAll();
    mSoundLink.disconnectAll();
}

bool Diode::activate()
{
    return gGame && gGame->activateEntity(this);
}

bool Diode::deactivate()
{
    if (!gGame || !gGame->deactivateEntity(this))
        return false;
    reset();
    return true;
}

void Diode::on()
{
    activate();
}

void Diode::off()
{
    deactivate();
}

void Diode::toggle()
{
    if (isFlagSet(ENTITY_ACTIVE))
        deactivate();
    else
        activate();
}

void Diode::update()
{
}
