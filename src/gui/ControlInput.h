#pragma once
// One binding of a device's logical input, shown by the device's own name
// for it; blinks while it waits for the player to press the control to bind.
#include <osg/Drawable>
#include <osg/Geode>
#include <osg/ref_ptr>
#include <osgText/Text>

#include "gui/Widget.h"

class InputDevice;

// Makes a short binding label at least 1.5 character sizes wide and one
// tall, so it stays easy to click and to mark.
class computeControlInputBound : public osg::Drawable::ComputeBoundingBoxCallback
{
public:
    explicit computeControlInputBound(float size) : mSize(size) {}
    osg::BoundingBox computeBound(const osg::Drawable& drawable) const override;

    float mSize;
};

class ControlInput : public Widget
{
public:
    ControlInput();

    std::string getCallbackSound() override;
    void setPosition(const osg::Vec3f& position) override;
    void updateAppearance() override;
    // Blinks while waiting.
    void update() override;

    void setCharacterSize(double size);
    // Stores the binding and shows the device's name for it ("___" when none);
    // mType must be set first.
    void setValue(int code, int extra);
    void waitForInput();
    // Ends waiting and shows the stored binding again.
    void stopWaitingForInput();

    InputDevice* mDevice = nullptr;
    int mType = 0;
    osg::ref_ptr<osg::Geode> mGeode;
    osg::ref_ptr<osgText::Text> mText;
    osg::ref_ptr<computeControlInputBound> mBoundCallback;
    int mCode = -1;
    int mExtra = -1;
    bool mWaiting = false;
    float mBlinkTime = 0.0f;
};
