/*
 * A pressable button whose cap moves along z. on(), or any hit while the button is not held, sets
 * mHeld, starts the cap down, raises ON_CLICK and clicks. update moves mOffset by mSpeed each
 * frame, where the sign of mSpeed gives the direction and zero means at rest. The cap stops at the
 * bottom while held and comes back up to 0 once released.
 */
#include "world/ToggleHuman.h"

#include "assets/Asset.h"
#include "audio/SoundManager.h"
#include "core/EventManager.h"
#include "core/Globals.h"

namespace
{
const float kButtonSpeed = 8.0f;    // units per second, both ways
const float kButtonDepth = -1.5f;   // resting depth when held down
// Slightly above the resting depth so that an offset stepping past it counts as arrived; it is
// then snapped to -1.5. At 8 units per second and 60 fps the cap moves about 0.133 per frame and
// arrives on the 12th frame.
const float kArrivedDown = -1.49f;  // depth that counts as arrived at the bottom
} // namespace

ToggleHuman::ToggleHuman() : mButton(new osg::MatrixTransform), mHeld(false), mOffset(0.0f), mSpeed(0.0f)
{
    if (gAsset)
    {
        addChild(gAsset->getModel("togglehuman_base"));
        mButton->addChild(gAsset->getModel("togglehuman_button"));
    }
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
    mHeld = true;
    press();
}

void ToggleHuman::off()
{
    // Only clears the flag; update starts the cap up once it is resting at the bottom.
    mHeld = false;
}

void ToggleHuman::damage(float, osg::Vec3f, osg::Vec3f, Entity*)
{
    // Any hit presses the button; it cannot be destroyed.
    if (mHeld)
        return;
    on();
}

void ToggleHuman::playClick()
{
    if (gSoundManager)
        gSoundManager->play("togglehuman", 0.4f, mPos, osg::Vec3f(), 175.0f, 1.0f, 0.0f);
}

void ToggleHuman::press()
{
    // A press during the way up reverses the cap from where it is.
    mSpeed = -kButtonSpeed;
    if (gEventManager)
        gEventManager->event(EventManager::ON_CLICK, this);
    playClick();
}

void ToggleHuman::unpress()
{
    // A button that starts up from rest clicks; one turning back does not.
    if (mSpeed == 0.0f && mOffset < 0.0f)
        playClick();
    mSpeed = kButtonSpeed;
}

void ToggleHuman::update()
{
    if (mSpeed == 0.0f)
    {
        if (!mHeld && mOffset <= kArrivedDown)
            unpress();
        return;
    }
    mOffset += mSpeed * gFrameTime;
    if (mSpeed > 0.0f && mOffset >= 0.0f)
    {
        mSpeed = 0.0f;
        mOffset = 0.0f;
        updateButtonXform();
        return;
    }
    if (mSpeed < 0.0f && mOffset <= kArrivedDown)
    {
        mOffset = kButtonDepth;
        // When released during the descent, the cap turns straight back without a click, since
        // mSpeed is still nonzero.
        if (mHeld)
            mSpeed = 0.0f;
        else
            unpress();
    }
    updateButtonXform();
}

void ToggleHuman::updateButtonXform()
{
    mButton->setMatrix(osg::Matrix::translate(0.0f, 0.0f, mOffset));
}
