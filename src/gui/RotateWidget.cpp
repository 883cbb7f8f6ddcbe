#include "gui/RotateWidget.h"

#include <cmath>

#include "core/Globals.h"

namespace
{
// A third of a turn: the faces of the prism.
const float kFaceAngle = 2.0944f;
// Radians per second of a turn (a flip takes about a quarter second).
const float kTurnRate = 8.0f;
}

RotateWidget::RotateWidget() : mCurrentTransform(new osg::MatrixTransform), mOutgoingTransform(new osg::MatrixTransform)
{
    mOutgoingTransform->setNodeMask(0);
    addChild(mCurrentTransform.get());
    addChild(mOutgoingTransform.get());
}

void RotateWidget::setPosition(const osg::Vec3f& position)
{
    mPosition = position;
    mCurrentTransform->setMatrix(osg::Matrix::translate(position));
}

osg::Matrix RotateWidget::faceMatrix(float a) const
{
    // Turns about the vertical line through (x + r, y + s) and lands exactly
    // on the anchor at a = 0.
    const float r = 0.5f * mWidth;
    const float s = 0.25f * mWidth;
    const float c = std::cos(a), sn = std::sin(a);
    const osg::Vec3f t(mPosition.x() + r - r * c + s * sn, mPosition.y() + s - r * sn - s * c, mPosition.z());
    return osg::Matrix::rotate(a, osg::Vec3f(0.0f, 0.0f, 1.0f)) * osg::Matrix::translate(t);
}

void RotateWidget::update()
{
    if (mAngle == 0.0f)
    {
        mOutgoingTransform->setNodeMask(0);
        return;
    }
    const float step = kTurnRate * gFrameTime;
    if (mAngle > 0.0f)
        mAngle = mAngle > step ? mAngle - step : 0.0f;
    else
        mAngle = -mAngle > step ? mAngle + step : 0.0f;
    if (mAngle == 0.0f)
        mOutgoingTransform->setNodeMask(0);

    mCurrentTransform->setMatrix(faceMatrix(mAngle));
    mOutgoingTransform->setMatrix(faceMatrix(mAngle < 0.0f ? mAngle + kFaceAngle : mAngle - kFaceAngle));
}

bool RotateWidget::left(Widget*&)
{
    mOutgoingTransform->setNodeMask(~0u);
    mAngle = -kFaceAngle;
    playMenuSound("widget_flip_left");
    return true;
}

bool RotateWidget::right(Widget*&)
{
    mOutgoingTransform->setNodeMask(~0u);
    mAngle = kFaceAngle;
    playMenuSound("widget_flip_right");
    return true;
}
