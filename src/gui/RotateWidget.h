#pragma once
// A widget whose content sits on a turning three-sided prism: a change of
// value turns the new content in about a vertical axis while the old one
// turns away, with a flip sound. Owns the two transforms of the faces.
#include <osg/MatrixTransform>
#include <osg/ref_ptr>

#include "gui/Widget.h"

class RotateWidget : public Widget
{
public:
    RotateWidget();

    void setPosition(const osg::Vec3f& position) override;
    // The turning step, once a frame.
    void update() override;
    // Start a turn toward the left or the right; the key is always used.
    bool left(Widget*& next) override;
    bool right(Widget*& next) override;

    // The matrix of a face turned by `angle` about the prism's axis.
    osg::Matrix faceMatrix(float angle) const;

    osg::ref_ptr<osg::MatrixTransform> mCurrentTransform;
    osg::ref_ptr<osg::MatrixTransform> mOutgoingTransform;
    float mWidth = 0.5f;   // face width; the axis stands half a face in, a quarter behind
    float mAngle = 0.0f;   // radians of the current face, 0 at rest
};
