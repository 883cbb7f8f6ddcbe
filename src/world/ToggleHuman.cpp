#include "world/ToggleHuman.h"

ToggleHuman::ToggleHuman() : mButton(new osg::MatrixTransform), mHeld(false), mOffset(0.0f), mSpeed(0.0f)
{
    addChild(mButton.get());
    reset();
}

ToggleHuman::~ToggleHuman() = default;

void ToggleHuman::reset()
{
    mVel.set(0.0f, 0.0f, 0.0f);
    mHealth = 1.0f;
    setNodeMask(0x10800000);
    mHeld = false;
    mOffset = 0.0f;
    mSpeed = 0.0f;
    updateButtonXform();
}

void ToggleHuman::on()
{
}

void ToggleHuman::off()
{
    mHeld = false;
}

void ToggleHuman::update()
{
}

void ToggleHuman::damage(float, osg::Vec3f, osg::Vec3f, Entity*)
{
}

void ToggleHuman::press()
{
}

void ToggleHuman::unpress()
{
}

void ToggleHuman::updateButtonXform()
{
    mButton->setMatrix(osg::Matrix::translate(0.0f, 0.0f, mOffset));
}
