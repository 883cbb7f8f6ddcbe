#pragma once
// A list of options stepped through with left and right (keys, controller
// or the two arrow buttons at its left). The callback gets the direction of
// the step as its user data (0 left, 1 right) and reads the new value from
// mValue.
#include <string>
#include <vector>

#include <osg/Geode>
#include <osg/Material>
#include <osg/MatrixTransform>
#include <osg/ref_ptr>
#include <osgText/Text>

#include "gui/RotateWidget.h"

class Choice : public RotateWidget
{
public:
    Choice();

    void addString(std::string option);
    // No options and no value; does not turn.
    void clear();
    // Shows option i without turning, sound or callback; other i are ignored.
    void setValue(int i);
    int getValue() const { return mValue; }
    int getNumStrings() const { return static_cast<int>(mStrings.size()); }
    void setCharacterSize(double size);

    void setPosition(const osg::Vec3f& position) override;
    // Steps left or right when the point is on one of the arrows.
    void click(float x, float z) override;
    void updateAppearance() override;
    bool left(Widget*& next) override;
    bool right(Widget*& next) override;

    osg::ref_ptr<osgText::Text> mText;
    osg::ref_ptr<osgText::Text> mPreviousText;
    osg::ref_ptr<osg::Vec3Array> mLeftArrowBackVertices;
    osg::ref_ptr<osg::Vec3Array> mRightArrowBackVertices;
    osg::ref_ptr<osg::Vec3Array> mLeftArrowVertices;
    osg::ref_ptr<osg::Vec3Array> mRightArrowVertices;
    osg::ref_ptr<osg::MatrixTransform> mLeftArrowTransform;
    osg::ref_ptr<osg::MatrixTransform> mRightArrowTransform;
    osg::ref_ptr<osg::Material> mArrowMaterial;
    osg::ref_ptr<osg::Material> mArrowBackMaterial;
    std::vector<std::string> mStrings;
    int mValue = -1;

private:
    // Shows option `index` as current, the old one (when valid) as previous.
    void showValue(int index);
};
