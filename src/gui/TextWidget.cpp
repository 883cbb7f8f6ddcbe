#include "gui/TextWidget.h"

TextWidget::TextWidget(std::string text) : mGeode(new osg::Geode), mText(createText(text))
{
    addChild(mGeode.get());
    mGeode->addDrawable(mText.get());
    setColor(gWidgetTopColor, gWidgetBottomColor);
}

void TextWidget::setPosition(const osg::Vec3f& position)
{
    mPosition = position;
    mText->setPosition(position);
}

void TextWidget::setColor(const osg::Vec4f& color)
{
    mText->setColorGradientMode(osgText::Text::SOLID);
    mText->setColor(color);
}

void TextWidget::setColor(const osg::Vec4f& top, const osg::Vec4f& bottom)
{
    mText->setColorGradientMode(osgText::Text::OVERALL);
    mText->setColorGradientCorners(top, bottom, bottom, top);
}
