#pragma once
// A push button: one line of text in the widget colour, white while
// selected and dark when disabled; clicking plays "widget_click" and runs
// its callback.
#include <string>

#include <osg/Geode>
#include <osg/ref_ptr>
#include <osgText/Text>

#include "gui/Widget.h"

class Button : public Widget
{
public:
    explicit Button(std::string label);

    std::string getCallbackSound() override;
    void setPosition(const osg::Vec3f& position) override;
    void updateAppearance() override;

    osg::ref_ptr<osg::Geode> mGeode;
    osg::ref_ptr<osgText::Text> mText;
};
