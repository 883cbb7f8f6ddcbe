#pragma once
// A label: text with the menus' top-to-bottom gradient that neither reacts
// nor changes colour with selection.
#include <string>

#include <osg/Geode>
#include <osg/ref_ptr>
#include <osgText/Text>

#include "gui/Widget.h"

class TextWidget : public Widget
{
public:
    explicit TextWidget(std::string text);
    // A label of the given character size and alignment.
    TextWidget(std::string text, float size, osgText::Text::AlignmentType alignment);

    void setPosition(const osg::Vec3f& position) override;
    // One solid colour.
    void setColor(const osg::Vec4f& color);
    // A vertical gradient over the whole text.
    void setColor(const osg::Vec4f& top, const osg::Vec4f& bottom);

    osg::ref_ptr<osg::Geode> mGeode;
    osg::ref_ptr<osgText::Text> mText;
};
