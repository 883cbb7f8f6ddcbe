#pragma once
// An integer between a minimum and a maximum, edited with left and right,
// home and end, or by dragging its knob along the track; shows the value as
// text beside the track. Owns its track, knob and text.
#include <osg/Geode>
#include <osg/Material>
#include <osg/MatrixTransform>
#include <osg/ref_ptr>
#include <osgText/Text>

#include "gui/Widget.h"

class Slider : public Widget
{
public:
    // How the value text shows the value.
    enum DisplayMode
    {
        DISPLAY_INTEGER = 0,
        DISPLAY_SCALED = 1,   // value times mDisplayFactor, one decimal
        DISPLAY_PERCENT = 2,
    };

    Slider();

    // Stores v clamped to the range and moves the knob; no callback.
    void setValue(int v);
    int getValue() const { return mValue; }
    // Rebuilds track, knob and text from the anchor, knob size and length.
    void reshape();
    void setCharacterSize(double size);
    void setWidth(double length);
    void setRange(int min, int max);

    void setPosition(const osg::Vec3f& position) override;
    void updateAppearance() override;
    // Points on the track select the slider; points on the knob grab it.
    bool intersect(float x, float z) override;
    bool grab(float x, float z) override;
    void setOriginPosition(float x, float z) override;
    void offset(float dx, float dz) override;
    bool left(Widget*& next) override;
    bool right(Widget*& next) override;
    bool home() override;
    bool end() override;

    // Where along the track the knob stands, 0 at the minimum, 1 at the maximum.
    float getKnobFraction() const;

    osg::ref_ptr<osg::Geode> mTrackGeode;
    osg::ref_ptr<osg::Geode> mTextGeode;
    osg::ref_ptr<osgText::Text> mText;
    osg::ref_ptr<osg::Vec3Array> mTrackVertices;
    osg::ref_ptr<osg::Vec3Array> mKnobVertices;
    osg::ref_ptr<osg::Material> mMaterial;
    osg::ref_ptr<osg::MatrixTransform> mKnobTransform;
    float mKnobSize = 0.064f;
    float mLength = 0.5f;
    int mValue = 0;
    int mMin = 0;
    int mMax = 100;
    int mDisplayMode = DISPLAY_PERCENT;
    float mDisplayFactor = 1.0f;
    int mOriginValue = 0;
};
