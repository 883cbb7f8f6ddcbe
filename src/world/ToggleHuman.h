#pragma once
// A wall button: any hit or the level action "on" presses it and raises the
// level event on_click; "off" lets it come back up.
#include <osg/MatrixTransform>

#include "core/Entity.h"

class ToggleHuman : public Entity
{
public:
    ToggleHuman();

    // --- Entity slots
    Asset::Id getType() override { return Asset::TOGGLEHUMAN; }
    void reset() override;
    void on() override;
    void off() override;
    void update() override;
    void damage(float amount, osg::Vec3f position, osg::Vec3f direction, Entity* source) override;

    void press();
    void unpress();
    void updateButtonXform();

    osg::ref_ptr<osg::MatrixTransform> mButton;
    bool mHeld;
    float mOffset;
    float mSpeed;

protected:
    ~ToggleHuman() override;

private:
    void playClick();
};
