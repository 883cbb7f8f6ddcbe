/*
 * Puts the label in one text drawable inside the button's own geode, moves that text with the
 * widget, and recolours it whenever the widget's state changes.
 */
#include "gui/Button.h"

Button::Button(std::string label) : mGeode(new osg::Geode), mText(createText(label))
{
    addChild(mGeode.get());
    mGeode->addDrawable(mText.get());
    mText->setColor(getCurrentColor());
}

std::string Button::getCallbackSound()
{
    return "widget_click";
}

void Button::setPosition(const osg::Vec3f& position)
{
    mPosition = position;
    mText->setPosition(position);
}

void Button::updateAppearance()
{
    mText->setColor(getCurrentColor());
}
