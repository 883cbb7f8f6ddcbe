#pragma once
// A streak of light that marks the selected menu widget: it grows in where
// a widget is selected and shrinks away when the selection moves on,
// flickering a little. All flares share one quad.
#include <osg/Geode>
#include <osg/MatrixTransform>
#include <osg/ref_ptr>

class WidgetFlare
{
public:
    WidgetFlare();

    // Sets scale and target at once; shows the flare when v > 0.
    void setScale(float v);
    // The flare grows or shrinks toward v over the next frames.
    void setTargetScale(float v);
    void setPosition(const osg::Vec3f& position) { mPosition = position; }
    // Once a frame: moves the scale toward the target, flickers, places the quad.
    void update();

    osg::ref_ptr<osg::MatrixTransform> mXform;
    osg::Vec3f mPosition;
    float mTargetScale = 0.0f;
    float mScale = 0.0f;
    float mFlicker = 1.0f;

    static osg::ref_ptr<osg::Geode> mGeode;
};
