/*
 * Shows one binding as a single text whose bounding box a callback widens to a minimum size. The
 * label comes from the attached input device, or is "___" when there is no device. While it waits
 * for a new binding, update alternates every 0.3 s between an empty label and a highlighted "___".
 * stopWaitingForInput then brings back the stored label and the state colour.
 */
#include "gui/ControlInput.h"

#include "core/Globals.h"
#include "input/InputDevice.h"

namespace
{
const char* kUnbound = "___";
const float kBlinkPeriod = 0.6f;
}

osg::BoundingBox computeControlInputBound::computeBound(const osg::Drawable& drawable) const
{
    osg::BoundingBox box = drawable.computeBoundingBox();
    // An empty text has no valid box and is left as it is. Otherwise the box reaches at least 1.5
    // sizes right of its left edge and one size above its bottom: at size 0.08 that is 0.12 wide
    // and 0.08 tall.
    if (box.valid())
        box.expandBy(osg::Vec3f(box.xMin() + 1.5f * mSize, box.yMin(), box.zMin() + mSize));
    return box;
}

ControlInput::ControlInput()
    : mGeode(new osg::Geode), mText(createText(kUnbound)), mBoundCallback(new computeControlInputBound(0.08f))
{
    mText->setComputeBoundingBoxCallback(mBoundCallback.get());
    mGeode->addDrawable(mText.get());
    addChild(mGeode.get());
    updateAppearance();
}

std::string ControlInput::getCallbackSound()
{
    return "widget_click";
}

void ControlInput::setPosition(const osg::Vec3f& position)
{
    mPosition = position;
    mText->setPosition(position);
}

void ControlInput::setCharacterSize(double size)
{
    // The bound callback must use the same size as the text, or short labels would keep a box
    // sized for 0.08.
    mBoundCallback->mSize = static_cast<float>(size);
    mText->setCharacterSize(static_cast<float>(size));
}

void ControlInput::setValue(int code, int extra)
{
    mCode = code;
    mExtra = extra;
    std::string label = kUnbound;
    if (mDevice)
        mDevice->getHumanReadableString(mType, mCode, mExtra, label);
    mText->setText(label);
}

void ControlInput::waitForInput()
{
    mWaiting = true;
    mBlinkTime = 0.0f;
}

void ControlInput::stopWaitingForInput()
{
    mWaiting = false;
    setValue(mCode, mExtra);
    // The blink painted the label white.
    updateAppearance();
}

void ControlInput::update()
{
    if (!mWaiting)
        return;
    mBlinkTime += gFrameTime;
    if (mBlinkTime >= kBlinkPeriod)
        mBlinkTime -= kBlinkPeriod;
    if (mBlinkTime < 0.5f * kBlinkPeriod)
    {
        mText->setText("");
    }
    else
    {
        mText->setText(kUnbound);
        mText->setColor(gWidgetHighlightColor);
    }
}

void ControlInput::updateAppearance()
{
    mText->setColor(getCurrentColor());
}
