/*
 * Builds a label from one text made by createText and shows it with a top-to-bottom gradient. It
 * keeps no selection state, so highlight changes leave its colours alone.
 */
#include "gui/TextWidget.h"

#include <utility>

TextWidget::TextWidget(std::string text) : mGeode(new osg::Geode), mText(createText(text))
{
    addChild(mGeode.get());
    mGeode->addDrawable(mText.get());
    setColor(gWidgetTopColor, gWidgetBottomColor);
}

TextWidget::TextWidget(std::string text, float size, osgText::Text::AlignmentType alignment)
    : TextWidget(std::move(text))
{
    mText->setCharacterSize(size);
    mText->setAlignment(alignment);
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
    // Corners go in the order top-left, bottom-left, bottom-right, top-right, so each edge pair
    // gets one colour.
    mText->setColorGradientCorners(top, bottom, bottom, top);
}
